// SOLID and TRACE: a filled quadrilateral of three or four corners in object coordinates, in
// the order 1-2-4-3 the format defines (corners 3 and 4 are across from 1 and 2); a thickness
// makes it a closed prism along its extrusion direction.
#include "dxf/entities/planar_entity.h"
#include "dxf/group_codes.h"
#include "geometry/extrusion.h"

bool readSolid(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    double corners[12] = {};
    bool cornerFourGiven = false;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        if (int slot = cornerValue(code); slot >= 0) {
            corners[slot] = groups.real();
            cornerFourGiven = cornerFourGiven || slot >= CORNER_FOUR;
        } else if (!planar.take(groups)) {
            c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    auto corner = [&](int k) { return Point3{corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]}; };
    const Point3 fourth = cornerFourGiven ? corner(3) : corner(2);
    std::vector<Quad> faces = {{{corner(0), corner(1), fourth, corner(2)}}};
    const ObjectFrame frame(planar.extrusion);
    toWorld(frame, faces);
    const Point3 sweep = frame.sweep(planar.thickness);
    if (dot(sweep, sweep) > 0 && isFinite(sweep)) {
        const Quad base = faces[0];
        faces.clear();
        appendPrism(faces, base, sweep);
    }
    emitFaces(c, e, faces, c.source());
    return groups.atEntityStart();
}
