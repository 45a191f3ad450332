// LINE: two points in world coordinates; a thickness sweeps it along its extrusion direction
// into a quad.
#include "dxf/entities/planar_entity.h"

bool readLine(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 ends[2];
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 10: ends[0].x = groups.real(); break;
        case 20: ends[0].y = groups.real(); break;
        case 30: ends[0].z = groups.real(); break;
        case 11: ends[1].x = groups.real(); break;
        case 21: ends[1].y = groups.real(); break;
        case 31: ends[1].z = groups.real(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (c.drawable(e)) {
        const ObjectFrame frame(planar.extrusion);
        emitSweptPath(c, e, {ends[0], ends[1]}, frame.sweep(planar.thickness), c.source());
    }
    return groups.atEntityStart();
}
