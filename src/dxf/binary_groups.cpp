// Binary DXF groups decoded from their bytes and written out in the text form.
#include "dxf/binary_groups.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

bool startsBinaryDxf(const char* bytes, size_t length) {
    return length >= BINARY_DXF_SENTINEL_SIZE && std::memcmp(bytes, BINARY_DXF_SENTINEL, BINARY_DXF_SENTINEL_SIZE) == 0;
}

// The value forms of the code ranges, as the DXF reference gives them.
BinaryValue binaryValueOf(int code) {
    struct Range {
        int first, last;
        BinaryValue kind;
    };
    static constexpr Range RANGES[] = {
        {0, 9, BinaryValue::string},      {10, 59, BinaryValue::real},      {60, 79, BinaryValue::int16},
        {90, 99, BinaryValue::int32},     {100, 109, BinaryValue::string},  {110, 149, BinaryValue::real},
        {160, 169, BinaryValue::int64},   {170, 179, BinaryValue::int16},   {210, 239, BinaryValue::real},
        {270, 289, BinaryValue::int16},   {290, 299, BinaryValue::boolean}, {300, 309, BinaryValue::string},
        {310, 319, BinaryValue::chunk},   {320, 369, BinaryValue::string},  {370, 389, BinaryValue::int16},
        {390, 399, BinaryValue::string},  {400, 409, BinaryValue::int16},   {410, 419, BinaryValue::string},
        {420, 429, BinaryValue::int32},   {430, 439, BinaryValue::string},  {440, 459, BinaryValue::int32},
        {460, 469, BinaryValue::real},    {470, 481, BinaryValue::string},  {999, 999, BinaryValue::string},
        {1000, 1003, BinaryValue::string}, {1004, 1004, BinaryValue::chunk}, {1005, 1009, BinaryValue::string},
        {1010, 1059, BinaryValue::real},  {1060, 1070, BinaryValue::int16}, {1071, 1071, BinaryValue::int32},
    };
    for (const Range& range : RANGES)
        if (code >= range.first && code <= range.last) return range.kind;
    return BinaryValue::none;
}

namespace {

uint64_t littleEndian(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// The code at p: its value and how many bytes it takes; 0 when the bytes end first.
size_t decodeCode(const uint8_t* p, size_t length, bool wideCodes, int& code) {
    if (wideCodes) {
        if (length < 2) return 0;
        code = static_cast<int>(littleEndian(p, 2));
        return 2;
    }
    if (length < 1) return 0;
    if (p[0] != 0xFF) {
        code = p[0];
        return 1;
    }
    if (length < 3) return 0;
    code = static_cast<int>(littleEndian(p + 1, 2));
    return 3;
}

}  // namespace

BinaryDecode decodeBinaryGroup(const uint8_t* p, size_t length, bool wideCodes, BinaryGroup& g, size_t& used) {
    size_t at = decodeCode(p, length, wideCodes, g.code);
    if (at == 0) return BinaryDecode::partial;
    g.kind = binaryValueOf(g.code);
    const uint8_t* value = p + at;
    size_t left = length - at;
    size_t size = 0;
    switch (g.kind) {
    case BinaryValue::none: return BinaryDecode::unknownCode;
    case BinaryValue::string: {
        const void* nul = std::memchr(value, 0, left);
        if (!nul) return BinaryDecode::partial;
        g.bytes = value;
        g.byteCount = static_cast<size_t>(static_cast<const uint8_t*>(nul) - value);
        size = g.byteCount + 1;
        break;
    }
    case BinaryValue::chunk:
        if (left < 1 || left < 1u + value[0]) return BinaryDecode::partial;
        g.bytes = value + 1;
        g.byteCount = value[0];
        size = 1 + g.byteCount;
        break;
    case BinaryValue::real: {
        if (left < 8) return BinaryDecode::partial;
        uint64_t bits = littleEndian(value, 8);
        std::memcpy(&g.real, &bits, sizeof g.real);
        size = 8;
        break;
    }
    case BinaryValue::int16:
        if (left < 2) return BinaryDecode::partial;
        g.integer = static_cast<int16_t>(littleEndian(value, 2));
        size = 2;
        break;
    case BinaryValue::int32:
        if (left < 4) return BinaryDecode::partial;
        g.integer = static_cast<int32_t>(littleEndian(value, 4));
        size = 4;
        break;
    case BinaryValue::int64:
        if (left < 8) return BinaryDecode::partial;
        g.integer = static_cast<int64_t>(littleEndian(value, 8));
        size = 8;
        break;
    case BinaryValue::boolean:
        if (left < 1) return BinaryDecode::partial;
        g.integer = value[0];
        size = 1;
        break;
    }
    used = at + size;
    return BinaryDecode::whole;
}

bool hasWideCodes(const uint8_t* p, size_t length) {
    if (length >= 1 && p[0] == 0xFF) return false;
    return !(length >= 2 && p[0] == 0 && p[1] != 0);
}

void appendGroupText(const BinaryGroup& g, size_t limit, std::string& out) {
    char number[32];
    auto written = std::to_chars(number, number + sizeof number, g.code);
    out.append(number, written.ptr);
    out += '\n';
    switch (g.kind) {
    case BinaryValue::string: {
        size_t start = out.size();
        out.append(reinterpret_cast<const char*>(g.bytes), std::min(g.byteCount, limit));
        for (size_t i = start; i < out.size(); ++i)
            if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
        break;
    }
    case BinaryValue::chunk: {
        static const char HEX[] = "0123456789ABCDEF";
        for (size_t i = 0; i < g.byteCount && 2 * i + 1 < limit; ++i) {
            out += HEX[g.bytes[i] >> 4];
            out += HEX[g.bytes[i] & 15];
        }
        break;
    }
    case BinaryValue::real:
        written = std::to_chars(number, number + sizeof number, g.real);
        out.append(number, written.ptr);
        break;
    case BinaryValue::none: break;
    default:
        written = std::to_chars(number, number + sizeof number, g.integer);
        out.append(number, written.ptr);
        break;
    }
    out += '\n';
}

BinaryGroupText::BinaryGroupText(FILE* file, const char* head, size_t headLength, int64_t offset, size_t valueLimit)
    : file(file), capacity(std::max(headLength, RAW_SIZE)), raw(static_cast<uint8_t*>(std::malloc(capacity))),
      rawOffset(offset), valueLimit(valueLimit) {
    if (!raw) {
        failure = "out of memory";
        drained = true;
        return;
    }
    if (headLength > 0) std::memcpy(raw, head, headLength);  // a null head with nothing in it is allowed
    end = headLength;
}

BinaryGroupText::~BinaryGroupText() { std::free(raw); }

void BinaryGroupText::fail(int64_t at, const std::string& why) {
    if (failure.empty()) failure = "byte " + std::to_string(at) + ": " + why;
    pos = end;
    drained = true;
}

// Moves the unread bytes to the front and reads more after them; false when nothing was added.
bool BinaryGroupText::fill() {
    if (drained) return false;
    size_t kept = end - pos;
    std::memmove(raw, raw + pos, kept);
    rawOffset += static_cast<int64_t>(pos);
    pos = 0;
    end = kept;
    size_t got = std::fread(raw + end, 1, capacity - end, file);
    end += got;
    if (end < capacity) drained = true;
    if (drained && std::ferror(file)) {
        fail(rawOffset + static_cast<int64_t>(end), std::string("cannot read the file: ") + std::strerror(errno));
        return false;
    }
    return got > 0;
}

// The next whole group in raw, reading more as needed; false at the end or at a fault.
bool BinaryGroupText::decodeNext(BinaryGroup& g, size_t& used) {
    for (;;) {
        if (pos == end && !fill()) {
            atEnd = failure.empty();
            return false;
        }
        if (!codesKnown && (end - pos >= 2 || drained)) {
            wideCodes = hasWideCodes(raw + pos, end - pos);
            codesKnown = true;
        }
        BinaryDecode result = decodeBinaryGroup(raw + pos, end - pos, wideCodes, g, used);
        if (result == BinaryDecode::whole) return true;
        int64_t at = rawOffset + static_cast<int64_t>(pos);
        if (result == BinaryDecode::unknownCode) {
            fail(at, "group code " + std::to_string(g.code) + " has no known value form");
            return false;
        }
        bool windowFull = pos == 0 && end == capacity;
        if (windowFull && g.kind == BinaryValue::string) {
            takeLongString();  // its text is left pending
            return false;
        }
        if (!fill()) {
            if (failure.empty()) fail(at, "the file ends within a group");
            return false;
        }
    }
}

// A string longer than the window: its first valueLimit characters are kept, the rest skipped.
bool BinaryGroupText::takeLongString() {
    BinaryGroup g;
    size_t codeBytes = decodeCode(raw, end, wideCodes, g.code);
    g.kind = BinaryValue::string;
    g.bytes = raw + codeBytes;
    g.byteCount = std::min(valueLimit, end - codeBytes);
    appendGroupText(g, valueLimit, pending);
    int64_t start = rawOffset;
    pos = end;
    for (;;) {
        if (!fill()) {
            if (failure.empty()) fail(start, "the file ends within a group");
            pending.clear();
            return false;
        }
        const void* nul = std::memchr(raw, 0, end);
        if (nul) {
            pos = static_cast<size_t>(static_cast<const uint8_t*>(nul) - raw) + 1;
            return true;
        }
        pos = end;
    }
}

size_t BinaryGroupText::read(char* out, size_t room) {
    size_t written = 0;
    while (written < room) {
        if (pendingAt < pending.size()) {
            size_t count = std::min(pending.size() - pendingAt, room - written);
            std::memcpy(out + written, pending.data() + pendingAt, count);
            written += count;
            pendingAt += count;
            continue;
        }
        pending.clear();
        pendingAt = 0;
        if (!failure.empty() || atEnd) break;
        BinaryGroup g;
        size_t used = 0;
        if (!decodeNext(g, used)) continue;  // a long string left its text pending, or reading ended
        appendGroupText(g, valueLimit, pending);
        pos += used;
    }
    return written;
}
