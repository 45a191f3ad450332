#include "geometry/arc_points.h"

#include <cmath>

#include "geometry/curve_steps.h"

namespace {

constexpr double TURN = 2 * 3.14159265358979323846;

}  // namespace

Point3 pointAt(const EllipticArc& arc, double t) {
    return arc.centre + std::cos(t) * arc.major + std::sin(t) * arc.minor;
}

bool appendArc(std::vector<Point3>& out, const EllipticArc& arc, double maxDeviation, bool withStart) {
    if (!isFinite(arc.centre) || !isFinite(arc.major) || !isFinite(arc.minor) ||
        !std::isfinite(arc.start) || !std::isfinite(arc.sweep))
        return false;
    // An ellipse is a circle of its larger half axis squeezed along one axis, which never moves
    // a point further from the chord: the circle's count is enough.
    const double radius = std::fmax(length(arc.major), length(arc.minor));
    const int segments = arcSegments(radius, arc.sweep, maxDeviation);
    if (withStart) out.push_back(pointAt(arc, arc.start));
    for (int i = 1; i <= segments; ++i) out.push_back(pointAt(arc, arc.start + arc.sweep * i / segments));
    return true;
}

double counterclockwiseSweep(double start, double end) {
    double sweep = std::fmod(end - start, TURN);
    if (sweep <= 0) sweep += TURN;
    // What fmod leaves of a whole turn from rounding is a whole turn.
    if (sweep < 1e-12 || TURN - sweep < 1e-12) sweep = TURN;
    return sweep;
}

bool bulgeArc(const Point3& from, const Point3& to, double bulge, EllipticArc& arc) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge) || !std::isfinite(chord)) return false;
    // The centre lies off the chord's midpoint, to its left for a counterclockwise arc of less
    // than half a turn, by chord / 2 * cot(angle / 2) = chord (1 - b^2) / (4 b).
    const double offset = (1 - bulge * bulge) / (4 * bulge);
    const Point3 centre = {(from.x + to.x) / 2 - dy * offset, (from.y + to.y) / 2 + dx * offset, from.z};
    const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
    arc.centre = centre;
    arc.major = {radius, 0, 0};
    arc.minor = {0, radius, 0};
    arc.start = std::atan2(from.y - centre.y, from.x - centre.x);
    arc.sweep = 4 * std::atan(bulge);
    return isFinite(centre) && std::isfinite(radius);
}

bool appendBulge(std::vector<Point3>& out, const Point3& from, const Point3& to, double bulge,
                 double modelSize) {
    if (!isFinite(from) || !isFinite(to)) return false;
    EllipticArc arc;
    if (!bulgeArc(from, to, bulge, arc)) {
        out.push_back(to);
        return true;
    }
    if (!appendArc(out, arc, curveTolerance(length(arc.major), modelSize), false)) return false;
    // The arc's own end lands on `to` only up to rounding; the polyline's vertex is exact.
    out.back() = to;
    return true;
}
