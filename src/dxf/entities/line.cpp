// LINE: two points in world coordinates; a thickness sweeps it along its extrusion direction
// into a quad.
#include "dxf/entities/planar_entity.h"

namespace {

// The usual order of a LINE's points after its first x: y z of the start, then the end.
constexpr int16_t CODES_AFTER_FIRST[5] = {20, 30, 11, 21, 31};

}  // namespace

bool readLine(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    Point3 ends[2];
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 10: {
            ends[0].x = groups.real();
            // Most writers give all six values in one run, taken at once.
            double rest[5];
            if (groups.takeNumbers(CODES_AFTER_FIRST, 5, rest)) {
                ends[0].y = rest[0], ends[0].z = rest[1];
                ends[1] = {rest[2], rest[3], rest[4]};
            }
            break;
        }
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
        // The extrusion direction matters only to a thickness: the points are world coordinates.
        if (planar.thickness != 0) {
            emitSweptPath(c, e, {ends[0], ends[1]}, ObjectFrame(planar.extrusion).sweep(planar.thickness), c.source());
        } else {
            const double a[3] = {ends[0].x, ends[0].y, ends[0].z}, b[3] = {ends[1].x, ends[1].y, ends[1].z};
            c.emitSegment(e, e.colour, a, b, c.source());
        }
    }
    return groups.atEntityStart();
}
