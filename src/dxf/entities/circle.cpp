// CIRCLE and ARC: a centre in object coordinates, a radius and, for an arc, the angles it runs
// counterclockwise between (degrees); a thickness sweeps it into a tube or a curved wall.
#include <cmath>

#include "dxf/entities/planar_entity.h"
#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"

namespace {

constexpr double DEGREES = 3.14159265358979323846 / 180.0;

bool readRound(EntityContext& c, bool arc) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 centre;
    double radius = 0, start = 0, end = 360;
    while (groups.nextOfEntity()) {
        switch (groups.code()) {
        case 10: centre.x = groups.real(); break;
        case 20: centre.y = groups.real(); break;
        case 30: centre.z = groups.real(); break;
        case 40: radius = groups.real(); break;
        case 50: start = groups.real(); break;
        case 51: end = groups.real(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    radius = std::fabs(radius);
    EllipticArc curve = {centre, {radius, 0, 0}, {0, radius, 0}, 0, 2 * 3.14159265358979323846};
    if (arc) {
        curve.start = start * DEGREES;
        curve.sweep = counterclockwiseSweep(start * DEGREES, end * DEGREES);
    }
    std::vector<Point3> path;
    if (radius > 0 && appendArc(path, curve, curveTolerance(radius, c.modelSize), true)) {
        const ObjectFrame frame(planar.extrusion);
        toWorld(frame, path);
        emitSweptPath(c, e, path, frame.sweep(planar.thickness), c.source());
    }
    return groups.atEntityStart();
}

}  // namespace

bool readCircle(EntityContext& c) { return readRound(c, false); }
bool readArc(EntityContext& c) { return readRound(c, true); }
