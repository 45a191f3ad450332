#include "render/crease_edges.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <numbers>

#include "model/dxf_model.h"

namespace {

constexpr double PI = std::numbers::pi;
// Moves the lines this share of the depth range towards the eye, so that they win over the
// faces they lie on without showing through others.
constexpr double LINE_DEPTH_SHIFT = 2e-4;

struct CornerKey {
    uint32_t bits[3];
    bool operator==(const CornerKey& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
};

struct CornerHash {
    size_t operator()(const CornerKey& key) const {
        return (static_cast<size_t>(key.bits[0]) * 73856093u) ^ (static_cast<size_t>(key.bits[1]) * 19349663u) ^
               (static_cast<size_t>(key.bits[2]) * 83492791u);
    }
};

// One side of an edge: the two corners it joins (by number, lower first) and its face.
struct EdgeSide {
    uint64_t corners;
    uint32_t slot;
    uint32_t face;
};

CornerKey keyOf(const float (&corner)[3]) {
    CornerKey key;
    for (int k = 0; k < 3; ++k) {
        const float value = corner[k] == 0 ? 0.0f : corner[k];  // -0 and 0 are one corner
        std::memcpy(&key.bits[k], &value, sizeof value);
    }
    return key;
}

}  // namespace

void CreaseEdges::clear() {
    std::vector<float>().swap(vertices);
    std::vector<LayerRange>().swap(ranges);
    isBuilt = false;
}

void CreaseEdges::build(const std::deque<Layer>& layers) {
    clear();
    // Faces by their place in the table, and the corners they share by number.
    std::vector<const Face*> faces;
    std::unordered_map<CornerKey, uint32_t, CornerHash> numbers;
    std::vector<EdgeSide> sides;
    std::vector<const float*> cornerAt;
    uint32_t slot = 0;
    for (const Layer& layer : layers) {
        for (int32_t i = 0; i < layer.faceCount; ++i) {
            const Face& face = layer.facesBegin[i];
            const auto faceNumber = static_cast<uint32_t>(faces.size());
            faces.push_back(&face);
            uint32_t corner[4];
            for (int k = 0; k < 4; ++k) {
                auto inserted = numbers.emplace(keyOf(face.vertices[k]), static_cast<uint32_t>(cornerAt.size()));
                if (inserted.second) cornerAt.push_back(face.vertices[k]);
                corner[k] = inserted.first->second;
            }
            for (int k = 0; k < 4; ++k) {
                const uint32_t a = corner[k], b = corner[(k + 1) % 4];
                if (a == b) continue;  // a triangle's repeated corner
                const uint64_t low = std::min(a, b), high = std::max(a, b);
                sides.push_back({low << 32 | high, slot, faceNumber});
            }
        }
        ++slot;
    }
    std::sort(sides.begin(), sides.end(), [](const EdgeSide& a, const EdgeSide& b) {
        return a.corners != b.corners ? a.corners < b.corners : a.face < b.face;
    });

    // An edge is drawn where one face has it, where more than two meet, or where two meet at
    // a crease.
    const float creaseCosine = static_cast<float>(std::cos(CREASE_DEGREES * PI / 180));
    std::vector<EdgeSide> drawn;
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j].corners == sides[i].corners) ++j;
        bool crease = j - i != 2;
        if (!crease) {
            const float* n1 = faces[sides[i].face]->normal;
            const float* n2 = faces[sides[i + 1].face]->normal;
            crease = std::fabs(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2]) < creaseCosine;
        }
        if (crease) drawn.push_back(sides[i]);
        i = j;
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const EdgeSide& a, const EdgeSide& b) { return a.slot < b.slot; });
    vertices.reserve(drawn.size() * 6);
    for (const EdgeSide& edge : drawn) {
        if (ranges.empty() || ranges.back().slot != edge.slot) ranges.push_back({edge.slot, lineCount(), 0});
        for (const uint32_t corner : {static_cast<uint32_t>(edge.corners >> 32), static_cast<uint32_t>(edge.corners)})
            vertices.insert(vertices.end(), cornerAt[corner], cornerAt[corner] + 3);
        ++ranges.back().lineCount;
    }
    isBuilt = true;
}

void CreaseEdges::draw(const uint8_t* shown, size_t shownCount) const {
    if (vertices.empty()) return;
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDepthRange(0.0, 1.0 - LINE_DEPTH_SHIFT);
    glColor3f(0.08f, 0.08f, 0.08f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    for (const LayerRange& range : ranges) {
        if (shown && range.slot < shownCount && !shown[range.slot]) continue;
        glDrawArrays(GL_LINES, static_cast<GLint>(2 * range.firstLine), static_cast<GLsizei>(2 * range.lineCount));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDepthRange(0.0, 1.0);
    glColor3f(1, 1, 1);
    if (lit) glEnable(GL_LIGHTING);
    if (textured) glEnable(GL_TEXTURE_2D);
}
