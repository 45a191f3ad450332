// A POLYLINE polygon mesh: M x N vertices row by row (71, 72), closed in M and/or N (70 bits 1
// and 32). A smoothed mesh (70 bit 4) holds its frame's control points and the fitted surface
// of 73 x 74 vertices the writer computed; the surface is what CAD programs show, so that is
// what is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dxf/mesh_face.h"

struct PolygonMeshShape {
    int32_t m = 0, n = 0;                // the frame
    int32_t surfaceM = 0, surfaceN = 0;  // the fitted surface of a smoothed mesh
    bool closedM = false, closedN = false;
    bool smoothed = false;
};

class PolygonMesh {
public:
    static constexpr int32_t FRAME_VERTEX = 16;  // VERTEX 70: a control point of the frame

    explicit PolygonMesh(const PolygonMeshShape& shape) : shape(shape) {}

    void addVertex(const double point[3], int32_t vertexFlags);

    // Calls emit(const MeshFace&) for each quadrilateral of the grid; returns the number of the
    // grid's faces left out because the mesh lacks one of their vertices.
    template <typename Emit>
    int64_t forEachFace(Emit&& emit) const;

private:
    using Point = std::array<double, 3>;
    struct Grid {
        const std::vector<Point>* points;
        int64_t rows, columns;
    };
    Grid grid() const;

    PolygonMeshShape shape;
    std::vector<Point> frame;    // control points (flag 16)
    std::vector<Point> surface;  // every other vertex
};

template <typename Emit>
int64_t PolygonMesh::forEachFace(Emit&& emit) const {
    Grid g = grid();
    if (g.rows < 2 || g.columns < 2) return 0;
    // Closing a grid of two rows (or columns) would only repeat its faces.
    int64_t faceRows = g.rows - 1 + (shape.closedM && g.rows > 2);
    int64_t faceColumns = g.columns - 1 + (shape.closedN && g.columns > 2);
    const auto count = static_cast<int64_t>(g.points->size());
    int64_t built = 0;
    // Rows and columns stop where the vertices run out, so that a grid the file only claims
    // costs nothing.
    for (int64_t i = 0; i < faceRows && i * g.columns < count; ++i) {
        int64_t next = (i + 1) % g.rows;
        for (int64_t j = 0; j < faceColumns; ++j) {
            int64_t right = (j + 1) % g.columns;
            int64_t corners[4] = {i * g.columns + j, i * g.columns + right, next * g.columns + right,
                                  next * g.columns + j};
            if (corners[0] >= count || (next != 0 && corners[3] >= count)) break;
            bool complete = true;
            for (int64_t corner : corners) complete = complete && corner < count;
            if (!complete) continue;
            MeshFace face;
            face.hiddenEdges = 0;
            for (int k = 0; k < 4; ++k)
                std::memcpy(face.corners[k], (*g.points)[static_cast<size_t>(corners[k])].data(), sizeof face.corners[k]);
            emit(face);
            ++built;
        }
    }
    return faceRows * faceColumns - built;
}
