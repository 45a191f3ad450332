/*
 * Turns boundary edges into runs of points and joins them into one closed outline at a single
 * elevation. edgeOutline takes each edge's points from edgePoints, which sends arcs and ellipses
 * through edgeArc to appendArc and splines through splinePoints to appendSpline. The last point of
 * the outline so far decides which way round the next piece is added, so the order of the edges
 * matters.
 */
#include "geometry/hatch_boundary.h"

#include <algorithm>
#include <cmath>

#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"
#include "geometry/fit_spline.h"

namespace {

constexpr double DEGREES = 3.14159265358979323846 / 180.0;

// A clockwise edge stores its angles mirrored: it runs clockwise from -start to -end, which
// covers the counterclockwise arc from -end to -start.
EllipticArc edgeArc(const BoundaryEdge& edge, const Point3& major, const Point3& minor) {
    EllipticArc arc{edge.centre, major, minor, edge.startAngle * DEGREES, 0};
    if (edge.counterclockwise) {
        arc.sweep = counterclockwiseSweep(edge.startAngle * DEGREES, edge.endAngle * DEGREES);
    } else {
        arc.start = -edge.startAngle * DEGREES;
        // Start 30 and end 120 give a start of -30 degrees and a sweep of -90, so the arc ends at
        // -120.
        arc.sweep = -counterclockwiseSweep(-edge.endAngle * DEGREES, -edge.startAngle * DEGREES);
    }
    return arc;
}

bool splinePoints(const BoundaryEdge& edge, double modelSize, std::vector<Point3>& points) {
    NurbsCurve curve = edge.spline;
    // Control points win over fit points, which are interpolated only when there are none. `curve`
    // is a copy, so the edge itself stays as it was.
    if (curve.controls.empty() && !interpolateSpline(edge.fitPoints, nullptr, nullptr, curve)) return false;
    // Knots are replaced only when their count is wrong; a curve unusable for another reason is
    // still turned down by the check below.
    if (!usable(curve) && curve.knots.size() != curve.controls.size() + curve.degree + 1) {
        curve.knots = clampedUniformKnots(curve.degree, curve.controls.size());
    }
    if (!usable(curve)) return false;
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const Point3& p : curve.controls) {
        lo[0] = std::fmin(lo[0], p.x), lo[1] = std::fmin(lo[1], p.y);
        hi[0] = std::fmax(hi[0], p.x), hi[1] = std::fmax(hi[1], p.y);
    }
    // A spline has no radius, so the diagonal of its control points' extent takes that place in
    // the tolerance.
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    return appendSpline(points, curve, curveTolerance(size, modelSize));
}

double distance2(const Point3& a, const Point3& b) {
    const Point3 d = a - b;
    return dot(d, d);
}

}  // namespace

bool edgePoints(const BoundaryEdge& edge, double modelSize, std::vector<Point3>& points) {
    switch (edge.kind) {
    case BoundaryEdge::Kind::line:
        if (!isFinite(edge.start) || !isFinite(edge.end)) return false;
        points.push_back(edge.start);
        points.push_back(edge.end);
        return true;
    case BoundaryEdge::Kind::arc: {
        const double r = edge.radius;
        const EllipticArc arc = edgeArc(edge, {r, 0, 0}, {0, r, 0});
        return appendArc(points, arc, curveTolerance(r, modelSize), true);
    }
    case BoundaryEdge::Kind::ellipse: {
        // The major axis turned a quarter counterclockwise and scaled: (4, 0) with ratio 0.5 gives
        // (0, 2).
        const Point3 minor = Point3{-edge.majorAxis.y, edge.majorAxis.x, 0} * edge.ratio;
        const EllipticArc arc = edgeArc(edge, edge.majorAxis, minor);
        return appendArc(points, arc, curveTolerance(length(edge.majorAxis), modelSize), true);
    }
    case BoundaryEdge::Kind::spline:
        return splinePoints(edge, modelSize, points);
    }
    return false;
}

std::vector<Point3> edgeOutline(const std::vector<BoundaryEdge>& edges, double elevation, double modelSize) {
    std::vector<Point3> outline, piece;
    for (const BoundaryEdge& edge : edges) {
        piece.clear();
        if (!edgePoints(edge, modelSize, piece) || piece.empty()) continue;
        // The first piece keeps its direction, having nothing to meet. With the outline ending at
        // (1, 0), a piece from (5, 0) to (1, 0) is turned round; a tie leaves it as given.
        if (!outline.empty() &&
            distance2(piece.back(), outline.back()) < distance2(piece.front(), outline.back())) {
            std::reverse(piece.begin(), piece.end());
        }
        // The first point of a piece is the last of the one before when they meet.
        size_t from = !outline.empty() && distance2(piece.front(), outline.back()) == 0 ? 1 : 0;
        for (size_t i = from; i < piece.size() && outline.size() < MAX_BOUNDARY_POINTS; ++i)
            outline.push_back({piece[i].x, piece[i].y, elevation});
    }
    if (outline.size() > 1 && distance2(outline.front(), outline.back()) != 0) outline.push_back(outline.front());
    return outline;
}
