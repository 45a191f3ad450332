// A MESH entity (a subdivision mesh) at level 0, as its writer stored it: vertices, and a face
// list in which each face is its corner count followed by that many vertex numbers (0-based).
// Faces of more than four corners become a fan of triangles from their first corner, whose
// inner edges the wire-frame leaves out.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dxf/mesh_face.h"

struct MeshFaceLosses {
    int64_t missingVertex = 0;  // faces naming a vertex the mesh does not have
    int64_t tooFewCorners = 0;  // faces of fewer than three corners
};

class SubdivisionMesh {
public:
    void addVertex(const double point[3]) { vertices.push_back({point[0], point[1], point[2]}); }
    void addFaceItem(int32_t item) { items.push_back(item); }

    // Calls emit(const MeshFace&) for each face (or triangle of a fan).
    template <typename Emit>
    MeshFaceLosses forEachFace(Emit&& emit) const;

private:
    using Point = std::array<double, 3>;
    void corner(MeshFace& face, int k, int32_t vertex) const {
        std::memcpy(face.corners[k], vertices[static_cast<size_t>(vertex)].data(), sizeof face.corners[k]);
    }

    std::vector<Point> vertices;
    std::vector<int32_t> items;
};

template <typename Emit>
MeshFaceLosses SubdivisionMesh::forEachFace(Emit&& emit) const {
    MeshFaceLosses losses;
    const auto vertexCount = static_cast<int64_t>(vertices.size());
    size_t at = 0;
    while (at < items.size()) {
        int64_t count = items[at++];
        if (count > static_cast<int64_t>(items.size() - at)) {  // the list ends inside this face
            ++losses.missingVertex;
            break;
        }
        if (count < 3) {
            ++losses.tooFewCorners;
            at += static_cast<size_t>(count > 0 ? count : 0);
            continue;
        }
        const int32_t* v = &items[at];
        at += static_cast<size_t>(count);
        bool complete = true;
        for (int64_t k = 0; k < count; ++k) complete = complete && v[k] >= 0 && v[k] < vertexCount;
        if (!complete) {
            ++losses.missingVertex;
            continue;
        }
        MeshFace face;
        if (count == 4) {
            for (int k = 0; k < 4; ++k) corner(face, k, v[k]);
            face.hiddenEdges = 0;
            emit(face);
            continue;
        }
        for (int64_t k = 1; k + 1 < count; ++k) {
            corner(face, 0, v[0]);
            corner(face, 1, v[k]);
            corner(face, 2, v[k + 1]);
            corner(face, 3, v[k + 1]);
            face.hiddenEdges = 0;
            if (k > 1) face.hiddenEdges |= TRIANGLE_EDGE_BITS[0];
            if (k + 2 < count) face.hiddenEdges |= TRIANGLE_EDGE_BITS[2];
            emit(face);
        }
    }
    return losses;
}
