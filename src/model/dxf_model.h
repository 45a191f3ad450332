// The layer table of a model and the reader that fills it from a DXF text file.
//
// Contract: the constructor reads the file in one pass through a fixed buffer and never holds it
// whole in memory; it is safe on any input (lines are read into fixed buffers of at most 99
// characters, every number is parsed within its line, names are cut to 31 characters, and the
// re-reading of faces written in an unusual group order is bounded so that no input makes the
// work grow faster than the file). Of the DXF format it takes only 3DFACE entities. Failures are
// reported in message boxes and in sceneError, which it never clears; the table keeps what was
// read before a failure. The file is closed exactly once before the constructor returns.
// Ownership: the model owns its 150 layers; each layer owns its face storage and, while
// `textured` is set after construction, its GL texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "model/face_arrays.h"
#include "model/model_report.h"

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
    bool addFace(const Face& face);
    // An opened model's face with its look.
    bool addFace(const Face& face, const FaceLook& look);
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
};

class DxfModel {
public:
    // The scene: withTexturePass false skips the layer texture pass (tools that read without a GL
    // context).
    explicit DxfModel(const char* path, bool withTexturePass = true);
    // An opened model: never shows a box and never sets sceneError; what went wrong is in
    // report (report.error when the file could not be read at all).
    explicit DxfModel(const OpenRequest& request);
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
    FILE* file = nullptr;
    char line[100] = {};
    size_t lineLength = 0;
    int32_t firstGroupCode = 0;

    // Reading steps; public so that tests and the fuzz harness can drive them.
    bool readLine();
    bool readInteger();
    bool readFloat(float& value);
    void readFace();

    // ---- The buffered text reader under the three line readers ---------------------------------
    static constexpr size_t BUFFER_SIZE = 1 << 18;
    char* buffer = nullptr;
    size_t bufferPos = 0;      // next unread byte
    size_t bufferEnd = 0;      // end of the bytes read into the buffer
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    bool fileDrained = false;  // the last fill reached the end of the file (or a read error)
    // A second window on the file, kept when reading jumps elsewhere, so that jumping back and
    // forth between two stretches (a face and the coordinates its search found far ahead) does
    // not read either again.
    struct Window {
        char* buffer = nullptr;
        size_t pos = 0;
        size_t end = 0;
        int64_t offset = 0;
        bool drained = false;
    };
    Window spare;
    int64_t filePosition = 0;  // where the next fread of `file` starts

    // Lines of a face whose steps to the coordinates were already read once, so that reading
    // again from a later face in the same stretch of the file jumps instead of re-reading it.
    struct Marker {
        int64_t start;   // file offset of the line piece
        int32_t length;  // its length in the file
    };
    struct MarkerLog {
        int64_t begin = 0;  // the stretch [begin, end) of which every "8" and "10" is listed
        int64_t end = 0;
        std::vector<Marker> eights;
        std::vector<Marker> tens;
        void clear(int64_t at);
    };
    MarkerLog knownMarkers;  // the stretch of an earlier face that was read again
    MarkerLog newMarkers;    // the current face's own reads
    bool logging = false;    // newMarkers still lists every read of the current face
    static constexpr size_t MARKER_LIMIT = 1 << 21;
    bool lastReadWhole = false;  // the last read ended at a line feed or at the end of the file
    int lastNamedSlot = NO_LAYER;  // the slot of the last layer name looked up

private:
    enum class Corners { read, outOfOrder, failed };

    int64_t offset() const { return bufferOffset + static_cast<int64_t>(bufferPos); }
    bool fill(size_t wanted);
    struct Piece {
        const char* text;  // in the buffer, valid until the next read; the line feed not included
        size_t length;
    };
    bool takePiece(int limit, Piece& piece);
    void keepLine(const Piece& piece);
    bool takeShortLine();
    bool skipRestOfLine();
    bool seek(int64_t target);
    void swapWindows();
    void readFailed();
    void closeFile();
    void stop(const char* text, const char* caption);

    bool readAndLog();
    bool jumpTo(const Marker& marker, const char* text);
    bool readUntilEightOrTen();
    bool readUntilTen();
    int slotForFace();
    int slotForName(const char* name, size_t length);
    bool takeUsualEntityStart();
    bool takeUsualFaceStart(int& slot);
    Corners readCornersInOrder(Face& face);
    bool takeUsualCorners(float* values);
    bool takeUsualValue(float& value);
    bool takeUsualCode(const char (&code)[3]);
    bool readEntityGroups(Face& face);
    bool takeWholeLine(char* text);
};
