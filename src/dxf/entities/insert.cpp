// INSERT: a block placed at a point, scaled, rotated, in the object coordinates of its
// extrusion direction, as a column/row array; placed once every block is known.
#include "dxf/blocks/block_table.h"
#include "dxf/entity_context.h"

bool readInsert(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    InsertEntity insert;
    InsertPlacement& p = insert.placement;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        switch (code) {
        case 2: insert.blockName.assign(groups.value()); break;
        case 10: case 20: case 30: p.point[code / 10 - 1] = groups.real(); break;
        case 41: case 42: case 43: p.scale[code - 41] = groups.real(); break;
        case 50: p.rotationDegrees = groups.real(); break;
        case 70: p.columns = groups.integer(); break;
        case 71: p.rows = groups.integer(); break;
        case 44: p.columnSpacing = groups.real(); break;
        case 45: p.rowSpacing = groups.real(); break;
        case 210: case 220: case 230: p.extrusion[(code - 210) / 10] = groups.real(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (c.drawable(e)) c.addInsert(e, std::move(insert));
    return groups.atEntityStart();
}
