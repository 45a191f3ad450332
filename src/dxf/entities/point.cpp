// POINT: a point in world coordinates, drawn as the header's point style says ($PDMODE: 0 a dot,
// 1 nothing, 2 a cross, 3 an x, 4 a tick, plus 32 a circle and 64 a square around it; $PDSIZE:
// its size, a negative one a percentage of the drawing's size, 0 five per cent of it), in the
// plane of its extrusion direction turned by its angle (50). A thickness sweeps the dot along
// that direction into a segment.
#include <cmath>
#include <numbers>

#include "dxf/entities/planar_entity.h"
#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"

namespace {

constexpr int32_t CIRCLED = 32, SQUARED = 64;

// The figure's size: without a drawing's size to take a share of, none.
double figureSize(double pointSize, double modelSize) {
    if (pointSize > 0) return pointSize;
    const double share = pointSize < 0 ? -pointSize / 100 : 0.05;
    return std::isfinite(modelSize) && modelSize > 0 ? share * modelSize : 0;
}

// The figure's strokes in the point's plane: (u, v) on its axes, from the point.
void emitFigure(EntityContext& c, const Entity& e, int32_t mode, const Point3& at, const Point3& u, const Point3& v,
                double size) {
    // The cross and the x reach out past the circle and the square, a tick to their edge.
    const double h = size / 2, s = size;
    auto stroke = [&](double u0, double v0, double u1, double v1) {
        emitPath(c, e, {at + u * u0 + v * v0, at + u * u1 + v * v1}, c.source());
    };
    switch (mode & 7) {
    case 2: stroke(-s, 0, s, 0), stroke(0, -s, 0, s); break;
    case 3: stroke(-s, -s, s, s), stroke(-s, s, s, -s); break;
    case 4: stroke(0, 0, 0, h); break;
    default: break;
    }
    if (mode & SQUARED) {
        emitPath(c, e, {at + u * -h + v * -h, at + u * h + v * -h, at + u * h + v * h, at + u * -h + v * h,
                        at + u * -h + v * -h}, c.source());
    }
    if (mode & CIRCLED) {
        std::vector<Point3> ring;
        const EllipticArc circle = {at, u * h, v * h, 0, 2 * std::numbers::pi};
        if (appendArc(ring, circle, curveTolerance(h, c.modelSize), true)) emitPath(c, e, ring, c.source());
    }
}

}  // namespace

bool readPoint(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 at;
    double angle = 0;
    while (groups.nextOfEntity()) {
        switch (groups.code()) {
        case 10: at.x = groups.real(); break;
        case 20: at.y = groups.real(); break;
        case 30: at.z = groups.real(); break;
        case 50: angle = groups.real() * std::numbers::pi / 180; break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    const int32_t mode = c.look.pointMode;
    const ObjectFrame frame(planar.extrusion);
    // The dot is drawn for the plain style and where a figure has no size to be drawn at.
    const double size = figureSize(c.look.pointSize, c.modelSize);
    const bool figure = mode != 0 && size > 0 && std::isfinite(size);
    if (!figure || (mode & 7) == 0 || (mode & 7) > 4) {
        Point3 sweep = frame.sweep(planar.thickness);
        if (!isFinite(sweep)) sweep = {};
        emitPath(c, e, {at, at + sweep}, c.source());
    }
    if (figure) {
        if (!std::isfinite(angle)) angle = 0;
        const Point3 u = frame.world({std::cos(angle), std::sin(angle), 0});
        const Point3 v = frame.world({-std::sin(angle), std::cos(angle), 0});
        emitFigure(c, e, mode, at, u, v, size);
    }
    return groups.atEntityStart();
}
