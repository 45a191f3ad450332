// Sections and entities of an opened model, by group codes in any order: the LAYER table's
// colours, the blocks, and the entities of model space; the report of what was left out.
#include "dxf/entity_reader.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "dxf/blocks/block_placement.h"

namespace {

constexpr const char* PAPER_SPACE = " in paper space";
// A stretch read on its own thread counts this many names apart (and gives way to one reading
// beyond it), so that the first ones of the whole file are among them.
constexpr size_t STRETCH_SKIPPED_KINDS = 4096;

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Whether entities of the type give faces (inserts and texts do not, of their own).
bool holdsFaces(std::string_view type) {
    const EntityKind* kind = findEntityKind(type);
    return kind && kind->sources[0];
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

EntityReader::EntityReader(GroupReader& groups, DxfModel& model, int64_t placedFaceLimit)
    : groups(groups), model(model), placedFaceLimit(placedFaceLimit), context(groups, model) {}

bool EntityReader::read() {
    bool whole = readFile();
    return finish(whole);
}

// What was read is placed and reported; a fault of the file is the model's error.
bool EntityReader::finish(bool whole) {
    ModelReport& report = model.report;
    if (!groups.error().empty()) report.error = groups.error();
    report.incomplete = !whole;
    if (report.error.empty() && !whole) report.notes.push_back("the file ends before its EOF line");
    if (report.error.empty()) noteNotNumbers();
    if (report.error.empty() && !context.cutLayerNames.empty())
        report.notes.push_back(std::to_string(context.cutLayerNames.size()) + " layer names longer than " +
                               std::to_string(GroupReader::VALUE_LIMIT) +
                               " bytes are kept as their first bytes and a mark of the rest (~ and 16 hex digits)");
    FaceStore& store = context.store;
    if (report.error.empty() && !store.failed()) placeInserts(context.blocks, context.modelInserts, store, report, placedFaceLimit);
    if (report.error.empty() && !store.failed()) context.drawUnboundedLines();
    if (store.failed()) report.error = store.stopped() ? READING_STOPPED : "out of memory";
    if (!report.error.empty()) return false;
    for (int s = 0; s < faceSourceCount(); ++s) {
        auto source = static_cast<FaceSource>(s);
        for (bool placedByInsert : {false, true}) {
            int64_t count = store.stored(source, placedByInsert);
            if (count == 0) continue;
            report.facesBySource[std::string(faceSourceName(source)) + (placedByInsert ? " via INSERT" : "")] += count;
            report.faces += count;
        }
        for (bool placedByInsert : {false, true}) {
            int64_t count = store.storedSegments(source, placedByInsert);
            if (count == 0) continue;
            report.segmentsBySource[std::string(faceSourceName(source)) + (placedByInsert ? " via INSERT" : "")] += count;
            report.segments += count;
        }
    }
    if (store.notFinite() > 0) context.countSkipped({}, Loss::notFinite, store.notFinite());
    if (store.notFiniteSegments() > 0) context.countSkipped({}, Loss::notFiniteLines, store.notFiniteSegments());
    store.reportBounds(report);
    noteSkipped();
    noteNoFaces();
    return true;
}

// The notes most worth a look first, as the overlay shows only a few: faces left out, then 3D
// bodies that are not read, then the other entity types, the most frequent first.
void EntityReader::noteSkipped() {
    struct Line {
        std::string what;
        int64_t count;
        const char* reason;
        int rank;
    };
    std::vector<Line> sorted;
    for (const auto& [what, skipped] : context.skipped) {
        int rank = what.find(' ') != std::string::npos ? 0 : isBodyReason(skipped.reason) ? 1 : 2;
        sorted.push_back({what, skipped.count, skipped.reason, rank});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.count != b.count) return a.count > b.count;
        return a.what < b.what;
    });
    for (const Line& line : sorted) {
        model.report.skipped[line.what] += line.count;
        model.report.notes.push_back(std::to_string(line.count) + " " + line.what + " not shown (" + line.reason + ")");
    }
}

// Values that should be numbers and are not: the file is damaged or not what it says.
void EntityReader::noteNotNumbers() {
    int64_t count = groups.notNumbers() + stretchNotNumbers;
    if (count == 0) return;
    bool here = groups.notNumbers() > 0;
    std::string quoted = "\"" + (here ? groups.firstNotNumber() : stretchFirstNotNumber) + "\"";
    std::string line = std::to_string(here ? groups.firstNotNumberLine() : stretchFirstNotNumberLine);
    model.report.notes.push_back(count == 1 ? "line " + line + ": " + quoted + " is not a number (read as 0 or as far as it is one)"
                                            : std::to_string(count) + " values are not numbers (read as 0 or as far as they are), the first " + quoted + " on line " + line);
}

// A file with nothing drawn in model space says where its faces are, if anywhere.
void EntityReader::noteNoFaces() {
    ModelReport& report = model.report;
    if (report.faces > 0 || report.segments > 0) return;
    std::string note = report.fileName + ": no 3D faces found";
    auto unplaced = report.skipped.find(UNPLACED_FACES);
    int64_t paperSpace = 0;
    for (const auto& [what, count] : report.skipped)
        if (endsWith(what, PAPER_SPACE) && holdsFaces(what.substr(0, what.size() - std::strlen(PAPER_SPACE))))
            paperSpace += count;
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
    if (groups.valueIs("ENTITIES") && stopAtEntities) {
        atEntities = true;
        return false;
    }
    if (groups.valueIs("TABLES") || groups.valueIs("BLOCKS") || groups.valueIs("ENTITIES")) ++sectionsRead;
    if (groups.valueIs("TABLES")) return readEntries(Section::tables);
    if (groups.valueIs("HEADER")) return readHeader();
    if (groups.valueIs("BLOCKS")) {
        context.space = EntityContext::Space::block;
        bool more = readEntries(Section::blocks);
        context.space = EntityContext::Space::model;
        context.block = nullptr;
        return more;
    }
    if (groups.valueIs("ENTITIES")) return readEntries(Section::entities);
    if (groups.valueIs("HEADER")) return readHeader();
    return skipSection();
}

// The header's drawing extent ($EXTMIN, $EXTMAX), where the writer keeps one, sizes how finely
// curves are cut; an empty drawing's (min above max) or one out of range counts as none. Its
// unit ($INSUNITS) gives walking its metre; arrows and points take their look from it.
bool EntityReader::readHeader() {
    double extent[2][3] = {};
    bool given[2] = {false, false};
    int which = -1;
    bool units = false;
    double* lookValue = nullptr;  // the real the variable just named sets, if any
    int32_t* lookMode = nullptr;
    while (groups.next()) {
        const int code = groups.code();
        if (code == 0) {
            const bool ended = groups.valueIs("ENDSEC");
            if (!ended && !groups.valueIs("EOF") && !groups.valueIs("SECTION")) continue;
            held = !ended;
            takeModelSize(extent, given[0] && given[1]);
            return true;
        }
        if (code == 9) {
            which = groups.valueIs("$EXTMIN") ? 0 : groups.valueIs("$EXTMAX") ? 1 : -1;
            units = groups.valueIs("$INSUNITS");
            EntityContext::HeaderLook& look = context.look;
            lookValue = groups.valueIs("$DIMASZ") ? &look.arrowSize : groups.valueIs("$DIMSCALE") ? &look.dimScale
                      : groups.valueIs("$PDSIZE") ? &look.pointSize : nullptr;
            lookMode = groups.valueIs("$PDMODE") ? &look.pointMode : nullptr;
        } else if (lookValue && code == 40) {
            const double value = groups.real();
            if (std::isfinite(value) && std::fabs(value) < 1e18) *lookValue = value;
            lookValue = nullptr;
        } else if (lookMode && code == 70) {
            *lookMode = groups.integer();
            lookMode = nullptr;
        } else if (units && code == 70) {
            model.report.insUnits = groups.integer();
            units = false;
        } else if (which >= 0 && (code == 10 || code == 20 || code == 30)) {
            extent[which][code / 10 - 1] = groups.real();
            given[which] = true;
        }
    }
    return false;
}

void EntityReader::takeModelSize(const double extent[2][3], bool given) {
    double size = 0;
    bool valid = given;
    for (int k = 0; k < 3; ++k) {
        const double span = extent[1][k] - extent[0][k];
        valid = valid && span >= 0;
        size += span * span;
    }
    size = std::sqrt(size);
    if (valid && std::isfinite(size) && size < 1e18) context.modelSize = size;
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
    if (!context.toNextEntity()) return false;
    for (;;) {
        if (groups.valueIs("ENDSEC")) return true;
        if (groups.valueIs("EOF") || groups.valueIs("SECTION")) {
            held = true;
            return true;
        }
        if (!groups.valueIs(entityType)) entityType.assign(groups.value());  // most are as the last one
        if (!readEntry(section) || context.failed()) return false;
    }
}

bool EntityReader::readEntry(Section section) {
    switch (section) {
    case Section::tables:
        if (entityType == "LAYER") return readLayerEntry();
        return entityType == "DIMSTYLE" ? readDimStyleEntry() : context.toNextEntity();
    case Section::blocks:
        if (entityType == "BLOCK") return readBlockStart();
        if (entityType == "ENDBLK") {
            context.space = EntityContext::Space::block;
            context.block = nullptr;
            return context.toNextEntity();
        }
        return readEntity();
    case Section::entities: return readEntity();
    }
    return context.toNextEntity();
}

// By its kind's row: read, or counted by type and passed over. Files hold long runs of one kind,
// so the last row is tried before the table (the look-up was a twentieth of reading a face).
bool EntityReader::readEntity() {
    if (!context.current || entityType != currentType) {
        context.current = findEntityKind(entityType);
        currentType = context.current ? context.current->type : "";
    }
    if (context.current && context.current->read) return context.current->read(context);
    context.countSkipped(entityType, Loss::kind);
    return context.toNextEntity();
}

// A LAYER-table entry: its name, its colour (negative when the layer is switched off, which
// does not change the colour) and its flags (1: frozen).
bool EntityReader::readLayerEntry() {
    std::string name;
    EntityColour colour;
    bool trueColour = false;
    bool off = false;
    bool frozen = false;
    while (groups.nextOfEntity()) {
        int code = groups.code();
        if (code == 2) {
            context.takeLayerName(name);
        } else if (code == 70) {
            frozen = (groups.integer() & 1) != 0;
        } else if (code == 62) {
            int32_t index = groups.integer();
            off = index < 0;
            if (!trueColour)
                colour = colourFromIndex(index == std::numeric_limits<int32_t>::min() ? 0 : std::abs(index));
        } else if (code == 420) {
            colour = colourFromTrueColour(groups.integer());
            trueColour = true;
        }
    }
    if (colour.kind == EntityColour::Kind::given) context.store.setLayerColour(name, colour.rgb);
    if (off || frozen) context.store.setLayerHidden(name, off, frozen);
    return groups.atEntityStart();
}

// A dimension style's arrow size (41) and scale (40), for the leaders that name it.
bool EntityReader::readDimStyleEntry() {
    std::string name;
    EntityContext::HeaderLook::DimStyle style;
    while (groups.nextOfEntity()) {
        const int code = groups.code();
        if (code == 2) name.assign(groups.value());
        if (code != 40 && code != 41) continue;
        const double value = groups.real();
        if (!std::isfinite(value) || std::fabs(value) >= 1e18) continue;
        (code == 41 ? style.arrowSize : style.scale) = value;
    }
    if (!name.empty()) context.look.dimStyles[name] = style;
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
    using Space = EntityContext::Space;
    context.block = nullptr;
    if (folded == "*MODEL_SPACE" || folded == "$MODEL_SPACE") {
        context.space = Space::model;
    } else if (startsWith(folded, "*PAPER_SPACE") || startsWith(folded, "$PAPER_SPACE")) {
        context.space = Space::paper;
    } else {
        context.space = Space::block;
        context.block = &context.blocks.define(name, base);
    }
    return groups.atEntityStart();
}

bool EntityReader::readToEntities() {
    stopAtEntities = true;
    readFile();
    stopAtEntities = false;
    return atEntities && groups.error().empty() && !context.failed();
}

bool EntityReader::readOnFromEntities() {
    ++sectionsRead;
    bool whole = readEntries(Section::entities) && readFile();
    return finish(whole);
}

bool EntityReader::readStretch(const EntityReader& head, bool last, uint64_t size, bool& whole,
                               int64_t& sectionEnd) {
    context.store.shareTableColours(head.context.store);
    context.modelSize = head.context.modelSize;  // curves are cut alike in every stretch
    context.look = head.context.look;
    context.skippedKinds = STRETCH_SKIPPED_KINDS;
    bool sectionEnded = readEntries(Section::entities);
    if (last) whole = sectionEnded && readFile();
    context.store.stretchRead();  // also when it failed: the next ones must not wait
    bool clean = groups.error().empty() && !context.failed() && !context.kindsRanOver;
    if (last) return clean && sectionsRead == 0;
    sectionEnd = -1;
    if (!clean || !sectionEnded || held) return false;
    if (static_cast<uint64_t>(groups.offset()) < size) sectionEnd = groups.offset();
    return true;
}

bool EntityReader::readTail(const EntityReader& head, bool& whole) {
    context.store.shareTableColours(head.context.store);
    context.modelSize = head.context.modelSize;
    whole = readFile();
    return groups.error().empty() && !context.failed() && sectionsRead == 0;
}

void EntityReader::absorb(EntityReader& part, int64_t linesBefore, FaceStore::TakenOver& taken) {
    FaceStore& store = context.store;
    store.takeOver(part.context.store, taken);
    std::vector<std::pair<const std::string*, const EntityContext::Skipped*>> skipped;
    for (const auto& [name, entry] : part.context.skipped) skipped.emplace_back(&name, &entry);
    std::sort(skipped.begin(), skipped.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    for (const auto& [name, entry] : skipped) context.addSkipped(*name, entry->reason, entry->count);
    for (EntityContext::UnboundedLine& line : part.context.unboundedLines) {
        line.layer = store.layerId(part.context.store.layerName(line.layer));
        if (line.record != NO_RECORD) line.record += taken.recordShift;
        context.unboundedLines.push_back(line);
    }
    for (InsertEntity& insert : part.context.modelInserts) {
        insert.layer = store.layerId(part.context.store.layerName(insert.layer));
        context.modelInserts.push_back(std::move(insert));
    }
    const GroupReader& values = part.groups;
    if (values.notNumbers() > 0 && groups.notNumbers() + stretchNotNumbers == 0) {
        stretchFirstNotNumber = values.firstNotNumber();
        stretchFirstNotNumberLine = linesBefore + values.firstNotNumberLine();
    }
    stretchNotNumbers += values.notNumbers();
    context.cutLayerNames.insert(part.context.cutLayerNames.begin(), part.context.cutLayerNames.end());
}
