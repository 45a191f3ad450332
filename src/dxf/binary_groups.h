// Binary DXF: the sentinel "AutoCAD Binary DXF" CR LF SUB NUL, then groups, each a code and a
// value in the binary form that the code's range gives. Codes are one byte (0xFF then two bytes
// for codes from 255) in files of R12 and before, two bytes in later ones. Read here into the
// text form, so that one group reader serves both.
//
// Contract: safe on any bytes. Values are little-endian: doubles of 8 bytes, integers of 2, 4 or
// 8 bytes, booleans of 1, strings NUL-terminated, binary chunks a length byte and that many
// bytes. A group whose code has no known value form, or that the file cuts short, is a fault,
// which error() names with its byte offset; the end of the file between two groups is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

constexpr char BINARY_DXF_SENTINEL[] = "AutoCAD Binary DXF\r\n\x1a";  // and its NUL: 22 bytes
constexpr size_t BINARY_DXF_SENTINEL_SIZE = sizeof BINARY_DXF_SENTINEL;

// True when the bytes begin with the whole sentinel.
bool startsBinaryDxf(const char* bytes, size_t length);

enum class BinaryValue { none, string, real, int16, int32, int64, boolean, chunk };
BinaryValue binaryValueOf(int code);

// One group decoded where it lies: a string's or a chunk's bytes point into the input.
struct BinaryGroup {
    int code = 0;
    BinaryValue kind = BinaryValue::none;
    double real = 0;
    int64_t integer = 0;  // also a boolean's byte
    const uint8_t* bytes = nullptr;  // a string (without its NUL) or a chunk
    size_t byteCount = 0;
};

enum class BinaryDecode { whole, partial, unknownCode };

// The group at the start of [p, p + length): whole (`used` bytes), partial when the bytes end
// within it, unknownCode when its code has no value form (g.code says which).
BinaryDecode decodeBinaryGroup(const uint8_t* p, size_t length, bool wideCodes, BinaryGroup& g, size_t& used);

// Whether the groups after the sentinel have two-byte codes, from the first group: every file
// starts with a code 0 (or a 999 comment), which one-byte codes write as 00 and a letter.
bool hasWideCodes(const uint8_t* p, size_t length);

// The text form of a group: the code line and the value line, each ending in LF. Doubles are
// written in the fewest digits that read back to the same double; a string's line feeds and
// carriage returns, which would end its line, become blanks; a chunk is written in hex, as text
// files hold it. At most `limit` characters of a value are kept.
void appendGroupText(const BinaryGroup& g, size_t limit, std::string& out);

// A binary DXF's groups after its sentinel, read from a file as their text form.
class BinaryGroupText {
public:
    // `head`: bytes already read from the file past the sentinel; `offset`: the file offset of
    // the first of them. `valueLimit`: the characters kept of a value.
    BinaryGroupText(FILE* file, const char* head, size_t headLength, int64_t offset, size_t valueLimit);
    ~BinaryGroupText();
    BinaryGroupText(const BinaryGroupText&) = delete;
    BinaryGroupText& operator=(const BinaryGroupText&) = delete;

    // The next `room` characters of the text form, as fread gives a file's bytes: fewer only
    // at the end (ended()) or at a fault (error()), which is found only once every group before
    // it has been taken.
    size_t read(char* out, size_t room);
    bool ended() const { return atEnd && failure.empty(); }
    const std::string& error() const { return failure; }

private:
    static constexpr size_t RAW_SIZE = 1 << 16;
    bool fill();
    bool decodeNext(BinaryGroup& g, size_t& used);
    bool takeLongString();
    void fail(int64_t at, const std::string& why);

    FILE* file;
    size_t capacity;  // of raw: RAW_SIZE, or more for a larger head
    uint8_t* raw;
    size_t pos = 0;
    size_t end = 0;
    int64_t rawOffset;  // the file offset of raw[0]
    size_t valueLimit;
    bool drained = false;
    bool wideCodes = true;
    bool codesKnown = false;
    bool atEnd = false;
    std::string failure;
    std::string pending;   // the text of the last group decoded
    size_t pendingAt = 0;  // and how much of it has been taken
};
