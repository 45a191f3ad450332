// Faces into an opened model's table: a slot per layer name, made with the layer's first face
// and given the colour of the layer's LAYER-table entry; each face with its look, counted by the
// entity kind it came from. Texts go to the model's texts, on their layer's slot.
//
// Contract: a face (or a text) with a corner that is not a finite number is left out and
// counted (it has no place in the model's extent); the extent of the faces and glyphs stored is
// kept as they come. Storage
// that cannot grow sets failed() and takes no more. Where the model has a ReadProgress, the
// faces stored are told to it in steps, and a stop asked there fails the store
// like storage running out (stopped() then).
#pragma once

#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/dxf_model.h"
#include "dxf/entity_colour.h"
#include "dxf/entity_table.h"
#include "dxf/blocks/insert_transform.h"
#include "dxf/text/text_layout.h"

// Drawn where the file gives a face no colour of its own: light, so that lighting shows the
// shape and the overlay text stays readable over it.
constexpr Rgb DEFAULT_RGB = {{204, 204, 204}};

// Names of layers and blocks as CAD programs compare them: without regard to case.
std::string foldCase(std::string_view name);

// The origin of a file read in stretches on several threads: the one the first corner in file
// order sets, whichever stretch holds it, so that every stretch keeps its corners as one reading
// keeps them. A stretch's first corner waits until each stretch before it has set the origin or
// finished without one (usually the first stretch's first face, at once).
class SharedOrigin {
public:
    // For `stretches` stretches; `known`: the origin already set before them (the head's), or null.
    SharedOrigin(size_t stretches, const double* known);
    // The origin for stretch `index`, whose first corner would set `own`.
    void take(size_t index, const double (&own)[3], double (&origin)[3]);
    // The stretch is read: those after it no longer wait for it.
    void finished(size_t index);
    // The stretch whose corner set the origin; `stretches` when none did (or it was known).
    size_t setBy();

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<bool> done;
    bool known = false;
    double origin[3] = {0, 0, 0};
    size_t decider;
};

class FaceStore {
public:
    static constexpr uint32_t LAYER_ZERO = 0;  // the id of layer "0"

    explicit FaceStore(DxfModel& model);

    // A LAYER-table entry's colour, for the slots made after it.
    void setLayerColour(std::string_view name, const Rgb& colour);
    // A LAYER-table entry that is off or frozen, for the slots made after it.
    void setLayerHidden(std::string_view name, bool off, bool frozen);

    // Layer names by number, so that block contents name their layers cheaply.
    uint32_t layerId(std::string_view name);
    uint32_t lastLayerId(std::string_view name);  // the same, trying the last name asked for first
    const std::string& layerName(uint32_t id) const { return layers[id].name; }
    int slotOf(uint32_t id);  // the layer's slot, made with its first face
    // The layer's LAYER-table colour; null when the table does not list it.
    const Rgb* layerColour(uint32_t id);

    // A corner in the file's coordinates as it is kept: relative to the origin, which the first
    // corner stored sets (on each axis where it lies far enough out to need one).
    void place(const double corner[3], float (&kept)[3]);
    const double* origin() const { return originPoint; }
    bool hasOrigin() const { return originSet; }
    // A stretch's store: its origin is the reading's, from `shared` (stretch number `index`).
    void shareOrigin(SharedOrigin* shared, size_t index) {
        sharedOrigin = shared;
        stretchIndex = index;
    }
    // The stretch is read, whether or not it set the origin: those after it no longer wait.
    void stretchRead() {
        if (sharedOrigin) sharedOrigin->finished(stretchIndex);
    }

    // Stores the face (its normal computed here) in the slot, with its entity record.
    bool add(int slot, Face& face, uint8_t hiddenEdges, const Rgb& rgb, FaceSource source, bool placedByInsert,
             uint32_t record = NO_RECORD);
    // Stores the segment in the slot, the same way: one not finite is left out and counted. Its
    // ends are kept as place keeps corners.
    // inExtent false: a segment cut to the extent (an unbounded line's) that must not grow it.
    // record: the entity it came from, as a face's.
    bool addSegment(int slot, const Segment& segment, FaceSource source, bool placedByInsert, bool inExtent = true,
                    uint32_t record = NO_RECORD);

    // Entity records: a new one for an entity of this type (a name that outlives the reading);
    // the record of a block's entity as one placement places it; the chain of an insert inside
    // the chain outer, each kept once (by the insert's address, stable while inserts are placed).
    uint32_t newRecord(const char* type, uint64_t handle, bool hasHandle);
    uint16_t typeId(const char* type);
    uint32_t placedRecord(uint32_t source, uint32_t path);
    uint32_t insertPath(uint32_t outer, const void* insert, uint64_t handle, bool hasHandle, const std::string& block);
    // Stores the text on the layer's slot in that colour, moved by `transform` (where an insert
    // places it; the identity in model space); its inline colours resolve as its own would, with
    // `blockColour` for BYBLOCK.
    void addText(uint32_t layer, const Rgb& rgb, const Rgb& blockColour, const PlacedText& text,
                 const Transform& transform, uint32_t record = NO_RECORD);
    bool failed() const { return outOfMemory; }
    bool stopped() const { return stopAsked; }

    // Faces stored, by source and by whether an insert placed them; faces left out as not finite.
    int64_t stored(FaceSource source, bool placedByInsert) const {
        return counts[source][placedByInsert];
    }
    int64_t notFinite() const { return nonFiniteFaces; }
    int64_t storedSegments(FaceSource source, bool placedByInsert) const {
        return segmentCounts[source][placedByInsert];
    }
    int64_t notFiniteSegments() const { return nonFiniteSegments; }
    // For a store that reads a stretch of the same file on another thread: the LAYER table's
    // colours as this one has them.
    void shareTableColours(const FaceStore& from) { tableColours = from.tableColours; }
    // The first slot made takes room for this many faces at once, and the entity records too (a
    // stretch's estimate from its size): room not filled is never touched, while growing in
    // steps leaves the steps' copies in the heap.
    void expectFaces(int64_t faces);
    // Takes over what a stretch's store counted, as if its faces had been stored here after this
    // one's: its entity records, the slots its faces and segments go to (made here as they first
    // come), its texts, its counts, what it left out and its extent, its corners moved to this
    // store's origin. The faces, looks, records and segments themselves are the caller's to move
    // to the ends of those slots, as `taken` says; so are the entity records, for which the
    // model's table makes room (left unwritten) from recordShift on, each to be copied with its type
    // looked up in `types` (moveRecords), so that the stretches' threads copy them at once.
    struct TakenOver {
        std::vector<int> slots;  // the slot here of each of the part's
        bool shifted = false;    // the part's corners need `shift` added (another origin)
        double shift[3] = {0, 0, 0};
        uint32_t recordShift = 0;  // added to the part's records
        std::vector<uint16_t> types;  // the type here of each of the part's
    };
    void takeOver(FaceStore& part, TakenOver& taken);
    // The part's entity records into the room takeOver made for them, which they leave.
    static void moveRecords(DxfModel& part, const TakenOver& taken, EntityRecord* into);

    // The extent of what is stored so far, relative to the origin; false when nothing is.
    bool extent(float (&lowest)[3], float (&highest)[3]) const;
    // The extent of the corners stored, into the report (left empty when nothing was stored).
    void reportBounds(ModelReport& report) const;

private:
    DxfModel& model;
    std::unordered_map<std::string, Rgb> tableColours;  // by foldCase
    struct HiddenState {
        bool off;
        bool frozen;
    };
    std::unordered_map<std::string, HiddenState> hiddenLayers;  // by foldCase
    std::unordered_map<std::string, uint32_t> ids;
    struct LayerEntry {
        std::string name;
        int slot = NO_LAYER;
        bool listed = false;
        uint32_t lookedUp = 0;  // the table's generation when the colour was looked up; 0: never
        Rgb rgb = {};
    };
    uint32_t tableGeneration = 1;  // grows with each LAYER-table entry
    std::vector<LayerEntry> layers;  // by id
    std::string lastName;
    uint32_t lastId = LAYER_ZERO;
    std::vector<std::array<int64_t, 2>> counts;  // by source
    int64_t nonFiniteFaces = 0;
    std::unordered_map<std::string, uint16_t> typeIds;  // by name, into the model's entityTypes
    const char* lastRecordType = nullptr;  // entities mostly follow others of their type
    uint16_t lastRecordTypeId = 0;
    std::unordered_map<uint64_t, uint32_t> placedRecords;  // by source << 32 | path
    struct StepKey {
        uint32_t outer;
        const void* insert;
        bool operator==(const StepKey& other) const { return outer == other.outer && insert == other.insert; }
    };
    struct StepHash {
        size_t operator()(const StepKey& key) const {
            return std::hash<const void*>()(key.insert) ^ (static_cast<size_t>(key.outer) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<StepKey, uint32_t, StepHash> pathIds;
    std::vector<std::array<int64_t, 2>> segmentCounts;  // by source
    int64_t nonFiniteSegments = 0;
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool outOfMemory = false;
    int64_t expectedFaces = 0;
    double originPoint[3] = {0, 0, 0};
    bool originSet = false;
    SharedOrigin* sharedOrigin = nullptr;
    size_t stretchIndex = 0;
    bool stopAsked = false;
    int64_t untoldFaces = 0;  // stored and not yet told to the model's progress
    int64_t sinceTold = 0;    // faces and segments
    bool tellProgress();
    bool counted(int64_t faces) {
        if (!model.progress) return true;
        untoldFaces += faces;
        return ++sinceTold < PROGRESS_STEP || tellProgress();
    }
    static constexpr int64_t PROGRESS_STEP = 4096;
};
