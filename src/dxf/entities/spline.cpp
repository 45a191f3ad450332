// SPLINE: a NURBS curve in world coordinates of its degree (71), knots (40), control points
// (10/20/30) and, for a rational one (70 bit 4), weights (41); or, where it has no control
// points, the points it is fitted through (11/21/31) with the end tangents (12.., 13..) when
// given. A knot vector of the wrong length is replaced by clamped uniform knots, as the writers
// that leave it out mean. A HELIX is a SPLINE with a subclass of its own after the curve's groups
// (axis, start point, radius, turns), whose codes 10..42 must not be taken as the curve's.
#include <cmath>

#include "dxf/entities/planar_entity.h"
#include "geometry/curve_steps.h"
#include "geometry/fit_spline.h"
#include "geometry/nurbs_curve.h"

namespace {

constexpr int32_t RATIONAL = 4;

struct SplineGroups {
    NurbsCurve curve;
    std::vector<Point3> fitPoints;
    Point3 tangents[2];
    bool tangentGiven[2] = {false, false};
    int32_t flags = 0;
};

// A coordinate of the last point of `points`; an x starts a new point.
void takeCoordinate(std::vector<Point3>& points, int axis, double value) {
    if (axis == 0) points.emplace_back();
    if (points.empty()) return;
    (&points.back().x)[axis] = value;
}

void takeTangent(SplineGroups& s, int end, int axis, double value) {
    (&s.tangents[end].x)[axis] = value;
    s.tangentGiven[end] = true;
}

double sizeOf(const std::vector<Point3>& points) {
    Point3 lo = {INFINITY, INFINITY, INFINITY}, hi = {-INFINITY, -INFINITY, -INFINITY};
    for (const Point3& p : points) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    return points.empty() ? 0 : length(hi - lo);
}

bool splinePath(SplineGroups& s, double modelSize, std::vector<Point3>& path) {
    NurbsCurve& curve = s.curve;
    if (curve.controls.empty()) {
        if (!interpolateSpline(s.fitPoints, s.tangentGiven[0] ? &s.tangents[0] : nullptr,
                               s.tangentGiven[1] ? &s.tangents[1] : nullptr, curve))
            return false;
    } else {
        if (!(s.flags & RATIONAL)) curve.weights.clear();
        if (curve.knots.size() != curve.controls.size() + curve.degree + 1)
            curve.knots = clampedUniformKnots(curve.degree, curve.controls.size());
    }
    return appendSpline(path, curve, curveTolerance(sizeOf(curve.controls), modelSize));
}

}  // namespace

bool readSpline(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    SplineGroups s;
    bool helixGroups = false;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        if (code == 100) helixGroups = groups.valueIs("AcDbHelix");
        if (helixGroups) {
            c.takeCommonGroup(e);
            continue;
        }
        switch (code) {
        case 70: s.flags = groups.integer(); break;
        case 71: s.curve.degree = groups.integer(); break;
        case 40: s.curve.knots.push_back(groups.real()); break;
        case 41: s.curve.weights.push_back(groups.real()); break;
        case 10: case 20: case 30: takeCoordinate(s.curve.controls, code / 10 - 1, groups.real()); break;
        case 11: case 21: case 31: takeCoordinate(s.fitPoints, code / 10 - 1, groups.real()); break;
        case 12: case 22: case 32: takeTangent(s, 0, code / 10 - 1, groups.real()); break;
        case 13: case 23: case 33: takeTangent(s, 1, code / 10 - 1, groups.real()); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    std::vector<Point3> path;
    if (splinePath(s, c.modelSize, path)) {
        emitPath(c, e, path, c.source());
    } else {
        c.countSkipped(c.kind().type, Loss::kind);
    }
    return groups.atEntityStart();
}
