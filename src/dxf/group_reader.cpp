// Group-code pairs over a buffered read of the file, each line found and read in place.
#include "dxf/group_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dxf/binary_groups.h"
#include "platform/files.h"
#include "text/decimal_number.h"
#include "text/simd.h"
#include "text/usual_decimal.h"

// Most lines are short, so one 16-byte probe usually finds the end (the margin makes the probe
// safe at the end of the data).
const char* GroupReader::findFeed(const char* p, const char* limit) {
#if PLEXARA_SSE2
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    if (mask) {
        const char* feed = p + __builtin_ctz(mask);
        return feed < limit ? feed : nullptr;
    }
    if (limit - p <= 16) return nullptr;
    p += 16;
#endif
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(limit - p)));
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A group code: blanks on either side, an optional sign and digits, nothing else.
bool parseCode(const char* text, size_t length, int& code) {
    size_t begin = 0, end = length;
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    if (begin == end) return false;
    bool negative = text[begin] == '-';
    if (text[begin] == '-' || text[begin] == '+') ++begin;
    if (begin == end || end - begin > 9) return false;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    code = negative ? -value : value;
    return true;
}

}  // namespace

namespace {

// The text of a binary file's groups as a stream, for the byte window to read like any file.
#ifdef __GLIBC__
ssize_t readBinaryText(void* groups, char* out, size_t room) {
    return static_cast<ssize_t>(static_cast<BinaryGroupText*>(groups)->read(out, room));
}

FILE* textStream(BinaryGroupText& groups) {
    cookie_io_functions_t functions = {readBinaryText, nullptr, nullptr, nullptr};
    return fopencookie(&groups, "r", functions);
}
#else
// Without fopencookie (Windows' C library) the text form is written out whole first, up to a
// fault, which the groups still report once everything before it has been read.
FILE* textStream(BinaryGroupText& groups) {
    platform::TemporaryCopy copy;
    char chunk[1 << 16];
    for (size_t got; copy.made() && (got = groups.read(chunk, sizeof chunk)) > 0;)
        if (!copy.append(chunk, got)) return nullptr;
    return copy.release();
}
#endif

// What starts the file, read where it stands and gone back to.
bool startsAsBinary(FILE* file) {
    off_t start = ftello(file);
    char head[BINARY_DXF_SENTINEL_SIZE];
    size_t got = start < 0 ? 0 : std::fread(head, 1, sizeof head, file);
    if (start >= 0 && fseeko(file, start, SEEK_SET) != 0) return false;
    return startsBinaryDxf(head, got);
}

}  // namespace

GroupReader::GroupReader(FILE* file)
    : longLineStorage(static_cast<char*>(std::calloc(FRONT + VALUE_LIMIT + MARGIN, 1))) {
    if (startsAsBinary(file)) readBinary(file);
    if (!window.open(binaryText ? binaryText : file) || !longLineStorage) {
        failure = "out of memory";
        return;
    }
    longLine = longLineStorage + FRONT;
}

// The window reads the groups' text form instead of the file.
void GroupReader::readBinary(FILE* file) {
    off_t start = ftello(file);
    if (fseeko(file, start + static_cast<off_t>(BINARY_DXF_SENTINEL_SIZE), SEEK_SET) != 0) return;
    binary = std::make_unique<BinaryGroupText>(file, nullptr, 0, static_cast<int64_t>(BINARY_DXF_SENTINEL_SIZE),
                                               VALUE_LIMIT);
    binaryText = textStream(*binary);
}

GroupReader::~GroupReader() {
    window.stop();
    if (binaryText) std::fclose(binaryText);
    std::free(longLineStorage);
}

// More bytes after the unread ones; false when nothing was added.
bool GroupReader::fill() {
    if (window.drained() || !failure.empty()) return false;
    size_t before = window.available();
    window.fill(before + 1);
    if (window.readError() != 0) {
        fail(std::string("cannot read the file: ") + std::strerror(window.readError()));
        return false;
    }
    return window.available() > before;
}

namespace {

constexpr uint64_t FNV_START = 1469598103934665603ull;

uint64_t digestOf(const char* text, size_t length, uint64_t digest) {
    for (size_t i = 0; i < length; ++i) digest = (digest ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    return digest;
}

}  // namespace

// One line without its LF or CR LF, at most VALUE_LIMIT characters; false when the file has
// no character left.
bool GroupReader::takeLine(const char*& text, size_t& length) {
    for (;;) {
        const char* start = window.cursor();
        const char* feed = window.available() > 0 ? findFeed(start, window.end()) : nullptr;
        if (feed) {
            text = start;
            length = static_cast<size_t>(feed - start);
            window.takeTo(feed + 1);
            break;
        }
        if (window.drained()) {
            if (window.available() == 0) return false;
            text = start;
            length = window.available();
            window.takeTo(window.end());
            break;
        }
        if (window.full()) return takeOverlongLine(text, length);
        if (!fill() && !failure.empty()) return false;
    }
    ++line;
    if (length > 0 && text[length - 1] == '\r') --length;
    if (length > VALUE_LIMIT) {
        cutLine = line;
        cutDigest = digestOf(text, length, FNV_START);
        length = VALUE_LIMIT;
    }
    return true;
}

void GroupReader::cutValue() {
    cutLine = line;
    cutDigest = digestOf(valueText, valueLength, FNV_START);
    valueLength = VALUE_LIMIT;
}

// A line that fills the whole buffer: its start is kept aside, the rest skipped.
bool GroupReader::takeOverlongLine(const char*& text, size_t& length) {
    std::memcpy(longLine, window.cursor(), VALUE_LIMIT);
    uint64_t digest = digestOf(window.cursor(), window.available(), FNV_START);
    window.takeTo(window.end());
    for (;;) {
        if (!fill()) {
            if (!failure.empty()) return false;
            break;
        }
        const char* feed = findFeed(window.cursor(), window.end());
        if (feed) {
            // The line's CR, if any, is not part of the value.
            size_t rest = static_cast<size_t>(feed - window.cursor());
            if (rest > 0 && feed[-1] == '\r') --rest;
            digest = digestOf(window.cursor(), rest, digest);
            window.takeTo(feed + 1);
            break;
        }
        digest = digestOf(window.cursor(), window.available(), digest);
        window.takeTo(window.end());
    }
    ++line;
    cutLine = line;
    cutDigest = digest;
    text = longLine;
    length = VALUE_LIMIT;
    return true;
}

// Reading stops here: the fast path finds nothing left to take.
bool GroupReader::fail(const std::string& why) {
    if (failure.empty()) failure = "line " + std::to_string(line) + ": " + why;
    window.takeTo(window.end());
    return false;
}

bool GroupReader::nextInFull() {
    if (!failure.empty() || atEnd) return false;
    for (;;) {
        if (takeUsualPair()) {
            if (groupCode != COMMENT_CODE) return true;
            continue;
        }
        const char* text;
        size_t length;
        if (!takeLine(text, length)) {
            // A binary file's fault ends its text after the groups before it.
            if (binary && failure.empty() && !binary->error().empty()) failure = binary->error();
            atEnd = failure.empty();
            window.takeTo(window.end());
            return false;
        }
        if (!parseCode(text, length, groupCode)) return fail("not a group code");
        if (!takeLine(valueText, valueLength)) {
            if (!failure.empty()) return false;
            return fail("the file ends after a group code");
        }
        if (groupCode != COMMENT_CODE) return true;
    }
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, a sign, digits with at most one point (at least one digit), an optional exponent with
// its digits, blanks: a number and nothing else.
bool isWholeNumber(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* digits = p;
    while (p < end && isDigit(*p)) ++p;
    bool any = p > digits;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        while (p < end && isDigit(*p)) ++p;
        any = any || p > fraction;
    }
    if (!any) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) ++p;
        const char* exponent = p;
        while (p < end && isDigit(*p)) ++p;
        if (p == exponent) return false;
    }
    while (p < end && isBlank(*p)) ++p;
    return p == end;
}

}  // namespace

double GroupReader::realInFull() const {
    const char* end = valueText + valueLength;
    if (!isWholeNumber(valueText, end) && line != lastNotNumberAt) {
        lastNotNumberAt = line;
        if (notNumberCount++ == 0) {
            firstNotNumberAt = line;
            firstNotNumberText.assign(valueText, std::min<size_t>(valueLength, 40));
        }
    }
    return parseDecimalDouble(valueText, end);
}

namespace {

// A code line "  10", "10" or "10\r" at p equal to `code`: the length with its line end, or 0.
size_t matchCodeLine(const char* p, int code) {
    size_t at = 0;
    while (p[at] == ' ' && at < 3) ++at;
    int value = 0;
    size_t digits = at;
    while (static_cast<unsigned>(p[at] - '0') < 10 && at - digits < 4) value = value * 10 + (p[at++] - '0');
    if (at == digits || value != code) return 0;
    if (p[at] == '\r') ++at;
    return p[at] == '\n' ? at + 1 : 0;
}

// Two-digit codes as their lines spell them, the first digit in the low byte.
constexpr auto TWO_DIGITS = [] {
    std::array<uint16_t, 100> spelled{};
    for (int code = 10; code < 100; ++code)
        spelled[static_cast<size_t>(code)] = static_cast<uint16_t>(('0' + code / 10) | ('0' + code % 10) << 8);
    return spelled;
}();

// The code line of codeEnd bytes at p (its LF not counted) is the two-digit `code` as most files
// write it, "10" or " 10": one compare of its digits where matchCodeLine walks the line.
bool isTwoDigitCode(const char* p, size_t codeEnd, int code) {
    if (static_cast<unsigned>(code - 10) >= 90 || codeEnd - 2 > 1 || (codeEnd == 3 && p[0] != ' ')) return false;
    uint16_t digits;
    std::memcpy(&digits, p + codeEnd - 2, sizeof digits);
    return digits == TWO_DIGITS[static_cast<size_t>(code)];
}

}  // namespace

bool GroupReader::takeNumbers(const int16_t* codes, int count, double* values) {
    const char* p = window.cursor();
    const char* limit = window.end();
    const char* value = nullptr;
    const char* feed = nullptr;
    // Every pair taken starts at least this far before the end of the data, so that the 32 bytes
    // looked at lie within the data and its zeroed margin; the line ends found are checked.
    constexpr ptrdiff_t PAIR_ROOM = 16;
    static_assert(32 - PAIR_ROOM <= static_cast<ptrdiff_t>(ByteWindow::FILL_ZEROES));
    for (int i = 0; i < count; ++i) {
        if (limit - p < PAIR_ROOM) return false;
        uint32_t feeds = feedsIn32(p);
        auto codeEnd = static_cast<size_t>(__builtin_ctz(feeds | 0x80000000u));
        size_t codeLine = isTwoDigitCode(p, codeEnd, codes[i]) ? codeEnd + 1 : matchCodeLine(p, codes[i]);
        if (!codeLine) return false;
        value = p + codeLine;
        feeds &= feeds - 1;  // past the code line's end: the value line's, when within the 32 bytes
        feed = feeds ? p + __builtin_ctz(feeds) : findFeed(value, limit);
        if (!feed || feed >= limit) return false;
        const char* number = feed - (feed[-1] == '\r');
        if (!parseUsualDecimal(value, number, values[i])) return false;
        p = feed + 1;
    }
    groupCode = codes[count - 1];
    valueText = value;
    valueLength = static_cast<size_t>(feed - value) - (feed[-1] == '\r');
    window.takeTo(p);
    line += 2 * count;
    return true;
}

int32_t GroupReader::integer() const { return parseDecimalInteger(valueText, valueText + valueLength); }
