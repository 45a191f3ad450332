// The group codes of a DXF file, read pair by pair: a code line and its value line, as every
// writer means them. What an opened model is read with. A binary DXF (binary_groups.h) is read
// as its text form, its faults named by their byte instead of their line; telling the forms
// apart reads the file's first bytes and goes back, so the file must be seekable (a regular
// file, as platform::openStreamedFile gives).
//
// Contract: safe on any bytes. Code lines may be padded with blanks or tabs on either side;
// lines end in LF or CR LF; 999 comment groups are skipped wherever they stand. A value line
// longer than VALUE_LIMIT characters keeps its first VALUE_LIMIT, the rest is skipped. Reading
// stops at the first fault, which error() names with its line number; the end of the file
// between two pairs is no fault (ended() tells it apart), a read error of the file is. The file
// is the caller's. Values are read straight from the reader's ByteWindow (byte_window.h): a
// value() view is valid until the next call of next().
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dxf/byte_window.h"
#include "text/simd.h"
#include "text/usual_decimal.h"

class BinaryGroupText;

class GroupReader {
public:
    static constexpr size_t VALUE_LIMIT = 4096;

    explicit GroupReader(FILE* file);
    ~GroupReader();
    GroupReader(const GroupReader&) = delete;
    GroupReader& operator=(const GroupReader&) = delete;

    // The next pair; false at the end of the file or at a fault (then error() is not empty).
    // Inlined: most pairs are taken by the fast path, and the call was a good part of a pair.
    [[gnu::always_inline]] bool next() {
        while (takeUsualPair())
            if (groupCode != COMMENT_CODE) return true;
        return nextInFull();
    }

    // The next group of the current entity: false at the code 0 that starts the next one (then
    // atEntityStart()), at the end of the file or at a fault.
    [[gnu::always_inline]] bool nextOfEntity() { return next() && groupCode != 0; }
    bool atEntityStart() const { return failure.empty() && !atEnd && groupCode == 0; }

    int code() const { return groupCode; }
    std::string_view value() const { return {valueText, valueLength}; }
    bool valueIs(std::string_view wanted) const { return value() == wanted; }
    // strtod's reading of the value, without its locale. The usual forms are read where they
    // lie (the room before the data makes that safe), the rest in full.
    [[gnu::always_inline]] double real() const {
        double value;
        if (parseUsualDecimal(valueText, valueText + valueLength, value)) return value;
        return realInFull();
    }
    int32_t integer() const; // atoi's reading, saturating

    // Values read with real() that are no number as a whole ("abc", "1.5x", an empty line): how
    // many, and the first with its line, so that a reader can say so. They still read as strtod
    // reads them (as far as they are a number, else 0).
    int64_t notNumbers() const { return notNumberCount; }
    const std::string& firstNotNumber() const { return firstNotNumberText; }
    int64_t firstNotNumberLine() const { return firstNotNumberAt; }

    // The next `count` pairs at once, when they carry exactly these codes in this order, each
    // in the usual form (a code line of blanks and digits, a value line of a number alone): their
    // values into `values`, and the last of them is the current pair. False, with nothing taken,
    // for anything else, which the caller then reads pair by pair. A run of coordinates costs
    // one pass this way instead of a round trip a pair.
    bool takeNumbers(const int16_t* codes, int count, double* values);
    int64_t lineNumber() const { return line; }  // of the value line just read
    // Where in the file the next unread byte is: right after the pair just read.
    int64_t offset() const { return window.offset(); }

    // A value longer than VALUE_LIMIT is kept as its first VALUE_LIMIT bytes: whether the value
    // just read was cut so, and a digest of the whole of it, which tells two cut values apart.
    bool valueCut() const { return cutLine == line && line > 0; }
    uint64_t cutValueDigest() const { return cutDigest; }

    bool ended() const { return atEnd && failure.empty(); }
    const std::string& error() const { return failure; }

private:
    // Readable bytes past the end of the data, for the 16-byte probes, and before its start, for
    // the number reader's loads that end at a value's end: the window's and the long line's.
    static constexpr size_t MARGIN = 32;
    static constexpr size_t FRONT = 32;
    static_assert(MARGIN <= ByteWindow::FILL_ZEROES && FRONT <= ByteWindow::READABLE_AROUND);
    static constexpr int COMMENT_CODE = 999;

    static const char* findFeed(const char* p, const char* limit);
    // The line feeds among the 32 bytes at p, a bit each (readable: the data's margin covers them).
    [[gnu::always_inline]] static uint32_t feedsIn32(const char* p) {
#if PLEXARA_SSE2
        const __m128i feed = _mm_set1_epi8('\n');
        auto low = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), feed)));
        auto high = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), feed)));
        return low | high << 16;
#else
        uint32_t feeds = 0;
        for (int i = 0; i < 32; ++i) feeds |= static_cast<uint32_t>(p[i] == '\n') << i;
        return feeds;
#endif
    }
    bool takeUsualPair();
    bool nextInFull();
    double realInFull() const;
    bool takeLine(const char*& text, size_t& length);
    bool takeOverlongLine(const char*& text, size_t& length);
    // The value just taken, longer than VALUE_LIMIT: kept as its start, its digest noted.
    [[gnu::noinline]] void cutValue();
    bool fill();
    void readBinary(FILE* file);
    bool fail(const std::string& why);

    ByteWindow window;
    char* longLineStorage;     // FRONT bytes, the long line, then MARGIN bytes
    char* longLine = nullptr;  // the kept start of a line that does not fit the buffer
    bool atEnd = false;
    std::unique_ptr<BinaryGroupText> binary;  // a binary file's groups
    FILE* binaryText = nullptr;               // and the stream of their text form
    int64_t line = 0;
    int groupCode = 0;
    const char* valueText = "";
    size_t valueLength = 0;
    std::string failure;
    mutable int64_t notNumberCount = 0;
    mutable int64_t firstNotNumberAt = 0;
    mutable int64_t lastNotNumberAt = 0;  // a value read twice counts once
    mutable std::string firstNotNumberText;
    int64_t cutLine = 0;  // the line of the last value cut at VALUE_LIMIT
    uint64_t cutDigest = 0;
};

// The usual pair, straight from the buffer: a code line of at most three characters, blanks
// then digits, and a value line, both ending within the data. The line ends usually lie in the
// next 32 bytes, found by two 16-byte comparisons. False (nothing taken) for anything else,
// which the general path reads.
[[gnu::always_inline]] inline bool GroupReader::takeUsualPair() {
    const char* p = window.cursor();
    size_t left = window.available();
#if PLEXARA_SSE2
    if (left < 32) return false;
    uint32_t feeds = feedsIn32(p);
    if (feeds == 0) return false;
    size_t codeEnd = static_cast<size_t>(__builtin_ctz(feeds));
    feeds &= feeds - 1;
    const char* valueEnd = feeds ? p + __builtin_ctz(feeds) : findFeed(p + 32, window.end());
    if (!valueEnd) return false;
#else
    const char* codeFeed = static_cast<const char*>(std::memchr(p, '\n', left));
    if (!codeFeed) return false;
    size_t codeEnd = static_cast<size_t>(codeFeed - p);
    const char* valueEnd = static_cast<const char*>(std::memchr(codeFeed + 1, '\n', left - codeEnd - 1));
    if (!valueEnd) return false;
#endif
    size_t codeLength = codeEnd - (codeEnd > 0 && p[codeEnd - 1] == '\r');
    // At most two blanks, then digits, three characters in all: "0", "  8", " 10", "100".
    if (codeLength == 0 || codeLength > 3) return false;
    auto last = static_cast<unsigned>(p[codeLength - 1] - '0');
    if (last > 9) return false;
    int code = static_cast<int>(last);
    if (codeLength > 1) {
        auto tens = static_cast<unsigned>(p[codeLength - 2] - '0');
        if (tens <= 9) {
            code += 10 * static_cast<int>(tens);
            if (codeLength == 3) {
                auto hundreds = static_cast<unsigned>(p[0] - '0');
                if (hundreds <= 9) code += 100 * static_cast<int>(hundreds);
                else if (p[0] != ' ') return false;
            }
        } else if (p[codeLength - 2] != ' ' || (codeLength == 3 && p[0] != ' ')) {
            return false;
        }
    }
    const char* value = p + codeEnd + 1;
    size_t length = static_cast<size_t>(valueEnd - value);
    if (length > 0 && value[length - 1] == '\r') --length;
    groupCode = code;
    valueText = value;
    valueLength = length;
    window.takeTo(valueEnd + 1);
    line += 2;
    if (length > VALUE_LIMIT) [[unlikely]] cutValue();
    return true;
}
