/*
 * Resolves a face record against the vertices added so far, writing to the caller's face only once
 * its corners are known to exist.
 */
#include "dxf/entities/polyface_mesh.h"

#include <cstring>

PolyfaceMesh::Record PolyfaceMesh::face(const int32_t indices[4], MeshFace& face) const {
    int64_t corners[4];
    bool hidden[4];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (indices[i] == 0) continue;
        // Widened first, so negating the lowest int32_t cannot overflow; -5 becomes corner 4, edge
        // hidden.
        int64_t index = indices[i];
        hidden[count] = index < 0;
        corners[count++] = (index < 0 ? -index : index) - 1;
    }
    if (count < 3) return Record::edge;
    for (int i = 0; i < count; ++i)
        if (corners[i] >= static_cast<int64_t>(vertices.size())) return Record::missingVertex;
    face.hiddenEdges = 0;
    for (int i = 0; i < 4; ++i) {
        // A triangle repeats its third corner as the fourth.
        int from = i < count ? i : count - 1;
        std::memcpy(face.corners[i], vertices[static_cast<size_t>(corners[from])].data(), sizeof face.corners[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (!hidden[i]) continue;
        face.hiddenEdges |= count == 3 ? TRIANGLE_EDGE_BITS[i] : static_cast<uint8_t>(1 << i);
    }
    return Record::face;
}
