// A model as data: the layer table, each slot with its faces, and the report of its reading.
// What draws it (and the textures its layer names give) is the render part's (shown_model.h).
//
// Contract: the scene's constructor fills the table with SceneReader (src/dxf/scene/), the opened
// model's with GroupReader and EntityReader (src/dxf/); the readers' part defines both
// constructors. After construction the table does not change, but for the scene's texture pass,
// which reads the names of its named slots with '_' as '.'.
// Ownership: the model owns its layers; each layer owns its face storage.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/mapped_blocks.h"
#include "model/model_report.h"
#include "model/model_texts.h"

class PageToucher;

// A vector of plain values whose resize leaves the new ones unwritten: the reading threads
// fill the room they are given, so that each page is first touched (and zeroed by the system)
// on the thread that fills it, not once more on the one that made the room. Big blocks are
// mappings of their own (mapped_blocks.h), in huge pages: a 10M-face model's reading made
// 120,000 page faults in these arrays on the heap, 2,400 so.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>&) {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Values>
    void construct(U* at, Values&&... values) {
        ::new (static_cast<void*>(at)) U(std::forward<Values>(values)...);
    }
    T* allocate(size_t count) {
        if (!MAPPED_BLOCKS || count * sizeof(T) < MAPPED_BYTES) return std::allocator<T>::allocate(count);
        void* block = mapBlock(count * sizeof(T));
        if (!block) throw std::bad_alloc();  // what the heap's allocator says, as a vector expects
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t count) {
        if (!MAPPED_BLOCKS || count * sizeof(T) < MAPPED_BYTES)
            std::allocator<T>::deallocate(block, count);
        else
            unmapBlock(block, count * sizeof(T));
    }
};
template <typename T>
using FilledVector = std::vector<T, UnfilledAllocator<T>>;

struct Face {
    float vertices[4][3];  // corners 1 to 4 (group codes 10.. to 13..)
    float normal[3];       // unit normal of corners 1 to 3, or zero for a degenerate face
};

// Sets the normal from corners 1 to 3: counter-clockwise as seen from a point, it points there.
void computeNormal(Face& face);
// An opened model's normal, across both diagonals: the same where corners 1 to 3 give one, and
// also right for a triangle written with corner 2 (or 1) repeating another, as real files do.
void computeFaceNormal(Face& face);

// The face's normal as drawn: 0.3 long from the middle of the diagonal 1-3.
void normalLine(const Face& face, float centre[3], float tip[3]);

// What an opened model keeps of each face besides its corners (the scene keeps nothing): the
// colour it is drawn in where its layer has no texture, and the edges the wire-frame leaves out.
struct FaceLook {
    uint8_t rgb[3];
    uint8_t hiddenEdges;  // bit i set: the edge from corner i + 1 to the next corner is not drawn
};

// What picking tells of an opened model's face: the entity it came from and the chain of
// inserts that placed it. One per entity and placement, shared by all the faces it gave.
struct EntityRecord {
    uint64_t handle;      // group 5, a hexadecimal number
    uint32_t insertPath;  // into DxfModel::insertSteps, the innermost; 0: none (model space)
    uint16_t type;        // into DxfModel::entityTypes
    bool hasHandle;       // group 5 given, and a hexadecimal number
};
constexpr uint32_t NO_RECORD = UINT32_MAX;

// One INSERT of a chain that placed faces; the chain is read from the innermost outwards.
struct InsertStep {
    uint32_t outer;       // the step around it; 0 at model space
    uint64_t handle;
    bool hasHandle;
    std::string block;
};

// An opened model's line segment (lines, curves, outlines): its two ends and its colour. A
// segment whose ends are the same point is a dot (a POINT).
struct Segment {
    float ends[2][3];
    uint8_t rgb[3];
};

// The entity records of a layer's segments, as runs: an entity gives its segments one after
// another (a curve, hundreds), so a record is kept once for each run, not for each segment.
struct SegmentRun {
    uint32_t first;   // the run's first segment; it lasts until the next run's
    uint32_t record;  // into DxfModel::entities, or NO_RECORD
};

class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Appends a copy; capacity grows 0→1→2→4→8… False when storage cannot grow (nothing changes).
    // Inline while there is room: a reader adds a face every few hundred instructions.
    bool addFace(const Face& face) {
        if (facesEnd == touchedEnd || faceCount == INT32_MAX) return growAndAddFace(face);
        *facesEnd++ = face;
        ++faceCount;
        return true;
    }
    // An opened model's face with its look and its entity record.
    bool addFace(const Face& face, const FaceLook& look, uint32_t record = NO_RECORD);
    // Room for `count` faces in all, taken at once (the capacity then is exactly that, or more
    // when it was). False when storage cannot grow (nothing changes).
    bool reserveFaces(int64_t count);
    // Copies the faces to `destination` and releases their storage; the layer is left empty (its
    // looks stay). Threads may move different layers at once.
    void moveFacesTo(Face* destination);
    // Layers read apart (stretches of one file on threads) joined into one by moving their
    // pages, not copying their faces: first each part, on its own thread, moves its faces `phase`
    // bytes on within a mapping of its own (the part's place in the joined faces, modulo a page),
    // then the empty layer takes the parts' pages in their order. Both false when they cannot
    // (the first leaves the faces where they were; the second, on a layer that has storage or
    // parts of less than MAPPED_BYTES in all, leaves everything as it was). After joinShifted
    // the parts are empty; their looks stay theirs.
    bool shiftForJoin(size_t phase);
    bool joinShifted(const std::vector<Layer*>& parts);
    int capacity() const { return static_cast<int>(capacityEnd - facesBegin); }

    Face* facesBegin = nullptr;  // storage
    Face* facesEnd = nullptr;    // end of the used part
    Face* capacityEnd = nullptr; // end of the capacity
    int32_t faceCount = 0;
    char name[32] = {};
    // The scene's slot was claimed by a layer name (its faces are that layer's, and its name
    // spells the image the texture pass looks for); the unnamed slot and free slots are not.
    bool named = false;

    // Opened models only: the name as the file spells it (name holds its first 31 characters)
    // and one look per face.
    std::string fullName;
    FilledVector<FaceLook> looks;
    FilledVector<uint32_t> records;  // one per face, into DxfModel::entities
    std::vector<Segment> segments;  // kept relative to the report's origin, as the faces are
    std::vector<SegmentRun> segmentRuns;  // in order of first; none before the first run
    void addSegmentRecord(uint32_t record);  // for the segment just appended
    uint32_t segmentRecord(size_t segment) const;  // NO_RECORD when not known
    // Another layer's runs for its segments, appended here from firstSegment on, their records
    // moved by recordShift.
    void appendSegmentRuns(const std::vector<SegmentRun>& runs, size_t firstSegment, uint32_t recordShift);
    // The colour of the layer's entry in the file's LAYER table, when it has one (faces that
    // ask for their layer's colour are drawn in it).
    bool hasTableColour = false;
    uint8_t tableColour[3] = {};
    // The LAYER-table entry's state: off (a negative colour) or frozen (flag 1); either starts
    // the layer hidden, as CAD programs show it.
    bool offInFile = false;
    bool frozenInFile = false;

    // While set, the pages ahead of the faces are made ready on the toucher's thread, and every
    // growth and release of the storage waits for it first (the scene's reader sets it while
    // it reads).
    PageToucher* toucher = nullptr;

private:
    bool growAndAddFace(const Face& face);
    void touchAhead();

    // Where addFace next leaves its inline path: the capacity's end, or while a page toucher
    // runs, the end of the stretch it was last asked to get ready for.
    Face* touchedEnd = nullptr;
};

constexpr int LAYER_COUNT = 150;  // the scene's table; an opened model has a slot per layer name
constexpr int NO_LAYER = -1;
constexpr int LAYER_NAME_LENGTH = 31;  // longer names are cut, where stored and where looked up

// How far an opened model's reading got, for another thread to show while it runs, and that
// thread's wish that it stop. Faces are counted as they are stored, in steps; the wish is looked
// at as often among faces and segments.
struct ReadProgress {
    std::atomic<int64_t> faces{0};
    std::atomic<bool> stop{false};
};
// The reason a reading that was stopped gives (report.error).
constexpr const char* READING_STOPPED = "the reading was stopped";

// An opened model: a DXF file named by the user, its images looked up beside it, then in the
// program's data folder. The model reads the path; the drawing made for it (shown_model.h) the
// rest.
struct OpenRequest {
    std::string path;
    std::string dataFolder = "data/";
    int64_t placedFaceLimit = 0;  // less than the reader's limit on faces inserts place (0: its own)
    bool withTexturePass = true;  // false: tools that read without a GL context (no textures, no
                                  // drawing arrays: such a model draws nothing)
    // The threads the file is read with (0: readThreads(), every core), and the size from which
    // it is read on more than one (smaller files cost more in threads than they give).
    int threads = 0;
    uint64_t threadedFrom = uint64_t(1) << 20;
    // Told the faces stored while the file is read, and asked whether to stop (null: neither).
    ReadProgress* progress = nullptr;
};

class DxfModel {
public:
    // The scene: the 150-slot table read from path (failures in boxes and sceneError).
    explicit DxfModel(const char* path);
    // An opened model: never shows a box and never sets sceneError; what went wrong is in
    // report (report.error when the file could not be read at all).
    explicit DxfModel(const OpenRequest& request);
    // An empty opened model, for a reader to fill: a stretch of a file read on a thread of its
    // own.
    DxfModel() : opened(true) {}
    DxfModel(const DxfModel&) = delete;
    DxfModel& operator=(const DxfModel&) = delete;

    int slotCount() const { return static_cast<int>(layers.size()); }
    int findLayer(const char* name) const;  // NO_LAYER when none
    int claimLayer(const char* name);
    int unnamedLayer() const;

    std::deque<Layer> layers;  // slots never move: a slot index or reference stays valid
    bool opened = false;
    // The scene's reading came to where its layer texture pass is due: the end of the data, or
    // the file ending while it scanned for the next entity.
    bool texturesDue = false;
    ModelReport report;        // an opened model's account of its reading (and of its images)
    // An opened model's layers shown (1) or hidden (0), by slot: those off or frozen in the file
    // start hidden. Drawing, walking and picking leave the hidden ones out.
    std::vector<uint8_t> layerShown;
    // What each face came from (Layer::records index these): entity types by name, and the
    // inserts that placed it (step 0 stands for model space).
    FilledVector<EntityRecord> entities;
    std::vector<std::string> entityTypes;
    std::vector<InsertStep> insertSteps = {InsertStep{0, 0, false, std::string()}};
    // "INSERT 1F of "Chair" > INSERT 2A of "Leg"", outermost first; a long chain keeps its ends.
    std::string insertPathText(uint32_t step) const;
    void showLayersAsFiled();  // every layer as its LAYER-table entry says
    ModelTexts texts;          // an opened model's texts and their glyphs
    ReadProgress* progress = nullptr;  // while it is read: the request's
};
