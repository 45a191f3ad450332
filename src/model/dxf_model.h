// The layer table of a model: its slots, each with its faces, and what fills and draws it.
//
// Contract: the scene's constructor fills the table with SceneReader (src/dxf/scene/), the opened
// model's with GroupReader and EntityReader (src/dxf/); the readers' part defines both
// constructors. After construction the table does not change.
// Ownership: the model owns its layers; each layer owns its face storage and, while `textured`
// is set after construction, its GL texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model/face_arrays.h"
#include "model/model_report.h"

class PageToucher;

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
    // An opened model's face with its look.
    bool addFace(const Face& face, const FaceLook& look);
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
    uint32_t texture = 0;
    float colour[4] = {0, 0, 0, 0};
    bool textured = false;

    // Opened models only: the name as the file spells it (name holds its first 31 characters)
    // and one look per face.
    std::string fullName;
    std::vector<FaceLook> looks;
    // The colour of the layer's entry in the file's LAYER table, when it has one (faces that
    // ask for their layer's colour are drawn in it).
    bool hasTableColour = false;
    uint8_t tableColour[3] = {};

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

// An opened model: a DXF file named by the user, its images looked up beside it, then in the
// program's data folder.
struct OpenRequest {
    std::string path;
    std::string dataFolder = "data/";
    bool withTexturePass = true;  // false: tools that read without a GL context (no textures, no
                                  // drawing arrays: such a model draws nothing)
    // The threads the file is read with (0: readThreads(), every core), and the size from which
    // it is read on more than one (smaller files cost more in threads than they give).
    int threads = 0;
    uint64_t threadedFrom = uint64_t(1) << 20;
};

class DxfModel {
public:
    // The scene: the 150-slot table read from path (failures in boxes and sceneError), then the
    // layer texture pass, which withTexturePass false skips (tools that read without a GL
    // context).
    explicit DxfModel(const char* path, bool withTexturePass = true);
    // An opened model: never shows a box and never sets sceneError; what went wrong is in
    // report (report.error when the file could not be read at all).
    explicit DxfModel(const OpenRequest& request);
    // An empty opened model, for a reader to fill: a stretch of a file read on a thread of its
    // own.
    DxfModel() : opened(true) {}
    ~DxfModel();  // deletes the textures of textured slots and the arrays' buffers, then releases
                  // face storage
    DxfModel(const DxfModel&) = delete;
    DxfModel& operator=(const DxfModel&) = delete;

    int slotCount() const { return static_cast<int>(layers.size()); }
    int findLayer(const char* name) const;  // NO_LAYER when none
    int claimLayer(const char* name);
    int unnamedLayer() const;

    // The texture pass over the named slots (layer names spell image files).
    void assignLayerTextures();
    // An opened model's pass: a layer whose name spells an image is textured from the model's
    // folder, else the data folder; failures become notes, never boxes.
    void assignOpenedLayerTextures(const std::string& modelFolder, const std::string& dataFolder);

    // Drawing (needs a current GL context): the scene in immediate mode, an opened model from its
    // arrays.
    void draw() const;
    void drawWire() const;
    void drawNormals() const;

    std::deque<Layer> layers;  // slots never move: a slot index or reference stays valid
    bool opened = false;
    ModelReport report;        // an opened model's account of its reading
    FaceArrays arrays;         // an opened model's faces as drawn, made after the texture pass
};
