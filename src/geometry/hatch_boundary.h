// A hatch's boundary path as one closed outline: a polyline path (vertices with bulges), or an
// edge path whose lines, circular and elliptic arcs and splines follow one another, in the
// hatch's plane (its object coordinates, at its elevation).
//
// Contract: pure functions. An edge that cannot be made (not finite, an unusable spline) is
// left out and the outline closes over the gap; edges are taken in the order given, each turned
// round where its end, not its start, meets the outline so far. The outline ends where it
// starts (the last point repeats the first). At most MAX_BOUNDARY_POINTS points.
#pragma once

#include <vector>

#include "geometry/nurbs_curve.h"
#include "geometry/point3.h"

constexpr size_t MAX_BOUNDARY_POINTS = 1 << 20;

struct BoundaryEdge {
    enum class Kind { line, arc, ellipse, spline };
    Kind kind = Kind::line;
    Point3 start, end;        // line
    Point3 centre;            // arc, ellipse
    double radius = 0;        // arc
    Point3 majorAxis;         // ellipse: the end of the major axis from the centre
    double ratio = 1;         // ellipse: minor to major
    double startAngle = 0;    // arc and ellipse, degrees (an ellipse's are parameters)
    double endAngle = 0;
    bool counterclockwise = true;
    NurbsCurve spline;        // spline with control points
    std::vector<Point3> fitPoints;  // spline given by fit points when it has no control points
};


// The points of one boundary edge from its start to its end.
bool edgePoints(const BoundaryEdge& edge, double modelSize, std::vector<Point3>& points);

std::vector<Point3> edgeOutline(const std::vector<BoundaryEdge>& edges, double elevation, double modelSize);
