// 3DFACE: three or four corners (a triangle when corner 4 is not given) and the edges the
// wire-frame leaves out (group 70).
#include <cstring>
#include <iterator>

#include "dxf/entity_context.h"
#include "dxf/group_codes.h"

bool read3dFace(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    MeshFace face = {};
    double* values = &face.corners[0][0];
    bool cornerFourGiven = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (int slot = cornerValue(code); slot >= 0) {
            values[slot] = groups.real();
            cornerFourGiven = cornerFourGiven || slot >= CORNER_FOUR;
            // Slots number the twelve coordinates corner by corner, so a whole run can land at
            // values + 1. That run includes corner 4, hence the flag. Without it, the loop takes
            // the coordinates one at a time.
            if (code == 10 && groups.takeNumbers(USUAL_CORNER_CODES.numbers, CORNER_CODES_AFTER_FIRST, values + 1))
                cornerFourGiven = true;
        } else if (code == 70) {
            // Only the low four bits are kept, one per edge: 17 & 15 leaves 1.
            face.hiddenEdges = static_cast<uint8_t>(groups.integer() & 15);
        } else {
            c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    // Repeating corner 3 makes the triangle; otherwise corner 4 would stay at the origin from the
    // zero initialisation.
    if (!cornerFourGiven) std::memcpy(face.corners[3], face.corners[2], sizeof face.corners[3]);
    if (c.drawable(e)) c.emit(e, e.colour, face, c.source());
    return groups.atEntityStart();
}
