// The scene's model and its reader: the reading sequence and the readers of lines, numbers and
// faces over the file's line source.
#include "model/scene_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/platform.h"
#include "state/flags.h"
#include "text/decimal_number.h"
#include "text/simd.h"
#include "text/usual_decimal.h"

namespace {

constexpr const char* PREMATURE_END = "Predcasny koniec suboru.";
constexpr int LINE_LIMIT = 99;
constexpr int FLOAT_LIMIT = 29;
constexpr int INTEGER_LIMIT = 9;

template <size_t N>
bool reads(const char* line, const char (&text)[N]) {
    return std::memcmp(line, text, N) == 0;  // the terminator included: exact equality
}

// The group codes between the twelve values of a face written in the usual order.
constexpr char EXPECTED_CODES[11][3] = {"20", "30", "11", "21", "31", "12",
                                        "22", "32", "13", "23", "33"};

// The length of the line end at text when it is a line feed or CR LF, otherwise 0.
size_t lineEndAt(const char* text) {
    if (text[0] == '\n') return 1;
    return text[0] == '\r' && text[1] == '\n' ? 2 : 0;
}

// The length of a code line written " 20" with its LF or CR LF at text, or 0 when it is not
// that line; one four-byte comparison for the usual LF line, as this runs eleven times a face.
size_t usualCodeLineLength(const char* text, const char (&code)[3]) {
    uint32_t word;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    uint32_t head = ' ' | uint32_t(uint8_t(code[0])) << 8 | uint32_t(uint8_t(code[1])) << 16;
    if (word == (head | uint32_t('\n') << 24)) return 4;
    if (word == (head | uint32_t('\r') << 24) && text[4] == '\n') return 5;
    return 0;
}

// The first line feed of the 32 bytes from p, or null.
const char* lineFeedNear(const char* p) {
#if PLEXARA_SSE2
    __m128i feed = _mm_set1_epi8('\n');
    unsigned low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), feed)));
    unsigned high = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), feed)));
    unsigned feeds = low | high << 16;
    return feeds ? p + std::countr_zero(feeds) : nullptr;
#else
    return static_cast<const char*>(std::memchr(p, '\n', 32));
#endif
}

}  // namespace

DxfModel::DxfModel(const char* path, bool withTexturePass) : layers(LAYER_COUNT) {
    bool texturePassDue = SceneReader(*this).read(path);
    if (texturePassDue && withTexturePass) assignLayerTextures();
}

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

bool SceneReader::read(const char* path) {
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
        while (scanned && !reads(current, "3DFACE") && !reads(current, "EOF"))
            scanned = takeUsualEntityStart() || readLine();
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

// The two lines that start a face as writers put them ("  0", "3DFACE"), which readLine would
// take one by one with the same result; declines (taking nothing) on anything else.
bool SceneReader::takeUsualEntityStart() {
    if (source.available() < 16) return false;
    const char* p = source.cursor();
    if (std::memcmp(p, "  0", 3) != 0) return false;
    size_t feed = lineEndAt(p + 3);
    if (feed == 0) return false;
    p += 3 + feed;
    if (std::memcmp(p, "3DFACE", 6) != 0) return false;
    feed = lineEndAt(p + 6);
    if (feed == 0) return false;
    std::memcpy(current, "3DFACE", 7);
    source.takeLinesTo(p + 6 + feed);
    return true;
}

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
    if (lastNamedSlot != NO_LAYER && model.layers[lastNamedSlot].textured &&
        std::memcmp(model.layers[lastNamedSlot].name, name, length + 1) == 0)
        return lastNamedSlot;
    int slot = model.findLayer(name);
    if (slot == NO_LAYER) slot = model.claimLayer(name);
    if (slot != NO_LAYER) lastNamedSlot = slot;
    return slot;
}

// The three lines before the coordinates as writers put them ("  8", a name of 1 to 31
// characters with no space, " 10") in one pass, leaving the line, the slot and the marker log
// exactly as slotForFace would. It declines, taking nothing, where slotForFace would do anything
// else: other forms, a name that reads "8" or "10" (a marker itself), no slot for the name (the
// message is slotForFace's), or a place an earlier face's search has logged (slotForFace jumps).
bool SceneReader::takeUsualFaceStart(int& slot) {
    constexpr size_t MOST = 5 + LAYER_NAME_LENGTH + 2 + 5;
    if (source.available() < MOST + 16) return false;
    int64_t start = source.offset();
    if (start >= knownMarkers.begin && start < knownMarkers.end) return false;
    const char* eight = source.cursor();
    if (std::memcmp(eight, "  8", 3) != 0) return false;
    size_t feed = lineEndAt(eight + 3);
    if (feed == 0) return false;
    const char* name = eight + 3 + feed;
    size_t length = 0;
    while (length <= LAYER_NAME_LENGTH && static_cast<unsigned char>(name[length]) > ' ') ++length;
    feed = lineEndAt(name + length);
    if (length == 0 || length > LAYER_NAME_LENGTH || feed == 0) return false;
    if ((length == 1 && name[0] == '8') || (length == 2 && name[0] == '1' && name[1] == '0'))
        return false;
    const char* ten = name + length + feed;
    int64_t afterName = start + (ten - eight);
    if (afterName >= knownMarkers.begin && afterName < knownMarkers.end) return false;
    if (std::memcmp(ten, " 10", 3) != 0) return false;
    size_t tenFeed = lineEndAt(ten + 3);
    if (tenFeed == 0) return false;
    char kept[LAYER_NAME_LENGTH + 1];
    std::memcpy(kept, name, length);
    kept[length] = '\0';
    slot = slotForName(kept, length);
    if (slot == NO_LAYER) return false;
    newMarkers.clear(start);
    logging = true;
    newMarkers.eights.push_back({start, static_cast<int32_t>(name - eight)});
    newMarkers.tens.push_back({afterName, static_cast<int32_t>(3 + tenFeed)});
    newMarkers.end = afterName + static_cast<int64_t>(3 + tenFeed);
    std::memcpy(current, "10", 3);
    source.takeLinesTo(ten + 3 + tenFeed);
    return true;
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
    if (!takeUsualValue(values[0]) && !readFloat(values[0])) return Corners::failed;
    for (const auto& code : EXPECTED_CODES) {
        if (!source.lastReadWhole()) return Corners::outOfOrder;
        if (!takeUsualCode(code)) {
            if (!readLine()) return Corners::failed;
            if (!source.lastReadWhole() || !reads(current, code)) return Corners::outOfOrder;
        }
        ++values;
        if (!takeUsualValue(*values) && !readFloat(*values)) return Corners::failed;
    }
    return source.lastReadWhole() ? Corners::read : Corners::outOfOrder;
}

// The 23 lines all in the form writers use (" 20" code lines, LF or CR LF, values of fewer than
// 29 characters) in one pass over the buffer; nothing is taken unless all of them are.
bool SceneReader::takeUsualCorners(float* values) {
    constexpr size_t MOST = 12 * (FLOAT_LIMIT + 1) + 11 * 5 + 32;
    if (source.available() < MOST) return false;
    const char* p = source.cursor();
    for (int i = 0;; ++i) {
        const char* feed = takeValueLine(p, values[i]);
        if (!feed) return false;
        p = feed + 1;
        if (i == 11) break;
        size_t codeLine = usualCodeLineLength(p, EXPECTED_CODES[i]);
        if (codeLine == 0) return false;
        p += codeLine;
    }
    std::memcpy(current, "33", 3);  // what the last code line leaves
    source.takeLinesTo(p);
    return true;
}

// The value of the line at p as readFloat reads it, when readFloat would take the line whole:
// the line feed that ends it, or null. The 32 bytes from p must be readable.
const char* SceneReader::takeValueLine(const char* p, float& value) {
    const char* feed = lineFeedNear(p);
    if (!feed) return nullptr;
    const char* end = feed > p && feed[-1] == '\r' ? feed - 1 : feed;
    if (end - p >= FLOAT_LIMIT) return nullptr;
    if (!parseUsualDecimal(p, end, value)) value = parseDecimalFloat(p, end);
    return feed;
}

// The shortcuts below take a line only where readFloat or readLine would take the same line
// whole with the same result; anything else is left, untouched, to those readers.
bool SceneReader::takeUsualValue(float& value) {
    if (source.available() < 32) return false;
    const char* feed = takeValueLine(source.cursor(), value);
    if (!feed) return false;
    source.takeLinesTo(feed + 1);
    return true;
}

// A code line as writers put it, the code right-aligned in three columns (" 20").
bool SceneReader::takeUsualCode(const char (&code)[3]) {
    if (source.available() < 8) return false;
    const char* raw = source.cursor();
    if (raw[0] != ' ' || raw[1] != code[0] || raw[2] != code[1]) return false;
    size_t feed = lineEndAt(raw + 3);
    if (feed == 0) return false;
    std::memcpy(current, code, sizeof code);
    source.takeLinesTo(raw + 3 + feed);
    return true;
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
        int axis = code / 10 - 1;
        int corner = code % 10;
        if (axis < 0 || axis > 2 || corner > 3) continue;
        face.vertices[corner][axis] = parseDecimalFloat(line);
        if (corner == 3) cornerFourGiven = true;
    }
    if (!cornerFourGiven) std::memcpy(face.vertices[3], face.vertices[2], sizeof face.vertices[3]);
    return true;
}
