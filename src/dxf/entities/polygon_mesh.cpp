#include "dxf/entities/polygon_mesh.h"

void PolygonMesh::addVertex(const double point[3], int32_t vertexFlags) {
    (vertexFlags & FRAME_VERTEX ? frame : surface).push_back({point[0], point[1], point[2]});
}

// The fitted surface when the mesh is smoothed and holds it whole; else the frame, whose
// vertices are then every vertex of the mesh, or its control points when it has both.
PolygonMesh::Grid PolygonMesh::grid() const {
    if (shape.smoothed && shape.surfaceM > 1 && shape.surfaceN > 1 &&
        static_cast<int64_t>(surface.size()) == int64_t(shape.surfaceM) * shape.surfaceN)
        return {&surface, shape.surfaceM, shape.surfaceN};
    return {frame.empty() ? &surface : &frame, shape.m, shape.n};
}
