// LWPOLYLINE: vertices (10/20) in object coordinates at one elevation (38), each with the bulge
// (42) and the start and end widths (40/41) of the segment it starts, or one constant width
// (43) where none is given; closed (70 bit 1).
#include "dxf/entities/flat_polyline.h"

namespace {

constexpr int32_t CLOSED = 1;

}  // namespace

bool readLwPolyline(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    Planar planar;
    std::vector<PolylineVertex> vertices;
    int32_t flags = 0;
    double elevation = 0, constantWidth = 0;
    bool widthsGiven = false;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 10: vertices.emplace_back().at.x = groups.real(); break;
        case 20: case 40: case 41: case 42:
            if (vertices.empty()) break;  // a vertex's groups before any vertex: none to take them
            if (code == 20) vertices.back().at.y = groups.real();
            if (code == 40) vertices.back().startWidth = groups.real();
            if (code == 41) vertices.back().endWidth = groups.real();
            if (code == 42) vertices.back().bulge = groups.real();
            widthsGiven = widthsGiven || code == 40 || code == 41;
            break;
        case 38: elevation = groups.real(); break;
        case 43: constantWidth = groups.real(); break;
        case 70: flags = groups.integer(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e)) return groups.atEntityStart();
    for (PolylineVertex& v : vertices) {
        v.at.z = elevation;
        if (!widthsGiven) v.startWidth = v.endWidth = constantWidth;
    }
    emitFlatPolyline(c, e, vertices, flags & CLOSED, planar, c.source());
    return groups.atEntityStart();
}
