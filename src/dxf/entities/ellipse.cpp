// ELLIPSE: a centre and the end of its major axis (relative to the centre) in world
// coordinates, the minor axis' ratio to it, and the parameters it runs counterclockwise
// between (radians) about its extrusion direction.
#include <cmath>

#include "dxf/entities/planar_entity.h"
#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"

bool readEllipse(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 centre, major;
    double ratio = 1, start = 0, end = 2 * 3.14159265358979323846;
    while (groups.nextOfEntity()) {
        switch (groups.code()) {
        case 10: centre.x = groups.real(); break;
        case 20: centre.y = groups.real(); break;
        case 30: centre.z = groups.real(); break;
        case 11: major.x = groups.real(); break;
        case 21: major.y = groups.real(); break;
        case 31: major.z = groups.real(); break;
        case 40: ratio = groups.real(); break;
        case 41: start = groups.real(); break;
        case 42: end = groups.real(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    const ObjectFrame frame(planar.extrusion);
    const Point3 minor = cross(frame.normal(), major) * ratio;
    const EllipticArc curve = {centre, major, minor, start, counterclockwiseSweep(start, end)};
    std::vector<Point3> path;
    if (length(major) > 0 && appendArc(path, curve, curveTolerance(length(major), c.modelSize), true))
        emitPath(c, e, path, c.source());
    return groups.atEntityStart();
}
