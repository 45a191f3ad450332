/*
 * Sweeps a path or a quad into faces; the prism gets its sides by handing its corners to the wall
 * builder as a closed path.
 */
#include "geometry/extrusion.h"

namespace {

bool sweeps(const Point3& offset) { return isFinite(offset) && dot(offset, offset) > 0; }

bool same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void appendWall(std::vector<Quad>& faces, const std::vector<Point3>& path, const Point3& offset) {
    if (!sweeps(offset)) return;
    for (size_t i = 1; i < path.size(); ++i) {
        const Point3& a = path[i - 1];
        const Point3& b = path[i];
        if (same(a, b)) continue;
        faces.push_back({{a, b, b + offset, a + offset}});
    }
}

void appendPrism(std::vector<Quad>& faces, const Quad& base, const Point3& offset) {
    if (!sweeps(offset)) return;
    Quad top;
    for (int i = 0; i < 4; ++i) top.corners[i] = base.corners[i] + offset;
    faces.push_back(base);
    faces.push_back(top);
    std::vector<Point3> rim(base.corners, base.corners + 4);
    // Without the repeated corner the fourth edge would have no wall. A triangle stored with its
    // last corner doubled gets three walls, five faces in all.
    rim.push_back(base.corners[0]);
    appendWall(faces, rim, offset);
}
