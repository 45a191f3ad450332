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
    // grid's faces that have a vertex the file gives and lack another (at most four a vertex).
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
    // Only faces with a corner the file gives are looked at: those are the ones it began, so
    // that a grid the file only claims costs nothing and counts nothing. The vertices fill
    // `fullRows` rows and `rest` columns of the next.
    const int64_t fullRows = count / g.columns, rest = count % g.columns;
    int64_t built = 0, begun = 0;
    auto visit = [&](int64_t i, int64_t j) {
        int64_t next = (i + 1) % g.rows, right = (j + 1) % g.columns;
        int64_t corners[4] = {i * g.columns + j, i * g.columns + right, next * g.columns + right, next * g.columns + j};
        int given = 0;
        for (int64_t corner : corners) given += corner < count;
        if (given == 0) return;
        ++begun;
        if (given < 4) return;
        MeshFace face;
        face.hiddenEdges = 0;
        for (int k = 0; k < 4; ++k)
            std::memcpy(face.corners[k], (*g.points)[static_cast<size_t>(corners[k])].data(), sizeof face.corners[k]);
        emit(face);
        ++built;
    };
    auto visitRow = [&](int64_t i) {
        // A whole row given means the columns are fewer than the vertices.
        if (fullRows > 0) {
            for (int64_t j = 0; j < faceColumns; ++j) visit(i, j);
            return;
        }
        const int64_t shown = rest < faceColumns ? rest : faceColumns;
        for (int64_t j = 0; j < shown; ++j) visit(i, j);
        if (faceColumns == g.columns && shown < faceColumns) visit(i, faceColumns - 1);  // it closes onto column 0
    };
    const int64_t rowsBegun = fullRows + 1 < faceRows ? fullRows + 1 : faceRows;
    for (int64_t i = 0; i < rowsBegun; ++i) visitRow(i);
    if (faceRows == g.rows && rowsBegun < faceRows) visitRow(faceRows - 1);  // it closes onto row 0
    return begun - built;
}
