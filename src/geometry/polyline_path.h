// A 2D polyline (LWPOLYLINE, 2D POLYLINE, a hatch's polyline path) as points: its straight
// segments as they are, its bulged ones as arcs fine enough for the deviation rule.
//
// Contract: pure; a vertex that is not finite ends the path there (what comes before it is
// kept). A closed path ends with the segment back to its first vertex, so that it ends where it
// starts; consecutive points are the segments drawn. At most MAX_PATH_POINTS points.
#pragma once

#include <vector>

#include "geometry/point3.h"

constexpr size_t MAX_PATH_POINTS = 1 << 22;

struct PolylineVertex {
    Point3 at;  // in the polyline's plane, its elevation as z
    double bulge = 0;  // of the segment to the next vertex
    double startWidth = 0;
    double endWidth = 0;
};

std::vector<Point3> polylinePoints(const std::vector<PolylineVertex>& vertices, bool closed, double modelSize);
