// POLYLINE … VERTEX … SEQEND: polyface and polygon meshes become faces under the POLYLINE's
// layer; 2D and 3D polylines are lines, counted and skipped.
#include "dxf/entity_context.h"
#include "dxf/entities/polyface_mesh.h"
#include "dxf/entities/polygon_mesh.h"

namespace {

constexpr int32_t CLOSED_M = 1;
constexpr int32_t SMOOTHED = 4;
constexpr int32_t POLYGON_MESH = 16;
constexpr int32_t CLOSED_N = 32;
constexpr int32_t POLYFACE_MESH = 64;

// VERTEX 70 bits of a polyface: a face record has 128 without 64.
constexpr int32_t MESH_VERTEX = 64;
constexpr int32_t POLYFACE_RECORD = 128;

struct VertexRecord {
    double point[3];
    int32_t flags;
    int32_t indices[4];
    bool indexed;       // any of 71 to 74 given
    bool coloured;      // 62 or 420 given: the face record's own colour
    bool trueColour;
    EntityColour colour;
};

}  // namespace

bool readPolyline(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    int32_t flags = 0;
    PolygonMeshShape shape;
    bool more;
    while ((more = groups.next()) && groups.code() != 0) {
        switch (groups.code()) {
        case 70: flags = groups.integer(); break;
        case 71: shape.m = groups.integer(); break;
        case 72: shape.n = groups.integer(); break;
        case 73: shape.surfaceM = groups.integer(); break;
        case 74: shape.surfaceN = groups.integer(); break;
        default: c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    shape.closedM = flags & CLOSED_M;
    shape.closedN = flags & CLOSED_N;
    shape.smoothed = flags & SMOOTHED;
    bool polyface = flags & POLYFACE_MESH, polygon = !polyface && (flags & POLYGON_MESH);
    bool drawn = false;
    FaceSource source = c.source(polyface ? 0 : 1);
    if (!polyface && !polygon)
        c.countSkipped(c.kind().type, Loss::kind);
    else
        drawn = c.drawable(e, faceSourceName(source));

    PolyfaceMesh faces;
    PolygonMesh grid(shape);
    int64_t edges = 0, missing = 0;
    VertexRecord v;
    while (more && groups.valueIs("VERTEX")) {
        v = VertexRecord{{0, 0, 0}, 0, {0, 0, 0, 0}, false, false, false, EntityColour()};
        while ((more = groups.next()) && groups.code() != 0) {
            int code = groups.code();
            if (code == 10 || code == 20 || code == 30) {
                v.point[code / 10 - 1] = groups.real();
            } else if (code == 70) {
                v.flags = groups.integer();
            } else if (code >= 71 && code <= 74) {
                v.indices[code - 71] = groups.integer();
                v.indexed = true;
            } else if (code == 62 && !v.trueColour) {
                v.colour = colourFromIndex(groups.integer());
                v.coloured = true;
            } else if (code == 420) {
                v.colour = colourFromTrueColour(groups.integer());
                v.coloured = v.trueColour = true;
            }
        }
        if (!groups.error().empty()) return false;
        if (!drawn) continue;
        if (polygon) {
            grid.addVertex(v.point, v.flags);
            continue;
        }
        bool record = !(v.flags & MESH_VERTEX) && ((v.flags & POLYFACE_RECORD) || v.indexed);
        if (!record) {
            faces.addVertex(v.point);
            continue;
        }
        MeshFace face;
        switch (faces.face(v.indices, face)) {
        case PolyfaceMesh::Record::face:
            c.emit(e, v.coloured ? v.colour : e.colour, face, source);
            if (c.failed()) return false;
            break;
        case PolyfaceMesh::Record::edge: ++edges; break;
        case PolyfaceMesh::Record::missingVertex: ++missing; break;
        }
    }
    if (more && groups.valueIs("SEQEND")) more = c.toNextEntity();
    if (!groups.error().empty()) return false;
    if (drawn && polygon) {
        missing = grid.forEachFace([&](const MeshFace& face) { c.emit(e, e.colour, face, source); });
    }
    if (edges > 0) c.countSkipped(faceSourceName(source), Loss::edgeRecords, edges);
    if (missing > 0) c.countSkipped(faceSourceName(source), Loss::missingVertex, missing);
    return more;
}
