// The table of entity kinds. Adding a kind: its reader in a file of its own in entities/,
// declared below, and its row.
#include "dxf/entity_table.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "dxf/entity_context.h"

namespace {

// Why a kind is not shown.
constexpr const char* BODIES = "ACIS bodies are not read";
constexpr const char* UNBOUNDED = "unbounded lines inside blocks or without a direction are not drawn";
constexpr const char* BAD_SPLINE = "their knots, weights or points make no curve";
constexpr const char* UNFILLABLE = "their boundary paths could not be filled";
constexpr const char* ANNOTATIONS = "text and annotations are not drawn";
constexpr const char* FILLS = "2D fills are not drawn";
constexpr const char* IMAGES = "images and underlays are not read";
constexpr const char* VIEWS = "paper-space views are not drawn";

// The end of the attributes after an INSERT: nothing to read or to count.
bool passOver(EntityContext& context) { return context.toNextEntity(); }

}  // namespace

// The readers, one file each in entities/.
bool read3dFace(EntityContext& context);    // face_3d.cpp
bool readInsert(EntityContext& context);    // insert.cpp
bool readMesh(EntityContext& context);      // mesh.cpp
bool readPolyline(EntityContext& context);  // polyline.cpp
bool readLine(EntityContext& context);      // line.cpp
bool readPoint(EntityContext& context);     // point.cpp
bool readCircle(EntityContext& context);    // circle.cpp
bool readArc(EntityContext& context);       // circle.cpp
bool readEllipse(EntityContext& context);   // ellipse.cpp
bool readLwPolyline(EntityContext& context);  // lwpolyline.cpp
bool readSpline(EntityContext& context);    // spline.cpp (SPLINE and HELIX)
bool readSolid(EntityContext& context);     // solid.cpp (SOLID and TRACE)
bool readHatch(EntityContext& context);     // hatch.cpp
bool readText(EntityContext& context);      // text.cpp
bool readAttrib(EntityContext& context);    // text.cpp
bool readAttdef(EntityContext& context);    // text.cpp
bool readMtext(EntityContext& context);     // mtext.cpp
bool readDimension(EntityContext& context); // dimension.cpp
bool readLeader(EntityContext& context);    // leader.cpp
bool readMline(EntityContext& context);     // mline.cpp
bool readMultileader(EntityContext& context);  // multileader.cpp (MULTILEADER and MLEADER)
bool readRay(EntityContext& context);       // unbounded_line.cpp (RAY and XLINE)
bool readXline(EntityContext& context);     // unbounded_line.cpp

namespace {

constexpr EntityKind ENTITY_KINDS[] = {
    // Read.
    {"3DFACE", read3dFace, {"3DFACE"}, nullptr},
    {"INSERT", readInsert, {}, nullptr},
    {"MESH", readMesh, {"MESH"}, nullptr},
    {"POLYLINE", readPolyline, {"POLYFACE", "POLYGON MESH", "POLYLINE"}, nullptr},
    {"LINE", readLine, {"LINE"}, nullptr},
    {"POINT", readPoint, {"POINT"}, nullptr},
    {"CIRCLE", readCircle, {"CIRCLE"}, nullptr},
    {"ARC", readArc, {"ARC"}, nullptr},
    {"ELLIPSE", readEllipse, {"ELLIPSE"}, nullptr},
    {"LWPOLYLINE", readLwPolyline, {"LWPOLYLINE"}, nullptr},
    {"SPLINE", readSpline, {"SPLINE"}, BAD_SPLINE},
    {"HELIX", readSpline, {"HELIX"}, BAD_SPLINE},
    {"LEADER", readLeader, {"LEADER"}, nullptr},
    {"MLINE", readMline, {"MLINE"}, nullptr},
    {"MULTILEADER", readMultileader, {"MULTILEADER"}, nullptr},
    {"MLEADER", readMultileader, {"MLEADER"}, nullptr},
    {"RAY", readRay, {"RAY"}, UNBOUNDED},
    {"XLINE", readXline, {"XLINE"}, UNBOUNDED},
    {"SOLID", readSolid, {"SOLID"}, nullptr},
    {"TRACE", readSolid, {"TRACE"}, nullptr},
    {"HATCH", readHatch, {"HATCH"}, UNFILLABLE},
    {"SEQEND", passOver, {}, nullptr},
    {"TEXT", readText, {}, nullptr},
    {"ATTRIB", readAttrib, {}, nullptr},
    {"ATTDEF", readAttdef, {}, nullptr},
    {"MTEXT", readMtext, {}, nullptr},
    {"DIMENSION", readDimension, {}, "it names no block"},
    // Dimensions of later versions keep the same groups and show their block alike.
    {"ARC_DIMENSION", readDimension, {}, "it names no block"},
    {"LARGE_RADIAL_DIMENSION", readDimension, {}, "it names no block"},
    // Not drawn, counted with their reason.
    {"3DSOLID", nullptr, {}, BODIES},
    {"BODY", nullptr, {}, BODIES},
    {"REGION", nullptr, {}, BODIES},
    {"SURFACE", nullptr, {}, BODIES},
    {"EXTRUDEDSURFACE", nullptr, {}, BODIES},
    {"LOFTEDSURFACE", nullptr, {}, BODIES},
    {"NURBSURFACE", nullptr, {}, BODIES},
    {"PLANESURFACE", nullptr, {}, BODIES},
    {"REVOLVEDSURFACE", nullptr, {}, BODIES},
    {"SWEPTSURFACE", nullptr, {}, BODIES},
    {"ACAD_TABLE", nullptr, {}, ANNOTATIONS},
    {"SHAPE", nullptr, {}, ANNOTATIONS},
    {"TOLERANCE", nullptr, {}, ANNOTATIONS},
    {"WIPEOUT", nullptr, {}, FILLS},
    {"DGNUNDERLAY", nullptr, {}, IMAGES},
    {"DWFUNDERLAY", nullptr, {}, IMAGES},
    {"IMAGE", nullptr, {}, IMAGES},
    {"OLE2FRAME", nullptr, {}, IMAGES},
    {"OLEFRAME", nullptr, {}, IMAGES},
    {"PDFUNDERLAY", nullptr, {}, IMAGES},
    {"VIEWPORT", nullptr, {}, VIEWS},
};
constexpr int KIND_COUNT = static_cast<int>(std::size(ENTITY_KINDS));
static_assert(3 * KIND_COUNT <= 256, "face sources are numbered in a byte");

}  // namespace

const EntityKind* findEntityKind(std::string_view type) {
    static const auto byType = [] {
        std::unordered_map<std::string_view, const EntityKind*> rows;
        for (const EntityKind& kind : ENTITY_KINDS) rows.emplace(kind.type, &kind);
        return rows;
    }();
    auto found = byType.find(type);
    return found == byType.end() ? nullptr : found->second;
}

FaceSource faceSource(const EntityKind& kind, int which) {
    return static_cast<FaceSource>(3 * (&kind - ENTITY_KINDS) + which);
}

int faceSourceCount() { return 3 * KIND_COUNT; }

const char* faceSourceName(FaceSource source) { return ENTITY_KINDS[source / 3].sources[source % 3]; }

bool isBodyReason(const char* reason) { return reason == BODIES; }
