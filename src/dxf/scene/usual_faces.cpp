// The scene reader's one-pass paths: faces written the way writers write them, with group codes
// bare ("0", "8", "10") or padded ("  0", "  8", " 10"), LF or CR LF, taken straight from the
// buffer. Where the lines of a stretch end is found first, for all of them at once; the lines
// are then checked and read by their ends with no search. Each path takes a line only where the
// line readers would take the same line whole with the same result, and otherwise declines,
// taking nothing.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "dxf/group_codes.h"
#include "dxf/scene/scene_reader.h"
#include "state/flags.h"
#include "text/decimal_number.h"
#include "text/simd.h"
#include "text/usual_decimal.h"

namespace {

// A usual face has 28 lines in about 200 bytes, never more than about 550: the stretch whose
// line ends are found at once for one, and what the buffer is refilled to hold when it can.
constexpr size_t FACE_ROOM = 640;
constexpr size_t FACE_LINES = 28;     // "0", "3DFACE", "8", the name, "10", then 23
constexpr size_t START_LINES = 3;     // "8", the name, "10"
constexpr size_t CORNER_LINES = 23;   // twelve values and the eleven codes between them

// For each set of line feeds among eight bytes (a bit each): where they are, in order, as 16-bit
// places (the rest of the eight are 0), and how many there are.
struct EightPlaces {
    alignas(16) uint16_t places[256][8];
    uint8_t counts[256];
};

constexpr EightPlaces eightPlaces() {
    EightPlaces table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        uint8_t count = 0;
        for (uint16_t at = 0; at < 8; ++at)
            if (bits & (1u << at)) table.places[bits][count++] = at;
        table.counts[bits] = count;
    }
    return table;
}

constexpr EightPlaces EIGHT_PLACES = eightPlaces();

}  // namespace

// Where the lines of a stretch of the buffer end: its line feeds, in order.
class LineEnds {
public:
    // The stretch [from, from + length), length at most FACE_ROOM; the 32 bytes after it are
    // readable (the buffer's room). Thirty-two bytes a step: their line feeds are compared sixteen
    // at once, and the places of each eight's come from a table, so that no step branches on
    // them.
    void find(const char* from, size_t length) {
        start = from;
        size_t found = 0;
#if PLEXARA_SSE2
        __m128i feed = _mm_set1_epi8('\n');
        __m128i base = _mm_setzero_si128(), eight = _mm_set1_epi16(8);
        auto place = [&](unsigned bits) {
            __m128i placed = _mm_load_si128(reinterpret_cast<const __m128i*>(EIGHT_PLACES.places[bits]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + found), _mm_add_epi16(placed, base));
            found += EIGHT_PLACES.counts[bits];
            base = _mm_add_epi16(base, eight);
        };
        auto feedsAt = [&](size_t step) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + step));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        };
        for (size_t step = 0; step < length; step += 32) {
            uint32_t bits = feedsAt(step) | feedsAt(step + 16) << 16;
            if (length - step < 32) bits &= (uint32_t(1) << (length - step)) - 1;
            place(bits & 0xFF);
            place(bits >> 8 & 0xFF);
            place(bits >> 16 & 0xFF);
            place(bits >> 24);
        }
#else
        for (size_t i = 0; i < length; ++i)
            if (from[i] == '\n') at[found++] = static_cast<uint16_t>(i);
#endif
        count = found;
    }

    size_t size() const { return count; }
    const char* feed(size_t line) const { return start + at[line]; }
    // The first byte of a line after the first.
    const char* begin(size_t line) const { return start + at[line - 1] + 1; }

private:
    const char* start = nullptr;
    size_t count = 0;
    uint16_t at[FACE_ROOM + 8];  // room for the eight places written after the last
};

namespace {

// A group code line of the usual forms, the code after any spaces, as the eight bytes that end
// such a line of eight characters.
struct CodeLine {
    uint64_t bytes;
    size_t codeLength;
};

constexpr CodeLine codeLine(const char* code) {
    size_t length = 0;
    while (code[length] != '\0') ++length;
    uint64_t bytes = 0;
    for (size_t i = 0; i < 8; ++i) {
        char c = i < 8 - length ? ' ' : code[i - (8 - length)];
        bytes |= uint64_t(static_cast<uint8_t>(c)) << (8 * i);
    }
    return {bytes, length};
}

constexpr CodeLine ZERO_LINE = codeLine("0");
constexpr CodeLine FACE_LINE = codeLine("3DFACE");
constexpr CodeLine EIGHT_LINE = codeLine("8");
constexpr CodeLine TEN_LINE = codeLine("10");
constexpr auto CORNER_CODES = [] {
    std::array<CodeLine, CORNER_CODES_AFTER_FIRST> lines{};
    for (int i = 0; i < CORNER_CODES_AFTER_FIRST; ++i) lines[i] = codeLine(USUAL_CORNER_CODES.text[i]);
    return lines;
}();

// The last `length` bytes of eight, for lengths 0 to 8.
constexpr uint64_t LAST_BYTES[9] = {0,
                                    0xFF00000000000000,
                                    0xFFFF000000000000,
                                    0xFFFFFF0000000000,
                                    0xFFFFFFFF00000000,
                                    0xFFFFFFFFFF000000,
                                    0xFFFFFFFFFFFF0000,
                                    0xFFFFFFFFFFFFFF00,
                                    0xFFFFFFFFFFFFFFFF};

// Where the text of the line [begin, feed] ends: a carriage return before the feed is dropped.
const char* textEnd(const char* begin, const char* feed) {
    return feed - (feed > begin && feed[-1] == '\r');
}

// The same for a line that follows a line feed (an empty line's feed[-1] is that feed). Most files
// end every line one way, so the paths come in two kinds: where lines end in CR LF (RETURNS) and
// where they end in LF. In the second a carriage return is text, which only ever makes a path
// decline (no code line, plain name or usual value holds one) or leaves a value that strtod's
// reading stops at anyway.
template <bool RETURNS>
const char* textEndAfterFeed(const char* feed) {
    if constexpr (RETURNS) return feed - (feed[-1] == '\r');
    return feed;
}

// The line text [begin, end) reads as `line` would after readLine: spaces, then the text, at
// most eight characters. The eight bytes before end are readable (the buffer's room).
[[gnu::always_inline]] inline bool isCodeLine(const char* begin, const char* end, const CodeLine& line) {
    size_t length = static_cast<size_t>(end - begin);
    if (length - line.codeLength > 8 - line.codeLength) return false;  // codeLength to 8
    uint64_t bytes;
    std::memcpy(&bytes, end - 8, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return ((bytes ^ line.bytes) & LAST_BYTES[length]) == 0;
}

bool endsInReturn(const char* feed) { return feed[-1] == '\r'; }

// The eight bytes at p (readable), the first of them in the lowest byte.
uint64_t readBytes(const char* p) {
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The first line feed of the 32 bytes from p (readable), or null; a value line ends within 30.
const char* lineFeedNear(const char* p) {
#if PLEXARA_SSE2
    __m128i feed = _mm_set1_epi8('\n');
    auto feeds = [feed](const char* q) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), feed)));
    };
    unsigned found = feeds(p);
    if (found == 0) found = feeds(p + 16) << 16;  // a value of 15 characters or more
    return found ? p + std::countr_zero(found) : nullptr;
#else
    return static_cast<const char*>(std::memchr(p, '\n', 32));
#endif
}

// The line at p, its line feed among the `limit` bytes from p, which are readable: the end of
// its text (without a carriage return), or null. A short plain search, for the two lines a scan
// looks at before it finds the line ends of a whole stretch.
const char* lineAt(const char* p, size_t limit, const char*& feed) {
    const char* found = static_cast<const char*>(std::memchr(p, '\n', limit));
    if (!found) return nullptr;
    feed = found;
    return textEnd(p, found);
}

// "0" then "3DFACE" at p, the lines that start a face, before stop: the end of the two lines,
// or null.
const char* usualEntityStart(const char* p, const char* stop) {
    constexpr size_t LONGEST = 10;  // eight characters, CR, LF
    if (p == stop || (*p != '0' && *p != ' ')) return nullptr;  // most other lines end here
    const char* feed;
    const char* end = lineAt(p, std::min<size_t>(static_cast<size_t>(stop - p), LONGEST), feed);
    if (!end || !isCodeLine(p, end, ZERO_LINE)) return nullptr;
    p = feed + 1;
    end = lineAt(p, std::min<size_t>(static_cast<size_t>(stop - p), LONGEST), feed);
    return end && isCodeLine(p, end, FACE_LINE) ? feed + 1 : nullptr;
}

// A layer name readLine keeps as it is: 1 to 31 characters, none of them a space, a control
// character or a NUL, and not a marker itself ("8" or "10"). The 32 bytes from begin are
// readable.
[[gnu::always_inline]] inline bool isPlainName(const char* begin, const char* end) {
    size_t length = static_cast<size_t>(end - begin);
    if (length - 1 >= static_cast<size_t>(LAYER_NAME_LENGTH)) return false;
#if PLEXARA_SSE2
    auto printable = [](const char* p) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8('!')), bytes);
        return static_cast<uint32_t>(static_cast<uint16_t>(_mm_movemask_epi8(above)));
    };
    uint32_t plain = printable(begin) | printable(begin + 16) << 16;
    uint32_t wanted = (uint32_t(1) << length) - 1;
    if ((plain & wanted) != wanted) return false;
#else
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(begin[i]) <= ' ') return false;
#endif
    if (length == 1 && begin[0] == '8') return false;
    return !(length == 2 && begin[0] == '1' && begin[1] == '0');
}

// The lines "8", the name and "10" from line `first` of lines, which begins at p.
struct FaceStart {
    const char* eight;
    const char* name;
    size_t nameLength;
    const char* ten;
    const char* end;  // after the "10" line
};

template <bool RETURNS>
[[gnu::always_inline]] inline bool matchFaceStart(const LineEnds& lines, size_t first, const char* p,
                                                  FaceStart& start) {
    if (!isCodeLine(p, textEnd(p, lines.feed(first)), EIGHT_LINE)) return false;
    start.eight = p;
    start.name = lines.begin(first + 1);
    const char* nameEnd = textEndAfterFeed<RETURNS>(lines.feed(first + 1));
    if (!isPlainName(start.name, nameEnd)) return false;
    start.nameLength = static_cast<size_t>(nameEnd - start.name);
    start.ten = lines.begin(first + 2);
    if (!isCodeLine(start.ten, textEndAfterFeed<RETURNS>(lines.feed(first + 2)), TEN_LINE)) return false;
    start.end = lines.feed(first + 2) + 1;
    return true;
}

// The 23 lines after the "10" from line `first` of lines, which begins at p: each value as
// readFloat reads it (a line of fewer than 29 characters, which readFloat takes whole), the code
// lines as readLine reads them. False when any line is otherwise.
template <bool RETURNS>
[[gnu::always_inline]] inline bool matchCorners(const LineEnds& lines, size_t first, const char* p,
                                                float* values) {
#pragma GCC unroll 12
    for (size_t i = 0; i < 12; ++i) {
        size_t line = first + 2 * i;
        const char* begin = i == 0 ? p : lines.begin(line);
        const char* end = i == 0 ? textEnd(p, lines.feed(line)) : textEndAfterFeed<RETURNS>(lines.feed(line));
        if (!parseUsualDecimal(begin, end, values[i])) [[unlikely]] {
            if (end - begin >= FLOAT_LIMIT) return false;
            values[i] = parseDecimalFloat(begin, end);
        }
        if (i == 11) break;
        const char* code = lines.begin(line + 1);
        if (!isCodeLine(code, textEndAfterFeed<RETURNS>(lines.feed(line + 1)), CORNER_CODES[i])) return false;
    }
    return true;
}

}  // namespace

bool SceneReader::roomForUsualLines() {
    if (source.available() < FACE_ROOM) source.fill(FACE_ROOM);
    return source.available() > 0;
}

namespace {

// The first `length` (0 to 32) of 32 bytes: 32 bytes loaded from FIRST + 32 - length.
alignas(64) constexpr int8_t FIRST[64] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The first `length` (at most 32) bytes at text equal those of `held` and, where `padded`, the
// rest of held's 32 bytes are NUL; the 32 bytes at text are readable.
[[gnu::always_inline]] inline bool sameFirstBytes(const char* held, const char* text, size_t length, bool padded) {
#if PLEXARA_SSE2
    auto half = [&](size_t at) {
        __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FIRST + 32 - length + at));
        __m128i read = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(held + at));
        if (!padded) was = _mm_and_si128(was, kept);
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(read, kept), was)));
    };
    return (half(0) & half(16)) == 0xFFFF;
#else
    if (std::memcmp(held, text, length) != 0) return false;
    for (size_t i = length; padded && i < 32; ++i)
        if (held[i] != '\0') return false;
    return true;
#endif
}

// The name [name, name + length) is the stored name (strncpy's, NUL-padded to 32 bytes): what
// slotForName's comparison of length + 1 bytes says, in one step.
bool isStoredName(const char (&stored)[LAYER_NAME_LENGTH + 1], const char* name, size_t length) {
    return sameFirstBytes(stored, name, length, true);
}

// The lines at p are those held, byte for byte.
[[gnu::always_inline]] inline bool isStoredHeader(const char (&held)[32], const char* p, size_t length) {
    return sameFirstBytes(held, p, length, false);
}

}  // namespace

int SceneReader::slotForUsualName(const char* name, size_t length) {
    // Faces mostly follow others of their layer: slotForName's first try, without a copy.
    if (lastNamedLayer && lastNamedLayer->named && isStoredName(lastNamedLayer->name, name, length))
        return lastNamedSlot;
    char kept[LAYER_NAME_LENGTH + 1];
    std::memcpy(kept, name, sizeof kept);  // readable, and a fixed size copies in two moves
    kept[length] = '\0';
    return slotForName(kept, length);
}

bool SceneReader::takeUsualFaces() {
    bool taken = false;
    LineEnds lines;
    for (;;) {
        if (!roomForUsualLines()) return taken;
        bool alike = source.available() >= FACE_ROOM &&
                     (lastFace.returns ? takeFaceLikeTheLast<true>() : takeFaceLikeTheLast<false>());
        if (!alike) {
            // Checked line by line, by the ends of the lines of one face's stretch.
            if (!usualEntityStart(source.cursor(), source.end())) return taken;
            lines.find(source.cursor(), std::min(source.available(), FACE_ROOM));
            if (lines.size() < FACE_LINES) return taken;
            bool returns = endsInReturn(lines.feed(0));
            if (!(returns ? takeUsualFace<true>(lines, 0) : takeUsualFace<false>(lines, 0))) return taken;
        }
        taken = true;
        if (sceneError) return true;
    }
}

// Lines first to first + 27: "0", "3DFACE", the face's start and its corners, stored as readFace
// would store them.
template <bool RETURNS>
bool SceneReader::takeUsualFace(const LineEnds& lines, size_t first) {
    const char* p = source.cursor();
    const char* coordinates = lines.feed(first + 4) + 1;  // after the "10" line
    size_t headerLength = static_cast<size_t>(coordinates - p);
    FaceStart start{};
    bool known = headerLength == lastFace.headerLength && lastNamedLayer == lastFace.layer &&
                 isStoredHeader(lastFace.header, p, headerLength);
    if (known) {
        start.eight = p + lastFace.eightAt;
        start.ten = p + lastFace.tenAt;
        start.end = coordinates;
    } else {
        if (!isCodeLine(p, textEnd(p, lines.feed(first)), ZERO_LINE)) return false;
        const char* word = lines.begin(first + 1);
        if (!isCodeLine(word, textEndAfterFeed<RETURNS>(lines.feed(first + 1)), FACE_LINE)) return false;
        if (!matchFaceStart<RETURNS>(lines, first + 2, lines.begin(first + 2), start)) return false;
    }
    Face face;
    if (!matchCorners<RETURNS>(lines, first + 5, start.end, &face.vertices[0][0])) return false;
    // Where an earlier face's search has logged the lines, readFace would jump: leave it to it.
    if (inKnownStretch(start.eight) || inKnownStretch(start.ten)) return false;
    if (!known && slotForUsualName(start.name, start.nameLength) == NO_LAYER) return false;  // slotForFace's box
    rememberFace(lines, first, start.eight, start.ten);
    computeNormal(face);
    std::memcpy(current, "33", 3);  // what the last code line leaves
    source.takeLinesTo(lines.feed(first + FACE_LINES - 1) + 1);
    // The slot is the last one named (slotForUsualName leaves it there, a known header needs it).
    if (!lastNamedLayer->addFace(face)) stop("Out of memory.", "ERROR");
    return true;
}

void SceneReader::rememberFace(const LineEnds& lines, size_t first, const char* eight, const char* ten) {
    const char* p = source.cursor();
    size_t length = static_cast<size_t>(lines.feed(first + 4) + 1 - p);
    lastFace.headerLength = 0;
    lastFace.codesHeld = false;
    if (length > sizeof lastFace.header) return;
    std::memcpy(lastFace.header, p, sizeof lastFace.header);  // readable, a fixed size
    lastFace.headerLength = length;
    lastFace.layer = lastNamedLayer;
    lastFace.eightAt = static_cast<size_t>(eight - p);
    lastFace.tenAt = static_cast<size_t>(ten - p);
    lastFace.returns = endsInReturn(lines.feed(first));
    for (size_t i = 0; i < 11; ++i) {
        size_t line = first + 6 + 2 * i;
        const char* code = lines.begin(line);
        size_t codeLength = static_cast<size_t>(lines.feed(line) + 1 - code);
        if (codeLength > 8) return;
        lastFace.codeMasks[i] = codeLength == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * codeLength)) - 1;
        lastFace.codes[i] = readBytes(code) & lastFace.codeMasks[i];
        lastFace.codeLengths[i] = static_cast<uint8_t>(codeLength);
    }
    lastFace.codesHeld = true;
}

// A face written like the last one checked: the same lines "0" to "10" and the same code lines
// between values of fewer than 29 characters each, which are read as matchCorners reads them.
// The room around the face is in the buffer (available() is at least FACE_ROOM).
template <bool RETURNS>
bool SceneReader::takeFaceLikeTheLast() {
    const char* p = source.cursor();
    if (!lastFace.codesHeld || lastNamedLayer != lastFace.layer ||
        !isStoredHeader(lastFace.header, p, lastFace.headerLength))
        return false;
    const char* q = p + lastFace.headerLength;
    Face face;
    float* values = &face.vertices[0][0];
#pragma GCC unroll 12
    for (size_t i = 0; i < 12; ++i) {
        const char* feed = lineFeedNear(q);
        if (!feed) return false;
        const char* end = textEndAfterFeed<RETURNS>(feed);
        if (!parseUsualDecimal(q, end, values[i])) [[unlikely]] {
            if (end - q >= FLOAT_LIMIT) return false;
            values[i] = parseDecimalFloat(q, end);
        }
        q = feed + 1;
        if (i == 11) break;
        if ((readBytes(q) & lastFace.codeMasks[i]) != lastFace.codes[i]) return false;
        q += lastFace.codeLengths[i];
    }
    if (inKnownStretch(p + lastFace.eightAt) || inKnownStretch(p + lastFace.tenAt)) return false;
    computeNormal(face);
    std::memcpy(current, "33", 3);  // what the last code line leaves
    source.takeLinesTo(q);
    if (!lastNamedLayer->addFace(face)) stop("Out of memory.", "ERROR");
    return true;
}

// The two lines that start a face ("0", "3DFACE"), which readLine would take one by one with
// the same result.
bool SceneReader::takeUsualEntityStart() {
    if (!roomForUsualLines()) return false;
    const char* end = usualEntityStart(source.cursor(), source.end());
    if (!end) return false;
    std::memcpy(current, "3DFACE", 7);
    source.takeLinesTo(end);
    return true;
}

// The three lines before the coordinates ("8", a plain name, "10") in one pass, leaving the
// line, the slot and the marker log exactly as slotForFace would. It declines where slotForFace
// would do anything else: other forms, a name that reads "8" or "10" (a marker itself), no slot
// for the name (the message is slotForFace's), or a place an earlier face's search has logged
// (slotForFace jumps).
bool SceneReader::takeUsualFaceStart(int& slot) {
    if (!roomForUsualLines()) return false;
    LineEnds lines;
    const char* p = source.cursor();
    lines.find(p, std::min<size_t>(source.available(), 128));  // "8", 31 characters, "10"
    FaceStart start;
    if (lines.size() < START_LINES || !matchFaceStart<true>(lines, 0, p, start)) return false;
    if (inKnownStretch(start.eight) || inKnownStretch(start.ten)) return false;
    slot = slotForUsualName(start.name, start.nameLength);
    if (slot == NO_LAYER) return false;
    int64_t eight = source.offsetOf(start.eight), ten = source.offsetOf(start.ten);
    newMarkers.clear(eight);
    logging = true;
    newMarkers.eights.push_back({eight, static_cast<int32_t>(start.name - start.eight)});
    newMarkers.tens.push_back({ten, static_cast<int32_t>(start.end - start.ten)});
    newMarkers.end = source.offsetOf(start.end);
    std::memcpy(current, "10", 3);
    source.takeLinesTo(start.end);
    return true;
}

// The 23 lines after the "10" in one pass; nothing is taken unless all of them are.
bool SceneReader::takeUsualCorners(float* values) {
    if (!roomForUsualLines()) return false;
    LineEnds lines;
    const char* p = source.cursor();
    lines.find(p, std::min<size_t>(source.available(), FACE_ROOM));
    float read[12];
    if (lines.size() < CORNER_LINES || !matchCorners<true>(lines, 0, p, read)) return false;
    std::memcpy(values, read, sizeof read);
    std::memcpy(current, "33", 3);  // what the last code line leaves
    source.takeLinesTo(lines.feed(CORNER_LINES - 1) + 1);
    return true;
}
