// A POLYLINE polyface mesh: its vertices, then face records that name three or four of them by
// number (1-based; negative: the edge that starts there is not drawn; 0: no corner).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dxf/mesh_face.h"

class PolyfaceMesh {
public:
    enum class Record { face, edge, missingVertex };

    void addVertex(const double point[3]) { vertices.push_back({point[0], point[1], point[2]}); }

    // The face of a record with the indices of groups 71 to 74. A record of fewer than three
    // corners is an edge; one naming a vertex the mesh does not have (yet) is no face.
    Record face(const int32_t indices[4], MeshFace& face) const;

private:
    std::vector<std::array<double, 3>> vertices;
};
