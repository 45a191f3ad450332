// The DXF reader: the constructor's reading sequence and the readers of lines, numbers and
// faces, over a buffered reader of the file's text.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "text/decimal_number.h"
#include "model/dxf_model.h"
#include "text/simd.h"
#include "text/usual_decimal.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state/flags.h"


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

// The first marker at or after offset and before end, or null.
const DxfModel::Marker* firstFrom(const std::vector<DxfModel::Marker>& markers, int64_t offset,
                                  int64_t end) {
    auto found = std::lower_bound(markers.begin(), markers.end(), offset,
                                  [](const DxfModel::Marker& m, int64_t at) { return m.start < at; });
    if (found == markers.end() || found->start >= end) return nullptr;
    return &*found;
}

}  // namespace

void DxfModel::MarkerLog::clear(int64_t at) {
    begin = end = at;
    eights.clear();
    tens.clear();
}

DxfModel::DxfModel(const char* path, bool withTexturePass) : layers(LAYER_COUNT) {
    file = platform::openRegularFile(path);
    if (!file) {
        sceneError = true;
        return;
    }
    buffer = static_cast<char*>(std::malloc(BUFFER_SIZE));
    if (!buffer) {
        stop("Out of memory.", "ERROR");
        return;
    }
    if (!readInteger() || !readLine()) return;
    if (sceneError) {  // set before the reader started (the font failed)
        closeFile();
        return;
    }
    if (!reads(line, "SECTION") || firstGroupCode != 0) {
        stop("Chybny zaciatok suboru", "Chyba");
        return;
    }
    for (;;) {
        bool scanned = true;
        while (scanned && !reads(line, "3DFACE") && !reads(line, "EOF"))
            scanned = takeUsualEntityStart() || readLine();
        if (!scanned) break;  // the failed read has reported and closed
        if (reads(line, "EOF")) {
            closeFile();
            break;
        }
        readFace();
        if (sceneError) return;
    }
    if (withTexturePass) assignLayerTextures();
}

// ---- Buffered text ---------------------------------------------------------------------------

// Makes at least `wanted` bytes available unless the file ends first; false when none is left.
bool DxfModel::fill(size_t wanted) {
    size_t available = bufferEnd - bufferPos;
    if (available >= wanted || fileDrained || !file) return available > 0;
    std::memmove(buffer, buffer + bufferPos, available);
    bufferOffset += static_cast<int64_t>(bufferPos);
    bufferPos = 0;
    bufferEnd = available;
    int64_t next = bufferOffset + static_cast<int64_t>(bufferEnd);
    if (next != filePosition) {
        if (fseeko(file, static_cast<off_t>(next), SEEK_SET) != 0) {
            fileDrained = true;
            return available > 0;
        }
        filePosition = next;
    }
    size_t room = BUFFER_SIZE - bufferEnd;
    size_t got = std::fread(buffer + bufferEnd, 1, room, file);
    bufferEnd += got;
    filePosition += static_cast<int64_t>(got);
    if (got < room) fileDrained = true;  // end of file or read error: both end the text
    return bufferEnd > 0;
}

// Text-mode reading of one piece: up to and including the next line feed, at most `limit`
// characters, a carriage return right before a line feed dropped (so CR LF counts as one
// character). False when the file had no character left. Sets lastReadWhole.
bool DxfModel::takePiece(int limit, Piece& piece) {
    if (bufferEnd - bufferPos <= static_cast<size_t>(limit) && !fill(static_cast<size_t>(limit) + 1))
        return false;
    const char* raw = buffer + bufferPos;
    size_t available = bufferEnd - bufferPos;
    size_t window = std::min(available, static_cast<size_t>(limit) + 1);
    size_t at = 0;
    while (at < window && raw[at] != '\n') ++at;  // lines are short: a plain loop beats memchr
    if (at < window) {
        size_t kept = at > 0 && raw[at - 1] == '\r' ? at - 1 : at;
        if (kept < static_cast<size_t>(limit)) {
            piece = {raw, kept};
            bufferPos += at + 1;
            lastReadWhole = true;
            return true;
        }
    }
    size_t taken = std::min(available, static_cast<size_t>(limit));
    piece = {raw, taken};
    bufferPos += taken;
    lastReadWhole = bufferPos == bufferEnd && fileDrained;
    return true;
}

bool DxfModel::skipRestOfLine() {
    while (fill(1)) {
        const char* raw = buffer + bufferPos;
        size_t available = bufferEnd - bufferPos;
        const char* feed = static_cast<const char*>(std::memchr(raw, '\n', available));
        if (feed) {
            bufferPos += static_cast<size_t>(feed - raw) + 1;
            return true;
        }
        bufferPos = bufferEnd;
    }
    return false;
}

bool DxfModel::seek(int64_t target) {
    auto holds = [target](const char* data, int64_t offset, size_t end) {
        return data && target >= offset && target <= offset + static_cast<int64_t>(end);
    };
    if (!holds(buffer, bufferOffset, bufferEnd)) {
        swapWindows();
        if (!holds(buffer, bufferOffset, bufferEnd)) {
            if (!buffer) buffer = static_cast<char*>(std::malloc(BUFFER_SIZE));
            if (!buffer) return false;
            bufferOffset = target;
            bufferPos = bufferEnd = 0;
            fileDrained = false;  // fill finds the place in the file
            return true;
        }
    }
    bufferPos = static_cast<size_t>(target - bufferOffset);
    return true;
}

void DxfModel::swapWindows() {
    std::swap(buffer, spare.buffer);
    std::swap(bufferPos, spare.pos);
    std::swap(bufferEnd, spare.end);
    std::swap(bufferOffset, spare.offset);
    std::swap(fileDrained, spare.drained);
}

void DxfModel::closeFile() {
    if (file) std::fclose(file);
    file = nullptr;
}

void DxfModel::stop(const char* text, const char* caption) {
    platform::messageBox(text, caption, platform::Buttons::ok, platform::Icon::none,
                         platform::Owner::none);
    sceneError = true;
    closeFile();
}

void DxfModel::readFailed() { stop(PREMATURE_END, "Chyba"); }

// ---- The three line readers --------------------------------------------------------------------

// The two lines that start a face as writers put them ("  0", "3DFACE"), which readLine would
// take one by one with the same result; declines (taking nothing) on anything else.
bool DxfModel::takeUsualEntityStart() {
    if (bufferEnd - bufferPos < 16) return false;
    const char* p = buffer + bufferPos;
    if (std::memcmp(p, "  0", 3) != 0) return false;
    size_t feed = lineEndAt(p + 3);
    if (feed == 0) return false;
    p += 3 + feed;
    if (std::memcmp(p, "3DFACE", 6) != 0) return false;
    feed = lineEndAt(p + 6);
    if (feed == 0) return false;
    std::memcpy(line, "3DFACE", 7);
    lineLength = 6;
    bufferPos = static_cast<size_t>(p + 6 + feed - buffer);
    lastReadWhole = true;
    return true;
}

// Newlines and spaces removed; the line is compared as a C string, so it ends at a NUL.
void DxfModel::keepLine(const Piece& piece) {
    size_t kept = 0;
    for (size_t i = 0; i < piece.length; ++i) {
        char c = piece.text[i];
        if (c == '\0') break;
        if (c != '\n' && c != ' ') line[kept++] = c;
    }
    line[kept] = '\0';
    lineLength = kept;
}

bool DxfModel::readLine() {
    if (takeShortLine()) return true;
    Piece piece;
    if (!takePiece(LINE_LIMIT, piece)) {
        readFailed();
        return false;
    }
    keepLine(piece);
    return true;
}

// A line of fewer than 16 characters whose only spaces lead it, the way group codes and most
// names are written: takePiece and keepLine in one step, sixteen bytes at a time.
bool DxfModel::takeShortLine() {
#if PLEXARA_SSE2
    if (bufferEnd - bufferPos < 32) return false;  // the copy below reads up to 31 bytes
    const char* raw = buffer + bufferPos;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw));
    auto positions = [bytes](char c) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    unsigned feeds = positions('\n');
    if (feeds == 0) return false;
    unsigned at = static_cast<unsigned>(std::countr_zero(feeds));
    unsigned kept = at > 0 && raw[at - 1] == '\r' ? at - 1 : at;
    unsigned spaces = positions(' ');
    unsigned lead = static_cast<unsigned>(std::countr_zero(~spaces));  // never beyond kept
    unsigned rest = ((1u << kept) - 1) & ~((1u << lead) - 1);
    if ((spaces | positions('\0')) & rest) return false;
    std::memcpy(line, raw + lead, 16);
    lineLength = kept - lead;
    line[lineLength] = '\0';
    bufferPos += at + 1;
    lastReadWhole = true;
    return true;
#else
    return false;
#endif
}

bool DxfModel::readInteger() {
    Piece piece;
    if (!takePiece(INTEGER_LIMIT, piece)) {
        readFailed();
        return false;
    }
    firstGroupCode = parseDecimalInteger(piece.text, piece.text + piece.length);
    return true;
}

bool DxfModel::readFloat(float& value) {
    Piece piece;
    if (!takePiece(FLOAT_LIMIT, piece)) {
        value = 0.0f;
        readFailed();
        return false;
    }
    value = parseDecimalFloat(piece.text, piece.text + piece.length);
    return true;
}

// A whole line however long (its first 99 characters kept in text), for reading by groups.
bool DxfModel::takeWholeLine(char* text) {
    Piece piece;
    if (!takePiece(LINE_LIMIT, piece)) {
        readFailed();
        return false;
    }
    std::memcpy(text, piece.text, piece.length);
    text[piece.length] = '\0';
    if (!lastReadWhole) skipRestOfLine();
    return true;
}

// ---- Faces -----------------------------------------------------------------------------------

void DxfModel::readFace() {
    int64_t entityStart = offset();
    int slot;
    if (!takeUsualFaceStart(slot)) slot = slotForFace();
    if (slot == NO_LAYER) return;
    Face face = {};
    Corners corners = readCornersInOrder(face);
    if (corners == Corners::failed) return;
    if (corners == Corners::outOfOrder) {
        // Groups in another order: read the entity again, group by group.
        bool contiguous = logging;
        if (!seek(entityStart)) {
            readFailed();
            return;
        }
        face = Face{};
        if (!readEntityGroups(face)) return;
        // Faces that start before the end of what this face's search read would search the
        // same lines again; keep their markers so that they jump instead.
        if (contiguous && offset() < newMarkers.end) std::swap(knownMarkers, newMarkers);
    }
    computeNormal(face);
    if (!layers[slot].addFace(face)) stop("Out of memory.", "ERROR");
}

// Steps to the coordinates: the layer name (when there is one), its slot, then the "10".
int DxfModel::slotForFace() {
    newMarkers.clear(offset());
    logging = true;
    if (!readUntilEightOrTen()) return NO_LAYER;
    int slot;
    if (reads(line, "8")) {
        if (!readAndLog()) return NO_LAYER;
        char name[LAYER_NAME_LENGTH + 1];
        std::strncpy(name, line, LAYER_NAME_LENGTH);
        name[LAYER_NAME_LENGTH] = '\0';
        slot = slotForName(name, std::strlen(name));
    } else {
        slot = unnamedLayer();
    }
    if (slot == NO_LAYER) {
        stop("Nie je miesto pre dalsie levely", "ERROR");
        return NO_LAYER;
    }
    if (!reads(line, "10") && !readUntilTen()) return NO_LAYER;
    return slot;
}

// findLayer, then claimLayer, for a name of `length` (at most 31) characters. Faces mostly follow
// others of their layer, so the last slot is tried first: while reading, no two named slots
// share a name (a name is claimed only when findLayer finds none), so a match there is what
// findLayer would find. Stored names are cut to 31 too, so equal bytes up to the terminator are
// what strncmp calls equal.
int DxfModel::slotForName(const char* name, size_t length) {
    if (lastNamedSlot != NO_LAYER && layers[lastNamedSlot].textured &&
        std::memcmp(layers[lastNamedSlot].name, name, length + 1) == 0)
        return lastNamedSlot;
    int slot = findLayer(name);
    if (slot == NO_LAYER) slot = claimLayer(name);
    if (slot != NO_LAYER) lastNamedSlot = slot;
    return slot;
}

// The three lines before the coordinates as writers put them ("  8", a name of 1 to 31
// characters with no space, " 10") in one pass, leaving the line, the slot and the marker log
// exactly as slotForFace would. It declines, taking nothing, where slotForFace would do anything
// else: other forms, a name that reads "8" or "10" (a marker itself), no slot for the name (the
// message is slotForFace's), or a place an earlier face's search has logged (slotForFace jumps).
bool DxfModel::takeUsualFaceStart(int& slot) {
    constexpr size_t MOST = 5 + LAYER_NAME_LENGTH + 2 + 5;
    if (bufferEnd - bufferPos < MOST + 16) return false;
    int64_t start = offset();
    if (start >= knownMarkers.begin && start < knownMarkers.end) return false;
    const char* eight = buffer + bufferPos;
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
    std::memcpy(line, "10", 3);
    lineLength = 2;
    bufferPos += static_cast<size_t>(ten + 3 + tenFeed - eight);
    lastReadWhole = true;
    return true;
}

// readLine, noting where each line that reads "8" or "10" lies while the face's reads are
// contiguous.
bool DxfModel::readAndLog() {
    int64_t start = offset();
    if (!readLine()) return false;
    if (!logging) return true;
    bool eight = reads(line, "8");
    if (eight || reads(line, "10")) {
        std::vector<Marker>& list = eight ? newMarkers.eights : newMarkers.tens;
        if (newMarkers.eights.size() + newMarkers.tens.size() >= MARKER_LIMIT) {
            logging = false;  // the log stays valid up to here
            return true;
        }
        list.push_back({start, static_cast<int32_t>(offset() - start)});
    }
    newMarkers.end = offset();
    return true;
}

bool DxfModel::jumpTo(const Marker& marker, const char* text) {
    logging = false;
    if (!seek(marker.start + marker.length)) {
        readFailed();
        return false;
    }
    std::strcpy(line, text);
    lineLength = std::strlen(text);
    lastReadWhole = true;
    return true;
}

bool DxfModel::readUntilEightOrTen() {
    int64_t at = offset();
    if (at >= knownMarkers.begin && at < knownMarkers.end) {
        const Marker* eight = firstFrom(knownMarkers.eights, at, knownMarkers.end);
        const Marker* ten = firstFrom(knownMarkers.tens, at, knownMarkers.end);
        if (eight && (!ten || eight->start < ten->start)) return jumpTo(*eight, "8");
        if (ten) return jumpTo(*ten, "10");
    }
    for (;;) {
        if (!readAndLog()) return false;
        if (reads(line, "8") || reads(line, "10")) return true;
    }
}

bool DxfModel::readUntilTen() {
    int64_t at = offset();
    if (at >= knownMarkers.begin && at < knownMarkers.end) {
        const Marker* ten = firstFrom(knownMarkers.tens, at, knownMarkers.end);
        if (ten) return jumpTo(*ten, "10");
    }
    for (;;) {
        if (!readAndLog()) return false;
        if (reads(line, "10")) return true;
    }
}

// The 23 lines after the "10" in the usual order: each code line must read the expected code and
// every read must take its whole line, otherwise the face is read again by its groups.
DxfModel::Corners DxfModel::readCornersInOrder(Face& face) {
    float* values = &face.vertices[0][0];
    if (takeUsualCorners(values)) return Corners::read;
    if (!takeUsualValue(values[0]) && !readFloat(values[0])) return Corners::failed;
    for (const auto& code : EXPECTED_CODES) {
        if (!lastReadWhole) return Corners::outOfOrder;
        if (!takeUsualCode(code)) {
            if (!readLine()) return Corners::failed;
            if (!lastReadWhole || !reads(line, code)) return Corners::outOfOrder;
        }
        ++values;
        if (!takeUsualValue(*values) && !readFloat(*values)) return Corners::failed;
    }
    return lastReadWhole ? Corners::read : Corners::outOfOrder;
}

// The 23 lines all in the form writers use (" 20" code lines, values of the usual form, LF or
// CR LF) in one pass over the buffer; nothing is taken unless all of them are.
bool DxfModel::takeUsualCorners(float* values) {
    constexpr size_t MOST = 12 * (FLOAT_LIMIT + 1) + 11 * 5 + USUAL_DECIMAL_READABLE;
    if (bufferEnd - bufferPos < MOST) return false;
    const char* p = buffer + bufferPos;
    for (int i = 0;; ++i) {
        size_t taken = parseShortDecimalLine(p, buffer + bufferEnd, values[i]);
        if (taken == 0) {  // longer values, or no SSE2: the eight-byte reader
            size_t length = parseUsualDecimal(p, buffer + bufferEnd, values[i]);
            size_t feed = lineEndAt(p + length);
            if (length == 0 || length >= static_cast<size_t>(FLOAT_LIMIT) || feed == 0) return false;
            taken = length + feed;
        }
        p += taken;
        if (i == 11) break;
        size_t codeLine = usualCodeLineLength(p, EXPECTED_CODES[i]);
        if (codeLine == 0) return false;
        p += codeLine;
    }
    std::memcpy(line, "33", 3);  // what the last code line leaves
    lineLength = 2;
    bufferPos = static_cast<size_t>(p - buffer);
    lastReadWhole = true;
    return true;
}

// The shortcuts below take a line only where readFloat or readLine would take the same line
// whole with the same result; anything else is left, untouched, to those readers.
bool DxfModel::takeUsualValue(float& value) {
    if (bufferEnd - bufferPos < USUAL_DECIMAL_READABLE) return false;
    const char* raw = buffer + bufferPos;
    float parsed;
    size_t length = parseUsualDecimal(raw, buffer + bufferEnd, parsed);
    size_t feed = lineEndAt(raw + length);
    if (length == 0 || length >= static_cast<size_t>(FLOAT_LIMIT) || feed == 0) return false;
    value = parsed;
    bufferPos += length + feed;
    lastReadWhole = true;
    return true;
}

// A code line as writers put it, the code right-aligned in three columns (" 20").
bool DxfModel::takeUsualCode(const char (&code)[3]) {
    if (bufferEnd - bufferPos < 8) return false;
    const char* raw = buffer + bufferPos;
    if (raw[0] != ' ' || raw[1] != code[0] || raw[2] != code[1]) return false;
    size_t feed = lineEndAt(raw + 3);
    if (feed == 0) return false;
    std::memcpy(line, code, sizeof code);
    lineLength = 2;
    bufferPos += 3 + feed;
    lastReadWhole = true;
    return true;
}

// Group-code and value pairs, whole lines each, up to the next group code 0, which is left in
// `line` so that scanning goes on from it.
bool DxfModel::readEntityGroups(Face& face) {
    bool cornerFourGiven = false;
    char text[LINE_LIMIT + 2];
    for (;;) {
        if (!takeWholeLine(text)) return false;
        int32_t code = parseDecimalInteger(text);
        if (code == 0) {
            keepLine({text, std::strlen(text)});
            break;
        }
        if (!takeWholeLine(text)) return false;
        int axis = code / 10 - 1;
        int corner = code % 10;
        if (axis < 0 || axis > 2 || corner > 3) continue;
        face.vertices[corner][axis] = parseDecimalFloat(text);
        if (corner == 3) cornerFourGiven = true;
    }
    if (!cornerFourGiven) std::memcpy(face.vertices[3], face.vertices[2], sizeof face.vertices[3]);
    return true;
}
