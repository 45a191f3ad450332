/*
 * Takes what an entity's reader has gathered to where it belongs. In model space, faces, segments
 * and text go straight to the store with their colour resolved; in a block they join the block's
 * own lists, relative to its base and with the colour still open. A reader starts with
 * startEntity, passes on groups through takeCommonGroup, asks drawable and then emits, while
 * `space`, `block` and `current` steer each step. Rays and construction lines wait for
 * drawUnboundedLines, since they are cut to the extent of the rest. Whatever is not drawn ends up
 * in one tally keyed by its wording.
 */
#include "dxf/entity_context.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/line_clip.h"

namespace {

// Handles are hexadecimal numbers of up to 16 digits; anything else is no handle.
bool parseHandle(std::string_view text, uint64_t& handle) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Sixteen digits of four bits fill the 64-bit value exactly, so the shift below never pushes a
    // digit out.
    if (text.empty() || text.size() > 16) return false;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        // "1F" goes 1, then 1 << 4 | 15 = 31.
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    // Set only once the whole text has passed, so a bad handle leaves the caller's number as it
    // was.
    handle = value;
    return true;
}

// A file may name any number of entity types; past a few dozen they are counted together, so
// that the report and its notes stay short.
constexpr size_t SKIPPED_KINDS = 64;
constexpr const char* OTHER_KINDS = "entities of other types";
constexpr const char* NOT_READ = "not read";

// The result is the tally's key: losses worded alike add up. The two notFinite forms replace the
// subject, so all kinds of entity share one entry for each.
std::string lossName(std::string_view subject, Loss loss) {
    std::string name(subject);
    switch (loss) {
    case Loss::kind: break;
    case Loss::paperSpace: name += " in paper space"; break;
    case Loss::missingVertex: name += " faces with a missing vertex"; break;
    case Loss::edgeRecords: name += " edge records"; break;
    case Loss::tooFewCorners: name += " faces of fewer than 3 corners"; break;
    case Loss::notFinite: name = "faces with a coordinate out of range"; break;
    case Loss::notFiniteLines: name = "lines with a coordinate out of range"; break;
    case Loss::cutOff: name += " cut off by the end of the file"; break;
    }
    return name;
}

// The tally keeps this pointer, not a copy of the text, so a reason must outlive the context.
// `kind` is null for a type the table does not list.
const char* lossReason(Loss loss, const EntityKind* kind) {
    switch (loss) {
    case Loss::kind: return kind && kind->reason ? kind->reason : NOT_READ;
    case Loss::paperSpace: return "only model space is drawn";
    case Loss::missingVertex: return "they name a vertex the mesh does not have";
    case Loss::edgeRecords: return "edges are not faces";
    case Loss::tooFewCorners: return "not faces";
    case Loss::notFinite: return "not finite numbers";
    case Loss::notFiniteLines: return "not finite numbers";
    case Loss::cutOff: return "the file ends inside it";
    }
    return NOT_READ;
}

}  // namespace

// In the initialisers `model` is the parameter; the store is built from it before the member of
// that name, which is declared later, is set.
EntityContext::EntityContext(GroupReader& groups, DxfModel& model)
    : groups(groups), store(model), model(model), skippedKinds(SKIPPED_KINDS) {}

// The layer's text is left in place on purpose: layerGiven already makes layerName() answer "0",
// and the old text lets takeLayerName skip an assignment when the next entity repeats it.
Entity& EntityContext::startEntity() {
    entity.layerGiven = false;
    entity.hasHandle = false;
    entity.handle = 0;
    entity.record = NO_RECORD;
    entity.colour = EntityColour();
    entity.trueColour = false;
    entity.paperSpace = space == Space::paper;
    return entity;
}

// Within a block, the block's space is the entity's.
void EntityContext::takeCommonGroup(Entity& e) {
    switch (groups.code()) {
    case 8:
        takeLayerName(e.layer);
        e.layerGiven = true;
        break;
    case 62:
        // Groups 62 and 420 may come in either order; the true colour wins both ways.
        if (!e.trueColour) e.colour = colourFromIndex(groups.integer());
        break;
    case 420:
        e.colour = colourFromTrueColour(groups.integer());
        e.trueColour = true;
        break;
    case 67:
        // A 67 can move an entity from model to paper space, but a 67 of 0 does not bring one back
        // out of a section that is itself paper space.
        if (space != Space::block) e.paperSpace = space == Space::paper || groups.integer() == 1;
        break;
    case 5: e.hasHandle = parseHandle(groups.value(), e.handle); break;
    default: break;
    }
}

void EntityContext::takeLayerName(std::string& name) {
    if (!groups.valueIs(name)) name.assign(groups.value());  // entities in a row share a layer
    if (!groups.valueCut()) return;
    // The mark needs 18 bytes: "~", 16 digits and the closing null.
    char mark[24];
    std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(groups.cutValueDigest()));
    name += mark;
    cutLayerNames.insert(groups.cutValueDigest());
}

// Entities of paper space are counted, once each, and not drawn.
bool EntityContext::drawable(const Entity& e, std::string_view subject) {
    if (!e.paperSpace) return true;
    // With no subject given, `current` must be set, as it is read without a check.
    countSkipped(subject.empty() ? std::string_view(current->type) : subject, Loss::paperSpace);
    return false;
}

void EntityContext::countSkipped(std::string_view subject, Loss loss, int64_t count) {
    addSkipped(lossName(subject, loss), lossReason(loss, current), count);
}

void EntityContext::addSkipped(std::string name, const char* reason, int64_t count) {
    auto found = skipped.find(name);
    // The limit stops new names only; names already listed go on counting. The shared entry comes
    // on top of the limit, so 64 allows 65 entries.
    if (found == skipped.end() && skipped.size() >= skippedKinds) {
        kindsRanOver = true;
        found = skipped.find(OTHER_KINDS);
        name = OTHER_KINDS;
        reason = NOT_READ;
    }
    // A repeated name keeps its first reason and place. For a new one the size is read before the
    // insertion, so the first name gets order 0.
    if (found != skipped.end())
        found->second.count += count;
    else
        skipped.emplace(std::move(name), Skipped{count, reason, skipped.size()});
}

bool EntityContext::toNextEntity() {
    while (groups.next())
        if (groups.code() == 0) return true;
    return false;
}

// The block being defined; entities of the BLOCKS section outside any block go to a nameless
// one, which no insert can name.
Block& EntityContext::currentBlock() {
    if (block) return *block;
    static const double ORIGIN[3] = {0, 0, 0};
    // Defined on first need and remembered, so all loose entities share one block.
    if (!looseEntities) looseEntities = &blocks.define("", ORIGIN);
    return *looseEntities;
}

bool EntityContext::cutOff() {
    // An entity ends where the next one starts; at the end of the file none did.
    if (!groups.ended()) return false;
    // A mesh may get here once for each of its faces; every call drops its face, but only the
    // first is counted.
    if (!cutCounted) countSkipped(current ? std::string_view(current->type) : std::string_view("entity"), Loss::cutOff);
    cutCounted = true;
    return true;
}

uint32_t EntityContext::recordOf(const Entity& e) {
    // One record for all of the entity's faces, lines and glyphs, made with the first (kept
    // where the entity is the one being read, as it always is).
    if (e.record != NO_RECORD) return e.record;
    const uint32_t record = store.newRecord(current ? current->type : "", e.handle, e.hasHandle);
    // Written through the member because `e` is const. A copy of the entity would not see the
    // record, and each call with it would make another.
    if (&e == &entity) entity.record = record;
    return record;
}

void EntityContext::emit(const Entity& e, const EntityColour& colour, const MeshFace& face, FaceSource source) {
    if (cutOff()) return;
    const uint32_t record = recordOf(e);
    if (space == Space::block) {
        Block& target = currentBlock();
        BlockFace kept;
        // The base is subtracted in double, before narrowing. Near 500000 a float steps by
        // 0.03125, so a corner at 500000.01 would lose its fraction, while 0.01 from a base of
        // 500000 keeps it.
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
                kept.corners[k][axis] = static_cast<float>(face.corners[k][axis] - target.base[axis]);
        kept.layer = store.lastLayerId(e.layerName());
        // Kept unresolved, since BYBLOCK depends on the insert that places the block.
        kept.colour = colour;
        kept.hiddenEdges = face.hiddenEdges;
        kept.source = source;
        kept.record = record;
        target.faces.push_back(kept);
        return;
    }
    uint32_t layer = store.lastLayerId(e.layerName());
    Face stored;
    for (int k = 0; k < 4; ++k) store.place(face.corners[k], stored.vertices[k]);
    // No insert stands above a model-space face, so BYBLOCK falls to the default colour.
    Rgb rgb = resolveColour(colour, store.layerColour(layer), DEFAULT_RGB, DEFAULT_RGB);
    store.add(store.slotOf(layer), stored, face.hiddenEdges, rgb, source, false, record);
}

void EntityContext::emitSegment(const Entity& e, const EntityColour& colour, const double a[3], const double b[3],
                                FaceSource source) {
    if (cutOff()) return;
    const double* ends[2] = {a, b};
    const uint32_t record = recordOf(e);
    if (space == Space::block) {
        Block& target = currentBlock();
        BlockSegment kept;
        for (int k = 0; k < 2; ++k)
            for (int axis = 0; axis < 3; ++axis)
                kept.ends[k][axis] = static_cast<float>(ends[k][axis] - target.base[axis]);
        kept.layer = store.lastLayerId(e.layerName());
        kept.colour = colour;
        kept.source = source;
        kept.record = record;
        target.segments.push_back(kept);
        return;
    }
    uint32_t layer = store.lastLayerId(e.layerName());
    Rgb rgb = resolveColour(colour, store.layerColour(layer), DEFAULT_RGB, DEFAULT_RGB);
    Segment stored;
    for (int k = 0; k < 2; ++k) store.place(ends[k], stored.ends[k]);
    std::memcpy(stored.rgb, rgb.value, sizeof stored.rgb);
    store.addSegment(store.slotOf(layer), stored, source, false, true, record);
}

void EntityContext::addUnboundedLine(const Entity& e, const double base[3], const double direction[3], bool bothWays,
                                     FaceSource source) {
    if (cutOff()) return;
    // Layer, colour and record are taken now, because the next startEntity reuses the entity's
    // storage.
    UnboundedLine line = {{base[0], base[1], base[2]}, {direction[0], direction[1], direction[2]}, bothWays,
                          store.lastLayerId(e.layerName()), e.colour, source, recordOf(e)};
    unboundedLines.push_back(line);
}

void EntityContext::drawUnboundedLines() {
    if (unboundedLines.empty()) return;
    // The box: what is stored and the lines' base points, relative to the store's origin (0
    // while nothing is stored), grown on every side by its size, so that the lines reach well
    // past what they construct (a point-like box by one unit).
    // Copied: storing the first segment of an empty store sets its origin.
    const double origin[3] = {store.origin()[0], store.origin()[1], store.origin()[2]};
    auto relative = [&](const double p[3]) { return Point3{p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]}; };
    float low[3], high[3];
    const bool stored = store.extent(low, high);
    // With nothing stored, the box starts as a point at the first line's base.
    Point3 lo = stored ? Point3{low[0], low[1], low[2]} : relative(unboundedLines[0].base);
    Point3 hi = stored ? Point3{high[0], high[1], high[2]} : lo;
    for (const UnboundedLine& line : unboundedLines) {
        const Point3 p = relative(line.base);
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    double grow = length(hi - lo);
    // Written as !(grow > 0) so that a NaN is caught along with zero.
    if (!(grow > 0) || !std::isfinite(grow)) grow = 1;
    // A box from (0, 0, 0) to (3, 4, 0) has size 5 and becomes (-5, -5, -5) to (8, 9, 5).
    lo = lo - Point3{grow, grow, grow}, hi = hi + Point3{grow, grow, grow};
    const Point3 shift = {origin[0], origin[1], origin[2]};
    for (const UnboundedLine& line : unboundedLines) {
        if (store.failed()) break;
        Point3 from, to;
        const Point3 direction = {line.direction[0], line.direction[1], line.direction[2]};
        if (!clipLineToBox(relative(line.base), direction, line.bothWays, lo, hi, from, to)) continue;
        // Clipping ran relative to the origin; place is given world coordinates, as in
        // emitSegment, so the origin is added back.
        const Point3 ends[2] = {from + shift, to + shift};
        Segment kept = {};
        for (int k = 0; k < 2; ++k) {
            const double end[3] = {ends[k].x, ends[k].y, ends[k].z};
            store.place(end, kept.ends[k]);
        }
        const Rgb rgb = resolveColour(line.colour, store.layerColour(line.layer), DEFAULT_RGB, DEFAULT_RGB);
        std::memcpy(kept.rgb, rgb.value, sizeof kept.rgb);
        // The last false, where emitSegment passes true, keeps the segment out of the extent.
        store.addSegment(store.slotOf(line.layer), kept, line.source, false, false, line.record);
    }
    // Emptied so that a second call draws nothing twice.
    unboundedLines.clear();
}

void EntityContext::emitText(const Entity& e, const EntityColour& colour, PlacedText&& text) {
    if (cutOff()) return;
    uint32_t layer = store.lastLayerId(e.layerName());
    const uint32_t record = recordOf(e);
    if (space == Space::block) {
        Block& target = currentBlock();
        // The insertion point and the glyph corners must shift together, or the text's position
        // would no longer match its glyphs.
        for (int axis = 0; axis < 3; ++axis) {
            text.insert[axis] -= target.base[axis];
            for (GlyphQuad& quad : text.quads)
                for (auto& corner : quad.corners) corner[axis] -= target.base[axis];
        }
        // Counted before the move below, which takes the quads out of `text`.
        target.glyphCount += static_cast<int64_t>(text.quads.size());
        target.texts.push_back({std::move(text), layer, colour, record});
        return;
    }
    Rgb rgb = resolveColour(colour, store.layerColour(layer), DEFAULT_RGB, DEFAULT_RGB);
    store.addText(layer, rgb, DEFAULT_RGB, text, identityTransform(), record);
}

// Unlike faces, segments and text, an insert is not shifted by the block's base here. It carries
// the handle instead of a record, as it stores nothing itself yet.
void EntityContext::addInsert(const Entity& e, InsertEntity&& insert) {
    if (cutOff()) return;
    insert.layer = store.layerId(e.layerName());
    insert.colour = e.colour;
    insert.handle = e.handle;
    insert.hasHandle = e.hasHandle;
    if (space == Space::block)
        currentBlock().inserts.push_back(std::move(insert));
    else
        modelInserts.push_back(std::move(insert));
}
