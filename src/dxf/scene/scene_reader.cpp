// The scene's model and its reader: the reading sequence and the readers of lines, numbers and
// faces over the file's line source.
#include "dxf/scene/scene_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/page_toucher.h"
#include "dxf/group_codes.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state/flags.h"
#include "text/decimal_number.h"

namespace {

constexpr const char* PREMATURE_END = "Predcasny koniec suboru.";

template <size_t N>
bool reads(const char* line, const char (&text)[N]) {
    return std::memcmp(line, text, N) == 0;  // the terminator included: exact equality
}

}  // namespace

DxfModel::DxfModel(const char* path) : layers(LAYER_COUNT) { texturesDue = SceneReader(*this).read(path); }

void SceneReader::MarkerLog::clear(int64_t at) {
    begin = end = at;
    eights.clear();
    tens.clear();
}

// The first marker at or after offset and before end, or null.
const SceneReader::Marker* SceneReader::firstFrom(const std::vector<Marker>& markers, int64_t offset,
                                                  int64_t end) {
    auto found = std::lower_bound(markers.begin(), markers.end(), offset,
                                  [](const Marker& m, int64_t at) { return m.start < at; });
    if (found == markers.end() || found->start >= end) return nullptr;
    return &*found;
}

SceneReader::SceneReader(DxfModel& model) : model(model) {}

bool SceneReader::open(const char* path) {
    FILE* file = platform::openRegularFile(path);
    if (!file) {
        sceneError = true;
        return false;
    }
    if (!source.open(file)) {
        stop("Out of memory.", "ERROR");
        return false;
    }
    return true;
}

// The face arrays' pages are touched on a thread of their own while the file is read; the
// thread is joined, and the arrays left to themselves, before read() returns.
bool SceneReader::read(const char* path) {
    PageToucher toucher;
    if (toucher.start())
        for (Layer& layer : model.layers) layer.toucher = &toucher;
    bool texturePassDue = readFile(path);
    for (Layer& layer : model.layers) layer.toucher = nullptr;
    return texturePassDue;  // the toucher ends here, its last touch waited for
}

bool SceneReader::readFile(const char* path) {
    if (!open(path)) return false;
    if (!readInteger() || !readLine()) return false;
    if (sceneError) {  // set before the reader started (the font failed)
        source.close();
        return false;
    }
    if (!reads(current, "SECTION") || firstCode != 0) {
        stop("Chybny zaciatok suboru", "Chyba");
        return false;
    }
    for (;;) {
        bool scanned = true;
        while (scanned && !reads(current, "3DFACE") && !reads(current, "EOF")) {
            if (takeUsualFaces()) {
                if (sceneError) return false;  // no memory for a face
                continue;
            }
            scanned = takeUsualEntityStart() || readLine();
        }
        if (!scanned) return true;  // the failed read has reported and closed
        if (reads(current, "EOF")) {
            source.close();
            return true;
        }
        readFace();
        if (sceneError) return false;
    }
}

void SceneReader::stop(const char* message, const char* caption) {
    platform::messageBox(message, caption, platform::Buttons::ok, platform::Icon::none,
                         platform::Owner::none);
    sceneError = true;
    source.close();
}

void SceneReader::readFailed() { stop(PREMATURE_END, "Chyba"); }

// ---- The three line readers --------------------------------------------------------------------

// Newlines and spaces removed; the line is compared as a C string, so it ends at a NUL.
void SceneReader::keepLine(const LineSource::Piece& piece) {
    size_t kept = 0;
    for (size_t i = 0; i < piece.length; ++i) {
        char c = piece.text[i];
        if (c == '\0') break;
        if (c != '\n' && c != ' ') current[kept++] = c;
    }
    current[kept] = '\0';
}

bool SceneReader::readLine() {
    if (source.takeShortLine(current)) return true;
    LineSource::Piece piece;
    if (!source.takePiece(LINE_LIMIT, piece)) {
        readFailed();
        return false;
    }
    keepLine(piece);
    return true;
}

bool SceneReader::readInteger() {
    LineSource::Piece piece;
    if (!source.takePiece(INTEGER_LIMIT, piece)) {
        readFailed();
        return false;
    }
    firstCode = parseDecimalInteger(piece.text, piece.text + piece.length);
    return true;
}

bool SceneReader::readFloat(float& value) {
    LineSource::Piece piece;
    if (!source.takePiece(FLOAT_LIMIT, piece)) {
        value = 0.0f;
        readFailed();
        return false;
    }
    value = parseDecimalFloat(piece.text, piece.text + piece.length);
    return true;
}

// A whole line however long (its first 99 characters kept in line), for reading by groups.
bool SceneReader::takeWholeLine(char* line) {
    LineSource::Piece piece;
    if (!source.takePiece(LINE_LIMIT, piece)) {
        readFailed();
        return false;
    }
    std::memcpy(line, piece.text, piece.length);
    line[piece.length] = '\0';
    if (!source.lastReadWhole()) source.skipRestOfLine();
    return true;
}

// ---- Faces -----------------------------------------------------------------------------------

void SceneReader::readFace() {
    int64_t entityStart = source.offset();
    int slot;
    if (!takeUsualFaceStart(slot)) slot = slotForFace();
    if (slot == NO_LAYER) return;
    Face face = {};
    Corners corners = readCornersInOrder(face);
    if (corners == Corners::failed) return;
    if (corners == Corners::outOfOrder) {
        // Groups in another order: read the entity again, group by group.
        bool contiguous = logging;
        if (!source.seek(entityStart)) {
            readFailed();
            return;
        }
        face = Face{};
        if (!readEntityGroups(face)) return;
        // Faces that start before the end of what this face's search read would search the
        // same lines again; keep their markers so that they jump instead.
        if (contiguous && source.offset() < newMarkers.end) std::swap(knownMarkers, newMarkers);
    }
    computeNormal(face);
    if (!model.layers[slot].addFace(face)) stop("Out of memory.", "ERROR");
}

// Steps to the coordinates: the layer name (when there is one), its slot, then the "10".
int SceneReader::slotForFace() {
    newMarkers.clear(source.offset());
    logging = true;
    if (!readUntilEightOrTen()) return NO_LAYER;
    int slot;
    if (reads(current, "8")) {
        if (!readAndLog()) return NO_LAYER;
        char name[LAYER_NAME_LENGTH + 1];
        std::strncpy(name, current, LAYER_NAME_LENGTH);
        name[LAYER_NAME_LENGTH] = '\0';
        slot = slotForName(name, std::strlen(name));
    } else {
        slot = model.unnamedLayer();
    }
    if (slot == NO_LAYER) {
        stop("Nie je miesto pre dalsie levely", "ERROR");
        return NO_LAYER;
    }
    if (!reads(current, "10") && !readUntilTen()) return NO_LAYER;
    return slot;
}

// findLayer, then claimLayer, for a name of `length` (at most 31) characters. Faces mostly follow
// others of their layer, so the last slot is tried first: while reading, no two named slots
// share a name (a name is claimed only when findLayer finds none), so a match there is what
// findLayer would find. Stored names are cut to 31 too, so equal bytes up to the terminator are
// what strncmp calls equal.
int SceneReader::slotForName(const char* name, size_t length) {
    if (lastNamedSlot != NO_LAYER && model.layers[lastNamedSlot].named &&
        std::memcmp(model.layers[lastNamedSlot].name, name, length + 1) == 0)
        return lastNamedSlot;
    int slot = model.findLayer(name);
    if (slot == NO_LAYER) slot = model.claimLayer(name);
    if (slot != NO_LAYER) {
        lastNamedSlot = slot;
        lastNamedLayer = &model.layers[slot];
    }
    return slot;
}

// readLine, noting where each line that reads "8" or "10" lies while the face's reads are
// contiguous.
bool SceneReader::readAndLog() {
    int64_t start = source.offset();
    if (!readLine()) return false;
    if (!logging) return true;
    bool eight = reads(current, "8");
    if (eight || reads(current, "10")) {
        std::vector<Marker>& list = eight ? newMarkers.eights : newMarkers.tens;
        if (newMarkers.eights.size() + newMarkers.tens.size() >= MARKER_LIMIT) {
            logging = false;  // the log stays valid up to here
            return true;
        }
        list.push_back({start, static_cast<int32_t>(source.offset() - start)});
    }
    newMarkers.end = source.offset();
    return true;
}

bool SceneReader::jumpTo(const Marker& marker, const char* line) {
    logging = false;
    if (!source.seek(marker.start + marker.length)) {
        readFailed();
        return false;
    }
    std::strcpy(current, line);
    return true;
}

bool SceneReader::readUntilEightOrTen() {
    int64_t at = source.offset();
    if (at >= knownMarkers.begin && at < knownMarkers.end) {
        const Marker* eight = firstFrom(knownMarkers.eights, at, knownMarkers.end);
        const Marker* ten = firstFrom(knownMarkers.tens, at, knownMarkers.end);
        if (eight && (!ten || eight->start < ten->start)) return jumpTo(*eight, "8");
        if (ten) return jumpTo(*ten, "10");
    }
    for (;;) {
        if (!readAndLog()) return false;
        if (reads(current, "8") || reads(current, "10")) return true;
    }
}

bool SceneReader::readUntilTen() {
    int64_t at = source.offset();
    if (at >= knownMarkers.begin && at < knownMarkers.end) {
        const Marker* ten = firstFrom(knownMarkers.tens, at, knownMarkers.end);
        if (ten) return jumpTo(*ten, "10");
    }
    for (;;) {
        if (!readAndLog()) return false;
        if (reads(current, "10")) return true;
    }
}

// The 23 lines after the "10" in the usual order: each code line must read the expected code and
// every read must take its whole line, otherwise the face is read again by its groups.
SceneReader::Corners SceneReader::readCornersInOrder(Face& face) {
    float* values = &face.vertices[0][0];
    if (takeUsualCorners(values)) return Corners::read;
    if (!readFloat(values[0])) return Corners::failed;
    for (const auto& code : USUAL_CORNER_CODES.text) {
        if (!source.lastReadWhole()) return Corners::outOfOrder;
        if (!readLine()) return Corners::failed;
        if (!source.lastReadWhole() || !reads(current, code)) return Corners::outOfOrder;
        ++values;
        if (!readFloat(*values)) return Corners::failed;
    }
    return source.lastReadWhole() ? Corners::read : Corners::outOfOrder;
}

// Group-code and value pairs, whole lines each, up to the next group code 0, which is left in
// the current line so that scanning goes on from it.
bool SceneReader::readEntityGroups(Face& face) {
    bool cornerFourGiven = false;
    char line[LINE_LIMIT + 2];
    for (;;) {
        if (!takeWholeLine(line)) return false;
        int32_t code = parseDecimalInteger(line);
        if (code == 0) {
            keepLine({line, std::strlen(line)});
            break;
        }
        if (!takeWholeLine(line)) return false;
        int slot = cornerValue(code);
        if (slot < 0) continue;
        face.vertices[slot / 3][slot % 3] = parseDecimalFloat(line);
        if (slot >= CORNER_FOUR) cornerFourGiven = true;
    }
    if (!cornerFourGiven) std::memcpy(face.vertices[3], face.vertices[2], sizeof face.vertices[3]);
    return true;
}
