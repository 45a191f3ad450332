// Sections and entities of an opened model, by group codes in any order: the LAYER table's
// colours, the blocks, and the entities of model space; the report of what was left out.
#include "dxf/entity_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "dxf/blocks/block_placement.h"

namespace {

// Why an entity type is not shown, for the notes.
struct SkipReason {
    const char* types;  // space-separated
    const char* reason;
};
constexpr SkipReason SKIP_REASONS[] = {  // the 3D bodies first
    {"3DSOLID BODY REGION SURFACE EXTRUDEDSURFACE LOFTEDSURFACE NURBSURFACE PLANESURFACE REVOLVEDSURFACE "
     "SWEPTSURFACE",
     "ACIS bodies are not read"},
    {"LINE ARC CIRCLE ELLIPSE SPLINE LWPOLYLINE POLYLINE RAY XLINE MLINE LEADER MULTILEADER MLEADER HELIX",
     "lines and curves have no faces"},
    {"POINT", "points have no faces"},
    {"TEXT MTEXT ATTRIB ATTDEF DIMENSION ARC_DIMENSION LARGE_RADIAL_DIMENSION TOLERANCE ACAD_TABLE SHAPE",
     "text and annotations are not drawn"},
    {"SOLID TRACE HATCH WIPEOUT", "2D fills are not drawn"},
    {"IMAGE PDFUNDERLAY DWFUNDERLAY DGNUNDERLAY OLEFRAME OLE2FRAME", "images and underlays are not read"},
    {"VIEWPORT", "paper-space views are not drawn"},
};
constexpr const char* PAPER_SPACE = " in paper space";
constexpr size_t SKIPPED_KINDS = 64;
constexpr const char* OTHER_KINDS = "entities of other types";
constexpr const char* MISSING_VERTEX = " faces with a missing vertex";

bool listed(const char* types, std::string_view type) {
    std::string_view list(types);
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(' ', at);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(at, end - at) == type) return true;
        at = end + 1;
    }
    return false;
}

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string reasonFor(std::string_view what) {
    for (const SkipReason& entry : SKIP_REASONS)
        if (listed(entry.types, what)) return entry.reason;
    if (endsWith(what, PAPER_SPACE)) return "only model space is drawn";
    if (endsWith(what, MISSING_VERTEX)) return "they name a vertex the mesh does not have";
    if (what == "POLYFACE edge records") return "edges are not faces";
    if (what == "MESH faces of fewer than 3 corners") return "not faces";
    if (what == "faces with a coordinate out of range") return "not finite numbers";
    return "not read";
}

}  // namespace

EntityReader::EntityReader(GroupReader& groups, DxfModel& model) : groups(groups), model(model), store(model) {}

bool EntityReader::read() {
    bool whole = readFile();
    return finish(whole);
}

// What was read is placed and reported; a fault of the file is the model's error.
bool EntityReader::finish(bool whole) {
    ModelReport& report = model.report;
    if (!groups.error().empty()) report.error = groups.error();
    if (report.error.empty() && !whole) report.notes.push_back("the file ends before its EOF line");
    if (report.error.empty()) noteNotNumbers();
    if (report.error.empty() && !store.failed()) placeInserts(blocks, modelInserts, store, report);
    if (store.failed()) report.error = "out of memory";
    if (!report.error.empty()) return false;
    for (int s = 0; s < FACE_SOURCE_COUNT; ++s) {
        auto source = static_cast<FaceSource>(s);
        for (bool placedByInsert : {false, true}) {
            int64_t count = store.stored(source, placedByInsert);
            if (count == 0) continue;
            report.facesBySource[std::string(faceSourceName(source)) + (placedByInsert ? " via INSERT" : "")] += count;
            report.faces += count;
        }
    }
    if (store.notFinite() > 0) countSkipped("faces with a coordinate out of range", store.notFinite());
    store.reportBounds(report);
    noteSkipped();
    noteNoFaces();
    return true;
}

// The notes most worth a look first, as the overlay shows only a few: faces left out, then 3D
// bodies that are not read, then the other entity types, the most frequent first.
void EntityReader::noteSkipped() {
    auto rank = [](const std::string& what) {
        if (what.find(' ') != std::string::npos) return 0;
        return listed(SKIP_REASONS[0].types, what) ? 1 : 2;
    };
    std::vector<std::pair<std::string, int64_t>> sorted(skipped.begin(), skipped.end());
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        if (rank(a.first) != rank(b.first)) return rank(a.first) < rank(b.first);
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    for (const auto& [what, count] : sorted) {
        model.report.skipped[what] += count;
        model.report.notes.push_back(std::to_string(count) + " " + what + " not shown (" + reasonFor(what) + ")");
    }
}

// Values that should be numbers and are not: the file is damaged or not what it says.
void EntityReader::noteNotNumbers() {
    int64_t count = groups.notNumbers();
    if (count == 0) return;
    std::string quoted = "\"" + groups.firstNotNumber() + "\"";
    std::string line = std::to_string(groups.firstNotNumberLine());
    model.report.notes.push_back(count == 1 ? "line " + line + ": " + quoted + " is not a number (read as 0 or as far as it is one)"
                                            : std::to_string(count) + " values are not numbers (read as 0 or as far as they are), the first " + quoted + " on line " + line);
}

// A file without a face in model space says where its faces are, if anywhere.
void EntityReader::noteNoFaces() {
    ModelReport& report = model.report;
    if (report.faces > 0) return;
    std::string note = report.fileName + ": no 3D faces found";
    auto unplaced = report.skipped.find(UNPLACED_FACES);
    int64_t paperSpace = 0;
    for (const auto& [what, count] : report.skipped)
        if (endsWith(what, PAPER_SPACE) && !startsWith(what, "INSERT")) paperSpace += count;
    if (unplaced != report.skipped.end())
        note += " in model space; " + std::to_string(unplaced->second) + " sit in blocks that no insert places";
    else if (paperSpace > 0)
        note += " in model space; " + std::to_string(paperSpace) + " face entities are in paper space";
    report.notes.insert(report.notes.begin(), note);
}

// True at the file's EOF; false when the file ran out first or failed.
bool EntityReader::readFile() {
    for (;;) {
        if (!held && !groups.next()) return false;
        held = false;
        if (groups.code() != 0) continue;
        if (groups.valueIs("EOF")) return true;
        if (groups.valueIs("SECTION") && !readSection()) return false;
    }
}

// After "0 SECTION": its name, then its content up to ENDSEC. False when the file ran out.
bool EntityReader::readSection() {
    if (!groups.next()) return false;
    if (groups.code() != 2) {
        held = true;
        return true;
    }
    if (groups.valueIs("TABLES")) return readEntries(Section::tables);
    if (groups.valueIs("BLOCKS")) {
        space = Space::block;
        bool more = readEntries(Section::blocks);
        space = Space::model;
        block = nullptr;
        return more;
    }
    if (groups.valueIs("ENTITIES")) return readEntries(Section::entities);
    return skipSection();
}

bool EntityReader::skipSection() {
    while (groups.next()) {
        if (groups.code() != 0) continue;
        if (groups.valueIs("ENDSEC")) return true;
        if (groups.valueIs("EOF") || groups.valueIs("SECTION")) {
            held = true;
            return true;
        }
    }
    return false;
}

// Each entry reader leaves groups at the code 0 that starts the next entry; false when the
// file ran out first (or storage did).
bool EntityReader::readEntries(Section section) {
    if (!toNextEntity()) return false;
    for (;;) {
        if (groups.valueIs("ENDSEC")) return true;
        if (groups.valueIs("EOF") || groups.valueIs("SECTION")) {
            held = true;
            return true;
        }
        entityType.assign(groups.value());
        if (!readEntry(section) || store.failed()) return false;
    }
}

bool EntityReader::readEntry(Section section) {
    switch (section) {
    case Section::tables: return entityType == "LAYER" ? readLayerEntry() : toNextEntity();
    case Section::blocks:
        if (entityType == "BLOCK") return readBlockStart();
        if (entityType == "ENDBLK") {
            space = Space::block;
            block = nullptr;
            return toNextEntity();
        }
        return readDrawable();
    case Section::entities: return readDrawable();
    }
    return toNextEntity();
}

bool EntityReader::readDrawable() {
    if (entityType == "3DFACE") return read3dFace();
    if (entityType == "POLYLINE") return readPolyline();
    if (entityType == "MESH") return readMesh();
    if (entityType == "INSERT") return readInsert();
    if (entityType == "SEQEND") return toNextEntity();  // the end of attributes after an INSERT
    return skipEntity();
}

bool EntityReader::toNextEntity() {
    while (groups.next())
        if (groups.code() == 0) return true;
    return false;
}

// An entity that is not read is counted and its groups left behind.
bool EntityReader::skipEntity() {
    countSkipped(entityType);
    return toNextEntity();
}

// A file may name any number of entity types; past a few dozen they are counted together, so
// that the report and its notes stay short.
void EntityReader::countSkipped(std::string_view what, int64_t count) {
    auto found = skipped.find(what);
    if (found == skipped.end() && skipped.size() >= SKIPPED_KINDS) found = skipped.find(OTHER_KINDS);
    if (found == skipped.end())
        skipped.emplace(std::string(skipped.size() >= SKIPPED_KINDS ? OTHER_KINDS : what), count);
    else
        found->second += count;
}

EntityReader::Entity& EntityReader::startEntity() {
    entity.layerGiven = false;
    entity.colour = EntityColour();
    entity.trueColour = false;
    entity.paperSpace = space == Space::paper;
    return entity;
}

// The groups any entity may have: its layer, colour and space (within a block, the block's
// space is the entity's).
void EntityReader::takeCommonGroup(Entity& e) {
    switch (groups.code()) {
    case 8:
        e.layer.assign(groups.value());
        e.layerGiven = true;
        break;
    case 62:
        if (!e.trueColour) e.colour = colourFromIndex(groups.integer());
        break;
    case 420:
        e.colour = colourFromTrueColour(groups.integer());
        e.trueColour = true;
        break;
    case 67:
        if (space != Space::block) e.paperSpace = space == Space::paper || groups.integer() == 1;
        break;
    default: break;
    }
}

// Faces of paper space are counted, once for each entity, and not drawn.
bool EntityReader::drawable(const Entity& e, const char* kind) {
    if (!e.paperSpace) return true;
    countSkipped(std::string(kind) + PAPER_SPACE);
    return false;
}

// The block being defined; entities of the BLOCKS section outside any block go to a nameless
// one, which no insert can name.
Block& EntityReader::currentBlock() {
    if (block) return *block;
    static const double ORIGIN[3] = {0, 0, 0};
    if (!looseEntities) looseEntities = &blocks.define("", ORIGIN);
    return *looseEntities;
}

void EntityReader::emit(const Entity& e, const EntityColour& colour, const MeshFace& face, FaceSource source) {
    if (space == Space::block) {
        Block& target = currentBlock();
        BlockFace kept;
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
                kept.corners[k][axis] = static_cast<float>(face.corners[k][axis] - target.base[axis]);
        kept.layer = store.lastLayerId(e.layerName());
        kept.colour = colour;
        kept.hiddenEdges = face.hiddenEdges;
        kept.source = source;
        target.faces.push_back(kept);
        return;
    }
    uint32_t layer = store.lastLayerId(e.layerName());
    Face stored;
    for (int k = 0; k < 4; ++k)
        for (int axis = 0; axis < 3; ++axis) stored.vertices[k][axis] = static_cast<float>(face.corners[k][axis]);
    Rgb rgb = resolveColour(colour, store.layerColour(layer), DEFAULT_RGB, DEFAULT_RGB);
    store.add(store.slotOf(layer), stored, face.hiddenEdges, rgb, source, false);
}

// A LAYER-table entry: its name and colour (negative when the layer is switched off, which
// does not change the colour).
bool EntityReader::readLayerEntry() {
    std::string name;
    EntityColour colour;
    bool trueColour = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (code == 2) {
            name.assign(groups.value());
        } else if (code == 62 && !trueColour) {
            int32_t index = groups.integer();
            colour = colourFromIndex(index == std::numeric_limits<int32_t>::min() ? 0 : std::abs(index));
        } else if (code == 420) {
            colour = colourFromTrueColour(groups.integer());
            trueColour = true;
        }
    }
    if (colour.kind == EntityColour::Kind::given) store.setLayerColour(name, colour.rgb);
    return groups.atEntityStart();
}

// "0 BLOCK": its name and base point; the entities up to ENDBLK belong to it. The blocks of
// model space and paper space hold those spaces' own entities.
bool EntityReader::readBlockStart() {
    std::string name;
    bool named = false;
    double base[3] = {0, 0, 0};
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (code == 2 || (code == 3 && !named)) {
            name.assign(groups.value());
            named = code == 2;
        } else if (code == 10 || code == 20 || code == 30) {
            base[code / 10 - 1] = groups.real();
        }
    }
    std::string folded = foldCase(name);
    block = nullptr;
    if (folded == "*MODEL_SPACE" || folded == "$MODEL_SPACE") {
        space = Space::model;
    } else if (startsWith(folded, "*PAPER_SPACE") || startsWith(folded, "$PAPER_SPACE")) {
        space = Space::paper;
    } else {
        space = Space::block;
        block = &blocks.define(name, base);
    }
    return groups.atEntityStart();
}

// Where each corner group of a 3DFACE goes among its twelve values (corner by corner, x y z);
// -1 for codes that are no corner.
constexpr auto CORNER_VALUES = [] {
    std::array<int8_t, 34> slots{};
    for (int code = 0; code < 34; ++code)
        slots[code] = static_cast<int8_t>(code >= 10 && code % 10 <= 3 ? (code % 10) * 3 + code / 10 - 1 : -1);
    return slots;
}();
constexpr int CORNER_FOUR = 9;  // its first value
// The usual order after a face's first value (10): the rest of the corners, each x y z.
constexpr int16_t CORNER_CODES_AFTER_10[] = {20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33};

bool EntityReader::read3dFace() {
    Entity& e = startEntity();
    MeshFace face = {};
    double* values = &face.corners[0][0];
    bool cornerFourGiven = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (static_cast<unsigned>(code) < CORNER_VALUES.size() && CORNER_VALUES[code] >= 0) {
            int slot = CORNER_VALUES[code];
            values[slot] = groups.real();
            cornerFourGiven = cornerFourGiven || slot >= CORNER_FOUR;
            if (code == 10 && groups.takeNumbers(CORNER_CODES_AFTER_10, std::size(CORNER_CODES_AFTER_10), values + 1))
                cornerFourGiven = true;
        } else if (code == 70) {
            face.hiddenEdges = static_cast<uint8_t>(groups.integer() & 15);
        } else {
            takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!cornerFourGiven) std::memcpy(face.corners[3], face.corners[2], sizeof face.corners[3]);
    if (drawable(e, "3DFACE")) emit(e, e.colour, face, FaceSource::face3d);
    return groups.atEntityStart();
}

bool EntityReader::readInsert() {
    Entity& e = startEntity();
    InsertEntity insert;
    InsertPlacement& p = insert.placement;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        switch (code) {
        case 2: insert.blockName.assign(groups.value()); break;
        case 10: case 20: case 30: p.point[code / 10 - 1] = groups.real(); break;
        case 41: case 42: case 43: p.scale[code - 41] = groups.real(); break;
        case 50: p.rotationDegrees = groups.real(); break;
        case 70: p.columns = groups.integer(); break;
        case 71: p.rows = groups.integer(); break;
        case 44: p.columnSpacing = groups.real(); break;
        case 45: p.rowSpacing = groups.real(); break;
        case 210: case 220: case 230: p.extrusion[(code - 210) / 10] = groups.real(); break;
        default: takeCommonGroup(e);
        }
    }
    if (!groups.error().empty()) return false;
    if (!drawable(e, "INSERT")) return groups.atEntityStart();
    insert.layer = store.layerId(e.layerName());
    insert.colour = e.colour;
    if (space == Space::block)
        currentBlock().inserts.push_back(std::move(insert));
    else
        modelInserts.push_back(std::move(insert));
    return groups.atEntityStart();
}
