// The no-argument scene's reader: fills a model's 150-slot layer table from a DXF text file,
// line by line, taking only 3DFACE entities.
//
// Contract: reads the file in one pass through a LineSource and never holds it whole in memory;
// safe on any input (lines are read into fixed buffers of at most 99 characters, every number is
// parsed within its line, names are cut to 31 characters, and the re-reading of faces written in
// an unusual group order is bounded so that no input makes the work grow faster than the file).
// Failures are shown in message boxes and set sceneError, which it never clears; the table keeps
// what was read before a failure. The file is closed exactly once, before read() returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/dxf_model.h"
#include "dxf/scene/line_source.h"

class LineEnds;  // usual_faces.cpp

class SceneReader {
public:
    explicit SceneReader(DxfModel& model);
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // The whole reading sequence. True when the layer texture pass is due: at the end of the data,
    // and when the file ends while scanning for the next entity.
    bool read(const char* path);

    // Only opens the file (false, with sceneError set and no box, when it cannot be), so that
    // the reading steps below can be driven one by one.
    bool open(const char* path);
    bool fileOpen() const { return source.isOpen(); }

    // The reading steps. A failed read shows the premature-end box, sets sceneError and closes
    // the file.
    bool readLine();              // into line(): at most 99 characters, newlines and spaces removed
    bool readInteger();           // at most 9 characters, into firstGroupCode()
    bool readFloat(float& value); // at most 29 characters; line() unchanged
    void readFace();              // entered with line() reading "3DFACE"; failure through sceneError

    const char* line() const { return current; }
    int32_t firstGroupCode() const { return firstCode; }

private:
    enum class Corners { read, outOfOrder, failed };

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
    static constexpr size_t MARKER_LIMIT = 1 << 21;

    static const Marker* firstFrom(const std::vector<Marker>& markers, int64_t offset, int64_t end);

    bool readFile(const char* path);
    void keepLine(const LineSource::Piece& piece);
    void readFailed();
    void stop(const char* message, const char* caption);

    bool readAndLog();
    bool jumpTo(const Marker& marker, const char* line);
    bool readUntilEightOrTen();
    bool readUntilTen();
    int slotForFace();
    int slotForName(const char* name, size_t length);
    Corners readCornersInOrder(Face& face);
    bool readEntityGroups(Face& face);

    // The one-pass paths of usual_faces.cpp.
    bool roomForUsualLines();
    bool inKnownStretch(const char* p) const {  // the stretch is empty unless a search ran far
        int64_t at = source.offsetOf(p);
        return at >= knownMarkers.begin && at < knownMarkers.end;
    }
    int slotForUsualName(const char* name, size_t length);
    bool takeUsualFaces();
    template <bool RETURNS>
    bool takeUsualFace(const LineEnds& lines, size_t first);
    void rememberFace(const LineEnds& lines, size_t first, const char* eight, const char* ten);
    template <bool RETURNS>
    bool takeFaceLikeTheLast();
    bool takeUsualEntityStart();
    bool takeUsualFaceStart(int& slot);
    bool takeUsualCorners(float* values);
    bool takeWholeLine(char* line);

    DxfModel& model;
    LineSource source;
    char current[100] = {};  // the current line, as the last readLine left it
    int32_t firstCode = 0;
    MarkerLog knownMarkers;  // the stretch of an earlier face that was read again
    MarkerLog newMarkers;    // the current face's own reads
    bool logging = false;    // newMarkers still lists every read of the current face
    int lastNamedSlot = NO_LAYER;  // the slot of the last layer name looked up
    Layer* lastNamedLayer = nullptr;  // and that slot
    // The last face the one-pass path checked line by line, as far as the next face may be the
    // same bytes: its lines "0" to "10" when they took at most 32 bytes, and its eleven code lines
    // between the values when each took at most 8 with its line end. A face whose lines "0" to
    // "10" are those bytes needs no checks of them, and its layer is the same slot while that is
    // still the last one named; one whose code lines are those bytes too needs no line ends found.
    struct UsualFace {
        char header[32] = {};
        size_t headerLength = 0;  // 0: none held
        const Layer* layer = nullptr;
        size_t eightAt = 0;  // where the "8" and "10" lines start in the header
        size_t tenAt = 0;
        bool returns = false;  // its lines end in CR LF
        bool codesHeld = false;
        uint64_t codes[11] = {};  // the bytes of each code line with its line end, from the first
        uint64_t codeMasks[11] = {};  // which of eight bytes those are
        uint8_t codeLengths[11] = {};
    };
    UsualFace lastFace;
};
