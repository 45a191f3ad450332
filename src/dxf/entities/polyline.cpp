// POLYLINE … VERTEX … SEQEND: polyface and polygon meshes become faces under the POLYLINE's
// layer; a 3D polyline is lines through its vertices (world coordinates), a 2D one is drawn as
// a flat polyline (object coordinates at the elevation of its own point, bulges, widths with
// the POLYLINE's 40/41 as defaults, thickness). The frame points of a spline-fit polyline are
// not drawn, the points fitted to them are.
#include "dxf/entities/flat_polyline.h"
#include "dxf/entity_context.h"
#include "dxf/entities/polyface_mesh.h"
#include "dxf/entities/polygon_mesh.h"

namespace {

constexpr int32_t CLOSED_M = 1;
constexpr int32_t SMOOTHED = 4;
constexpr int32_t POLYLINE_3D = 8;
constexpr int32_t POLYGON_MESH = 16;
constexpr int32_t CLOSED_N = 32;
constexpr int32_t POLYFACE_MESH = 64;

// VERTEX 70 bits of a polyface: a face record has 128 without 64.
constexpr int32_t MESH_VERTEX = 64;
constexpr int32_t POLYFACE_RECORD = 128;
// VERTEX 70 bit of a spline-fit polyline's frame point.
constexpr int32_t FRAME_POINT = 16;

struct VertexRecord {
    double point[3];
    int32_t flags;
    int32_t indices[4];
    double bulge;
    double widths[2];   // 40, 41; the POLYLINE's where not given
    bool indexed;       // any of 71 to 74 given
    bool coloured;      // 62 or 420 given: the face record's own colour
    bool trueColour;
    EntityColour colour;
};

// A 3D polyline's vertices are world coordinates; it has neither widths nor thickness.
void emitPolylineLines(EntityContext& c, const Entity& e, const std::vector<PolylineVertex>& vertices, bool closed,
                       bool flat, const Planar& planar, FaceSource source) {
    if (flat) {
        emitFlatPolyline(c, e, vertices, closed, planar, source);
        return;
    }
    std::vector<Point3> path = polylinePoints(vertices, closed, c.modelSize);
    if (path.size() == 1) path.push_back(path[0]);
    emitPath(c, e, path, source);
}

}  // namespace

bool readPolyline(EntityContext& c) {
    GroupReader& groups = c.groups;
    Entity& e = c.startEntity();
    int32_t flags = 0;
    PolygonMeshShape shape;
    Planar planar;
    double elevation = 0, defaultWidths[2] = {0, 0};
    bool more;
    while ((more = groups.next()) && groups.code() != 0) {
        switch (groups.code()) {
        case 70: flags = groups.integer(); break;
        case 30: elevation = groups.real(); break;
        case 40: defaultWidths[0] = groups.real(); break;
        case 41: defaultWidths[1] = groups.real(); break;
        case 71: shape.m = groups.integer(); break;
        case 72: shape.n = groups.integer(); break;
        case 73: shape.surfaceM = groups.integer(); break;
        case 74: shape.surfaceN = groups.integer(); break;
        default:
            if (!planar.take(groups)) c.takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    shape.closedM = flags & CLOSED_M;
    shape.closedN = flags & CLOSED_N;
    shape.smoothed = flags & SMOOTHED;
    bool polyface = flags & POLYFACE_MESH, polygon = !polyface && (flags & POLYGON_MESH);
    bool lines = !polyface && !polygon, flat = lines && !(flags & POLYLINE_3D);
    FaceSource source = c.source(polyface ? 0 : polygon ? 1 : 2);
    bool drawn = c.drawable(e, faceSourceName(source));
    std::vector<PolylineVertex> line;

    PolyfaceMesh faces;
    PolygonMesh grid(shape);
    int64_t edges = 0, missing = 0;
    VertexRecord v;
    while (more && groups.valueIs("VERTEX")) {
        v = VertexRecord{{0, 0, 0}, 0, {0, 0, 0, 0}, 0, {defaultWidths[0], defaultWidths[1]}, false, false, false,
                         EntityColour()};
        while ((more = groups.next()) && groups.code() != 0) {
            int code = groups.code();
            if (code == 10 || code == 20 || code == 30) {
                v.point[code / 10 - 1] = groups.real();
            } else if (code == 70) {
                v.flags = groups.integer();
            } else if (code == 40 || code == 41) {
                v.widths[code - 40] = groups.real();
            } else if (code == 42) {
                v.bulge = groups.real();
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
        if (lines) {
            if (!(v.flags & FRAME_POINT))
                line.push_back({{v.point[0], v.point[1], flat ? elevation : v.point[2]}, flat ? v.bulge : 0,
                                flat ? v.widths[0] : 0, flat ? v.widths[1] : 0});
            continue;
        }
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
    if (drawn && lines) emitPolylineLines(c, e, line, flags & CLOSED_M, flat, planar, source);
    if (drawn && polygon) {
        missing = grid.forEachFace([&](const MeshFace& face) { c.emit(e, e.colour, face, source); });
    }
    if (edges > 0) c.countSkipped(faceSourceName(source), Loss::edgeRecords, edges);
    if (missing > 0) c.countSkipped(faceSourceName(source), Loss::missingVertex, missing);
    return more;
}
