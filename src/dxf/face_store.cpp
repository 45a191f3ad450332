/*
 * Files faces, segments and texts under the per-layer slots of a DxfModel, keeping corners in
 * single precision relative to one origin. A caller turns a layer name into an id and the id into
 * a slot, passes corners through place, then calls add or addSegment; addText does these steps
 * itself. Table colours and hidden states must be set before a layer's slot is made, because the
 * slot copies them. In a threaded reading SharedOrigin hands the stretches' stores one origin;
 * takeOver then merges a stretch's store into another, and moveRecords copies its entity records
 * after that.
 */
#include "dxf/face_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Changes just the bytes a to z, whatever the locale. Other bytes pass unchanged, so two names
// that differ in the case of an accented letter stay two keys.
std::string foldCase(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

FaceStore::FaceStore(DxfModel& model)
    : model(model), counts(static_cast<size_t>(faceSourceCount())),
      segmentCounts(static_cast<size_t>(faceSourceCount())) {
    // Has to be the first name numbered: it gets id 0, which LAYER_ZERO promises and which lastId
    // already holds to match lastName.
    layerId("0");
    lastName = "0";
}

void FaceStore::setLayerColour(std::string_view name, const Rgb& colour) {
    // A name listed again replaces its earlier colour. The new generation makes every colour
    // cached in a LayerEntry stale; slots already made keep the colour they copied.
    tableColours[foldCase(name)] = colour;
    ++tableGeneration;
}

void FaceStore::setLayerHidden(std::string_view name, bool off, bool frozen) {
    hiddenLayers[foldCase(name)] = {off, frozen};
}

// Compares names exactly, unlike the table lookups: "Wall" and "WALL" get two ids and two slots
// but find the same table colour. An id is an index into layers, so entries must not be removed or
// reordered.
uint32_t FaceStore::layerId(std::string_view name) {
    auto found = ids.find(std::string(name));
    if (found != ids.end()) return found->second;
    auto id = static_cast<uint32_t>(layers.size());
    layers.push_back({std::string(name)});
    ids.emplace(layers.back().name, id);
    return id;
}

// Spares a run of entities on one layer the string copy and the hash lookup that layerId makes for
// each call.
uint32_t FaceStore::lastLayerId(std::string_view name) {
    if (name != lastName) {
        lastId = layerId(name);
        lastName.assign(name);
    }
    return lastId;
}

// The pointer leads into the layers vector, so it holds only until layerId adds another name.
const Rgb* FaceStore::layerColour(uint32_t id) {
    LayerEntry& entry = layers[id];
    // Generations start at 1 and lookedUp at 0, so the first call looks the colour up. An entry
    // looked up at generation 3 is looked up again once a further table entry makes it 4; a miss
    // is cached the same way.
    if (entry.lookedUp != tableGeneration) {
        auto found = tableColours.find(foldCase(entry.name));
        entry.listed = found != tableColours.end();
        if (entry.listed) entry.rgb = found->second;
        entry.lookedUp = tableGeneration;
    }
    return entry.listed ? &entry.rgb : nullptr;
}

int FaceStore::slotOf(uint32_t id) {
    if (layers[id].slot != NO_LAYER) return layers[id].slot;
    const std::string& name = layers[id].name;
    Layer& layer = model.layers.emplace_back();
    layer.fullName = name;
    // A long name is cut to LAYER_NAME_LENGTH bytes with its terminator at that index, so the
    // array needs one byte more. fullName keeps the whole name, which takeOver relies on to match
    // layers.
    size_t kept = name.size() < LAYER_NAME_LENGTH ? name.size() : LAYER_NAME_LENGTH;
    std::memcpy(layer.name, name.data(), kept);
    layer.name[kept] = '\0';
    if (const Rgb* colour = layerColour(id)) {
        layer.hasTableColour = true;
        std::memcpy(layer.tableColour, colour->value, sizeof layer.tableColour);
    }
    if (!hiddenLayers.empty()) {
        auto hidden = hiddenLayers.find(foldCase(name));
        if (hidden != hiddenLayers.end()) {
            layer.offInFile = hidden->second.off;
            layer.frozenInFile = hidden->second.frozen;
        }
    }
    if (expectedFaces > 0) layer.reserveFaces(std::min<int64_t>(expectedFaces, INT32_MAX / 2));  // a hint only
    // Cleared so that only the first slot takes the room; otherwise each layer would reserve for
    // the whole estimate.
    expectedFaces = 0;
    layers[id].slot = model.slotCount() - 1;
    return layers[id].slot;
}

namespace {

// Below this, single precision keeps about a tenth of a millimetre of a metre-unit drawing; the
// origin stays zero there, so that a model near the file's origin keeps its own numbers. Beyond
// it the origin is a whole multiple of it: the stretches a file is read in on several threads
// then choose the same origin, and their corners come out as one reading makes them, unless the
// model straddles a multiple.
constexpr double NEAR_ENOUGH = 1024;

}  // namespace

// decider starts one past the last stretch, meaning that no stretch set the origin, and stays so
// when the origin is given.
SharedOrigin::SharedOrigin(size_t stretches, const double* given) : done(stretches, false), decider(stretches) {
    if (!given) return;
    known = true;
    std::copy(given, given + 3, origin);
}

void SharedOrigin::take(size_t index, const double (&own)[3], double (&taken)[3]) {
    std::unique_lock<std::mutex> held(lock);
    // For stretch 0 the range is empty and all_of is true, so it does not wait. Stretch 2 wakes
    // when the origin is known or when 0 and 1 have both finished. A stretch that neither sets the
    // origin nor calls finished would keep later ones waiting for good.
    auto before = [&] { return std::all_of(done.begin(), done.begin() + static_cast<ptrdiff_t>(index), [](bool d) { return d; }); };
    changed.wait(held, [&] { return known || before(); });
    if (!known) {
        std::copy(own, own + 3, origin);
        known = true;
        decider = index;
        changed.notify_all();
    }
    std::copy(origin, origin + 3, taken);
}

void SharedOrigin::finished(size_t index) {
    std::lock_guard<std::mutex> held(lock);
    // The lock is needed even though each stretch has its own flag: vector<bool> packs flags into
    // shared words.
    done[index] = true;
    changed.notify_all();
}

// The answer is final once the origin is known or all stretches have finished; before that a later
// take can still change it.
size_t SharedOrigin::setBy() {
    std::lock_guard<std::mutex> held(lock);
    return decider;
}

void FaceStore::place(const double corner[3], float (&kept)[3]) {
    if (!originSet) {
        double own[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (std::isfinite(corner[k]) && std::fabs(corner[k]) >= NEAR_ENOUGH)
                own[k] = std::floor(corner[k] / NEAR_ENOUGH) * NEAR_ENOUGH;
        if (sharedOrigin)
            sharedOrigin->take(stretchIndex, own, originPoint);
        else
            std::copy(own, own + 3, originPoint);
        // From here the origin must stay put, since every corner already kept is relative to it.
        // An axis that is not finite leaves its origin at zero, and the kept value stays not
        // finite for add to leave out.
        originSet = true;
    }
    // Subtracted in double precision and narrowed afterwards; narrowing first would lose the
    // digits the origin is there to save.
    for (int k = 0; k < 3; ++k) kept[k] = static_cast<float>(corner[k] - originPoint[k]);
}

uint16_t FaceStore::typeId(const char* type) {
    const std::string name(type);  // short: kept in the string itself
    auto found = typeIds.find(name);
    if (found != typeIds.end()) return found->second;
    const auto id = static_cast<uint16_t>(model.entityTypes.size());
    model.entityTypes.emplace_back(type);
    typeIds.emplace(name, id);
    return id;
}

// The id returned is the record's index in model.entities, so records must keep their order.
uint32_t FaceStore::newRecord(const char* type, uint64_t handle, bool hasHandle) {
    // A type's name outlives the reading, so the same address is the same name.
    if (type != lastRecordType) {
        lastRecordTypeId = typeId(type);
        lastRecordType = type;
    }
    model.entities.push_back({handle, 0, lastRecordTypeId, hasHandle});
    return static_cast<uint32_t>(model.entities.size() - 1);
}

// Faces of one block entity in one placement share a record. Source 5 under path 3 has the key 5
// << 32 | 3: the first call copies record 5 and sets its path, later calls return that copy.
// Record 5 itself stays as it was for other placements.
uint32_t FaceStore::placedRecord(uint32_t source, uint32_t path) {
    if (source == NO_RECORD || path == 0) return source;
    const uint64_t key = static_cast<uint64_t>(source) << 32 | path;
    auto found = placedRecords.find(key);
    if (found != placedRecords.end()) return found->second;
    EntityRecord placed = model.entities[source];
    placed.insertPath = path;
    model.entities.push_back(placed);
    const auto id = static_cast<uint32_t>(model.entities.size() - 1);
    placedRecords.emplace(key, id);
    return id;
}

uint32_t FaceStore::insertPath(uint32_t outer, const void* insert, uint64_t handle, bool hasHandle,
                               const std::string& block) {
    // The same insert reached through two outer chains gives two keys, hence two steps. The id is
    // an index into insertSteps, and placedRecord reads 0 as no insert, so the list must already
    // hold an entry when the first real step is added.
    const StepKey key = {outer, insert};
    auto found = pathIds.find(key);
    if (found != pathIds.end()) return found->second;
    model.insertSteps.push_back({outer, handle, hasHandle, block});
    const auto id = static_cast<uint32_t>(model.insertSteps.size() - 1);
    pathIds.emplace(key, id);
    return id;
}

bool FaceStore::add(int slot, Face& face, uint8_t hiddenEdges, const Rgb& rgb, FaceSource source,
                    bool placedByInsert, uint32_t record) {
    if (outOfMemory) return false;
    // Zero times each value is zero, or NaN for an infinity or a NaN: one test for all twelve.
    float probe = 0.0f;
    for (const auto& corner : face.vertices) probe += corner[0] * 0.0f + corner[1] * 0.0f + corner[2] * 0.0f;
    // NaN compares unequal to zero, while a negative zero compares equal. The test depends on IEEE
    // arithmetic, so a build that assumes finite maths could drop it. Returning true lets the
    // caller go on: false means that the store takes no more.
    if (probe != 0.0f) {
        ++nonFiniteFaces;
        return true;
    }
    computeFaceNormal(face);
    FaceLook look = {{rgb.value[0], rgb.value[1], rgb.value[2]}, hiddenEdges};
    // Extent and counts change only after addFace succeeds, so they describe just what is stored.
    if (!model.layers[static_cast<size_t>(slot)].addFace(face, look, record)) {
        outOfMemory = true;
        return false;
    }
    for (const auto& corner : face.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], corner[axis]);
            high[axis] = std::max(high[axis], corner[axis]);
        }
    }
    ++counts[source][placedByInsert];
    return counted(1);
}

// Told in steps: an atomic add per face would cost more than reading it.
bool FaceStore::tellProgress() {
    // Segments advance the step but are not told as faces: 1000 faces and 3096 segments reach 4096
    // and add 1000. Relaxed order is enough, as no other data is read on the strength of these
    // values.
    model.progress->faces.fetch_add(untoldFaces, std::memory_order_relaxed);
    untoldFaces = 0;
    sinceTold = 0;
    if (!model.progress->stop.load(std::memory_order_relaxed)) return true;
    stopAsked = true;
    // Makes add, addSegment and addText refuse from now on; stopAsked tells a stop from storage
    // running out.
    outOfMemory = true;
    return false;
}

bool FaceStore::addSegment(int slot, const Segment& segment, FaceSource source, bool placedByInsert, bool inExtent,
                           uint32_t record) {
    if (outOfMemory) return false;
    float probe = 0.0f;
    for (const auto& end : segment.ends) probe += end[0] * 0.0f + end[1] * 0.0f + end[2] * 0.0f;
    if (probe != 0.0f) {
        ++nonFiniteSegments;
        return true;
    }
    Layer& layer = model.layers[static_cast<size_t>(slot)];
    layer.segments.push_back(segment);
    layer.addSegmentRecord(record);
    for (const auto& end : segment.ends) {
        if (!inExtent) break;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], end[axis]);
            high[axis] = std::max(high[axis], end[axis]);
        }
    }
    ++segmentCounts[source][placedByInsert];
    return counted(0);
}

// Everything is computed and checked before the model's texts or slots are touched, so a text left
// out creates no layer. It is counted among the faces that are not finite.
void FaceStore::addText(uint32_t layer, const Rgb& rgb, const Rgb& blockColour, const PlacedText& text,
                        const Transform& transform, uint32_t record) {
    if (outOfMemory) return;
    std::vector<Rgb> inlineColours;
    for (const EntityColour& colour : text.colours) inlineColours.push_back(resolveColour(colour, layerColour(layer), blockColour, DEFAULT_RGB));
    ModelText stored;
    std::vector<TextGlyph> glyphs(text.quads.size());
    double insert[3];
    applyTransform(transform, text.insert, insert);
    bool finite = true;
    // Kept relative to the origin, as the faces are.
    place(insert, stored.insert);
    for (int axis = 0; axis < 3; ++axis) finite = finite && std::isfinite(stored.insert[axis]);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        TextGlyph& glyph = glyphs[i];
        glyph.glyph = text.quads[i].glyph;
        int32_t run = text.quads[i].colour;
        // With two inline colours, run 1 takes the second; run -1 or 2 is outside the list and
        // takes the text's own colour.
        const Rgb& colour = run >= 0 && static_cast<size_t>(run) < inlineColours.size() ? inlineColours[static_cast<size_t>(run)] : rgb;
        std::memcpy(glyph.rgb, colour.value, sizeof glyph.rgb);
        for (int k = 0; k < 4; ++k) {
            double corner[3];
            applyTransform(transform, text.quads[i].corners[k], corner);
            place(corner, glyph.corners[k]);
            for (int axis = 0; axis < 3; ++axis) finite = finite && std::isfinite(glyph.corners[k][axis]);
        }
    }
    // A placement's scale changes the height as it changes areas and lengths.
    const auto& m = transform.m;
    double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The cube root of the volume scale gives one mean factor: doubling every axis has determinant
    // 8, so a height of 2.5 becomes 5. The absolute value keeps a mirrored placement's height
    // positive.
    stored.height = static_cast<float>(text.height * std::cbrt(std::fabs(determinant)));
    if (!finite || !std::isfinite(stored.height)) {
        ++nonFiniteFaces;
        return;
    }
    for (const TextGlyph& glyph : glyphs) {
        for (const auto& corner : glyph.corners) {
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], corner[axis]);
                high[axis] = std::max(high[axis], corner[axis]);
            }
        }
    }
    ModelTexts& texts = model.texts;
    stored.slot = slotOf(layer);
    stored.record = record;
    stored.text = text.text;
    // Read before the glyphs are appended below, so that it is the index of this text's first one.
    stored.firstGlyph = texts.glyphs.size();
    stored.glyphCount = glyphs.size();
    texts.texts.push_back(std::move(stored));
    texts.glyphs.insert(texts.glyphs.end(), glyphs.begin(), glyphs.end());
}

bool FaceStore::extent(float (&lowest)[3], float (&highest)[3]) const {
    std::copy(low, low + 3, lowest);
    std::copy(high, high + 3, highest);
    // One axis is enough: all three grow together, and low starts at plus infinity with high at
    // minus infinity.
    return low[0] <= high[0];
}

void FaceStore::reportBounds(ModelReport& report) const {
    std::copy(originPoint, originPoint + 3, report.origin);
    report.hasBounds = low[0] <= high[0];
    if (!report.hasBounds) return;
    std::copy(low, low + 3, report.boundsMin);
    std::copy(high, high + 3, report.boundsMax);
}

void FaceStore::expectFaces(int64_t faces) {
    expectedFaces = faces;
    // The count must not be negative, as the cast would make it a huge size.
    model.entities.reserve(static_cast<size_t>(std::min<int64_t>(faces, INT32_MAX / 2)));
}

void FaceStore::moveRecords(DxfModel& part, const TakenOver& taken, EntityRecord* into) {
    for (EntityRecord record : part.entities) {
        // The part numbered its types by itself, so the number is translated through the table
        // takeOver filled. `into` needs room for all of the part's records.
        record.type = taken.types[record.type];
        *into++ = record;
    }
    // Swapping with an empty vector frees the memory, which clear() would keep. takeOver reads
    // this vector's size, so it must run first.
    decltype(part.entities)().swap(part.entities);
}

// Parts have to be taken over in file order for records, texts and new slots to come out in that
// order.
void FaceStore::takeOver(FaceStore& part, TakenOver& taken) {
    // The part kept its corners relative to an origin of its own: they move to this one's (the
    // part's, when this store has none yet).
    if (!originSet && part.originSet) {
        std::copy(part.originPoint, part.originPoint + 3, originPoint);
        originSet = true;
    }
    taken.shifted = false;
    for (int axis = 0; axis < 3; ++axis) {
        // With the part's origin at 2048 and this one's at 1024 the shift is 1024: a corner kept
        // there as 10, at 2058 in the file, becomes 1034 here.
        taken.shift[axis] = part.originPoint[axis] - originPoint[axis];
        taken.shifted = taken.shifted || taken.shift[axis] != 0;
    }
    // Its records follow this store's, their types found by name (a part names few: each is
    // looked up once, not once a record).
    taken.recordShift = static_cast<uint32_t>(model.entities.size());
    if (model.entities.capacity() < model.entities.size() + part.model.entities.size())
        model.entities.reserve(2 * model.entities.size() + part.model.entities.size());
    model.entities.resize(model.entities.size() + part.model.entities.size());
    taken.types.clear();
    for (const std::string& type : part.model.entityTypes) taken.types.push_back(typeId(type.c_str()));
    taken.slots.clear();
    // Goes by the full name, since two long names may be equal once cut.
    for (const Layer& layer : part.model.layers) taken.slots.push_back(slotOf(layerId(layer.fullName)));
    // Moves the part's extent before it is merged below, where both must be relative to the same
    // origin.
    for (int axis = 0; axis < 3 && taken.shifted && part.low[0] <= part.high[0]; ++axis) {
        part.low[axis] = static_cast<float>(part.low[axis] + taken.shift[axis]);
        part.high[axis] = static_cast<float>(part.high[axis] + taken.shift[axis]);
    }
    for (size_t source = 0; source < counts.size(); ++source)
        for (int placed = 0; placed < 2; ++placed) {
            counts[source][placed] += part.counts[source][placed];
            segmentCounts[source][placed] += part.segmentCounts[source][placed];
        }
    // Texts follow the model's, on its slots for their layers.
    ModelTexts& texts = model.texts;
    size_t glyphsBefore = texts.glyphs.size();
    for (ModelText& text : part.model.texts.texts) {
        text.slot = taken.slots[static_cast<size_t>(text.slot)];
        text.firstGlyph += glyphsBefore;
        // NO_RECORD is a marker, not an index; shifting it would make it point at some record.
        if (text.record != NO_RECORD) text.record += taken.recordShift;
        for (int axis = 0; axis < 3 && taken.shifted; ++axis)
            text.insert[axis] = static_cast<float>(text.insert[axis] + taken.shift[axis]);
        texts.texts.push_back(std::move(text));
    }
    texts.glyphs.insert(texts.glyphs.end(), part.model.texts.glyphs.begin(), part.model.texts.glyphs.end());
    // Starts at the glyphs just appended; the earlier ones are already relative to this origin.
    for (size_t i = glyphsBefore; i < texts.glyphs.size() && taken.shifted; ++i)
        for (auto& corner : texts.glyphs[i].corners)
            for (int axis = 0; axis < 3; ++axis) corner[axis] = static_cast<float>(corner[axis] + taken.shift[axis]);
    part.model.texts = ModelTexts();
    nonFiniteFaces += part.nonFiniteFaces;
    nonFiniteSegments += part.nonFiniteSegments;
    for (int axis = 0; axis < 3; ++axis) {
        // A part that stored nothing still has its starting infinities, which leave this extent
        // unchanged.
        low[axis] = std::min(low[axis], part.low[axis]);
        high[axis] = std::max(high[axis], part.high[axis]);
    }
}
