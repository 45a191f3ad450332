// DIMENSION: what it shows is the block it names (group 2, an anonymous *D block the writer made
// of its lines, arrows and text), placed as an insert at the point of group 12 in the object
// coordinates of its extrusion direction.
#include "dxf/blocks/block_table.h"
#include "dxf/entity_context.h"

bool readDimension(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    InsertEntity insert;
    InsertPlacement& p = insert.placement;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        switch (code) {
        case 2: insert.blockName.assign(groups.value()); break;
        case 12: case 22: case 32: p.point[code / 10 - 1] = groups.real(); break;
        case 210: case 220: case 230: p.extrusion[(code - 210) / 10] = groups.real(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (insert.blockName.empty())
        c.countSkipped(c.kind().type, Loss::kind);
    else if (c.drawable(e))
        c.addInsert(e, std::move(insert));
    return groups.atEntityStart();
}
