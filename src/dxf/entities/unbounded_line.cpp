// RAY and XLINE: a base point (10/20/30) and a direction (11/21/31) in world coordinates, a
// ray from the base, a construction line both ways. They have no end, so they are drawn once
// the rest of the model is read, cut to its extent grown by its size, and take no part in the
// extent the view is framed by. Inside a block, where that extent is not yet known, and without
// a direction or a base to draw, they are counted, not drawn.
#include "dxf/entities/planar_entity.h"

namespace {

bool readUnboundedLine(EntityContext& c, bool bothWays) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    double base[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 10: case 20: case 30: base[code / 10 - 1] = groups.real(); break;
        case 11: case 21: case 31: direction[code / 10 - 1] = groups.real(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    const Point3 at = {base[0], base[1], base[2]}, along = {direction[0], direction[1], direction[2]};
    if (c.inBlock() || !isFinite(at) || !isFinite(along) || !(length(along) > 0)) {
        c.countSkipped(c.kind().type, Loss::kind);
    } else {
        c.addUnboundedLine(e, base, direction, bothWays, c.source());
    }
    return groups.atEntityStart();
}

}  // namespace

bool readRay(EntityContext& c) { return readUnboundedLine(c, false); }
bool readXline(EntityContext& c) { return readUnboundedLine(c, true); }
