// MLINE: its element lines, each through the vertices (11/21/31, world coordinates) moved along
// their miter directions (13/23/33) by the element's first parameter (41 after each 74), which
// the writer gives already scaled; an element without parameters is the line through the
// vertices. Closed (71 bit 2): back to the first vertex. The elements' dashes (the further
// parameters) and the style's fills and caps are not drawn.
#include <cmath>

#include "dxf/entities/planar_entity.h"

namespace {

constexpr int32_t CLOSED = 2;
// More elements than a style can hold (16) are the file's fault; they are not taken.
constexpr size_t MAX_ELEMENTS = 64;

struct MlineVertex {
    Point3 at;
    Point3 miter;
    std::vector<double> offsets;  // per element
};

struct MlineGroups {
    std::vector<MlineVertex> vertices;
    int32_t flags = 0;
    int elements = 0;  // from the style (73)
    bool firstOfElement = false;  // the next 41 is an element's offset
};

void takeCoordinate(MlineGroups& m, int code, double value) {
    const int axis = code / 10 - 1, which = code % 10;
    if (which == 1 && axis == 0) {
        m.vertices.emplace_back();
        m.firstOfElement = false;  // an offset the last vertex's element did not get is no one's
    }
    if (m.vertices.empty()) return;
    MlineVertex& v = m.vertices.back();
    if (which == 1) (&v.at.x)[axis] = value;
    if (which == 3) (&v.miter.x)[axis] = value;
}

void takeElementStart(MlineGroups& m, int32_t parameters) {
    m.firstOfElement = false;
    if (m.vertices.empty()) return;
    std::vector<double>& offsets = m.vertices.back().offsets;
    if (offsets.size() >= MAX_ELEMENTS) return;
    offsets.push_back(0);
    m.firstOfElement = parameters > 0;
}

void takeParameter(MlineGroups& m, double value) {
    if (!m.firstOfElement || m.vertices.empty() || m.vertices.back().offsets.empty()) return;
    m.firstOfElement = false;
    if (std::isfinite(value)) m.vertices.back().offsets.back() = value;
}

Point3 elementPoint(const MlineVertex& v, size_t element) {
    const double offset = element < v.offsets.size() ? v.offsets[element] : 0;
    const Point3 moved = v.at + v.miter * offset;
    return isFinite(moved) ? moved : v.at;
}

}  // namespace

bool readMline(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    MlineGroups m;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        switch (code) {
        case 71: m.flags = groups.integer(); break;
        case 73: m.elements = groups.integer(); break;
        case 11: case 21: case 31: case 13: case 23: case 33: takeCoordinate(m, code, groups.real()); break;
        case 74: takeElementStart(m, groups.integer()); break;
        case 41: takeParameter(m, groups.real()); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!c.drawable(e) || m.vertices.empty()) return groups.atEntityStart();
    size_t elements = m.elements > 0 ? std::min<size_t>(m.elements, MAX_ELEMENTS) : 1;
    for (const MlineVertex& v : m.vertices) elements = std::max(elements, v.offsets.size());
    const bool closed = (m.flags & CLOSED) && m.vertices.size() > 2;
    std::vector<Point3> path;
    for (size_t element = 0; element < elements && !c.failed(); ++element) {
        path.clear();
        for (const MlineVertex& v : m.vertices) path.push_back(elementPoint(v, element));
        if (closed) path.push_back(path.front());
        emitPath(c, e, path, c.source());
    }
    return groups.atEntityStart();
}
