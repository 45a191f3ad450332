#include "geometry/polygon_fill.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>

namespace {

// GLU's tessellator refuses coordinates beyond this (GLU_TESS_MAX_COORD).
constexpr double LARGEST_COORDINATE = 1e150;

struct Tessellation {
    std::vector<Quad>& triangles;
    std::deque<Point3> points;  // every vertex handed to GLU, at addresses that stay put
    const Point3* corner[3] = {nullptr, nullptr, nullptr};
    int corners = 0;
    bool failed = false;
};

using Callback = void (*)();

void onVertex(void* vertex, void* data) {
    Tessellation& t = *static_cast<Tessellation*>(data);
    t.corner[t.corners++] = static_cast<const Point3*>(vertex);
    if (t.corners < 3) return;
    t.triangles.push_back({{*t.corner[0], *t.corner[1], *t.corner[2], *t.corner[2]}});
    t.corners = 0;
}

// With an edge-flag callback GLU gives separate triangles only, never fans or strips.
void onEdgeFlag(GLboolean, void*) {}

void onBegin(GLenum, void* data) { static_cast<Tessellation*>(data)->corners = 0; }

void onCombine(GLdouble coordinates[3], void* from[4], GLfloat weight[4], void** out, void* data) {
    Tessellation& t = *static_cast<Tessellation*>(data);
    double z = 0, total = 0;
    for (int i = 0; i < 4; ++i) {
        if (!from[i]) continue;
        z += weight[i] * static_cast<const Point3*>(from[i])->z;
        total += weight[i];
    }
    t.points.push_back({coordinates[0], coordinates[1], total > 0 ? z / total : coordinates[2]});
    *out = &t.points.back();
}

void onError(GLenum, void* data) { static_cast<Tessellation*>(data)->failed = true; }

bool takeable(const Point3& p) {
    return isFinite(p) && std::fabs(p.x) < LARGEST_COORDINATE && std::fabs(p.y) < LARGEST_COORDINATE &&
           std::fabs(p.z) < LARGEST_COORDINATE;
}

}  // namespace

bool fillLoops(const std::vector<std::vector<Point3>>& loops, std::vector<Quad>& triangles) {
    for (const auto& loop : loops)
        for (const Point3& p : loop)
            if (!takeable(p)) return false;
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    const size_t before = triangles.size();
    Tessellation t{triangles, {}};
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &t);
    for (const auto& loop : loops) {
        // A loop that ends where it starts is given to GLU without its repeated point.
        size_t count = loop.size();
        if (count > 1 && loop.front().x == loop.back().x && loop.front().y == loop.back().y) --count;
        if (count < 3) continue;
        gluTessBeginContour(tess);
        for (size_t i = 0; i < count; ++i) {
            const Point3& p = loop[i];
            t.points.push_back(p);
            GLdouble coordinates[3] = {p.x, p.y, p.z};
            gluTessVertex(tess, coordinates, &t.points.back());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (t.failed) triangles.resize(before);
    return !t.failed;
}
