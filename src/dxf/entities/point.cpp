// POINT: a point in world coordinates, drawn as a dot (a segment of no length); a thickness
// makes it a segment along its extrusion direction.
#include "dxf/entities/planar_entity.h"

bool readPoint(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 at;
    while (groups.nextOfEntity()) {
        switch (groups.code()) {
        case 10: at.x = groups.real(); break;
        case 20: at.y = groups.real(); break;
        case 30: at.z = groups.real(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (c.drawable(e)) {
        const ObjectFrame frame(planar.extrusion);
        Point3 sweep = frame.sweep(planar.thickness);
        if (!isFinite(sweep)) sweep = {};
        emitPath(c, e, {at, at + sweep}, c.source());
    }
    return groups.atEntityStart();
}
