// Cutting a model's entities into stretches for the threads that read them.
#include "dxf/entity_stretches.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A code line that reads as 0, as the group reader reads codes.
bool isCodeZero(const char* line, size_t length) {
    size_t begin = 0, end = length;
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    if (begin < end && (line[begin] == '-' || line[begin] == '+')) ++begin;
    if (begin == end) return false;
    for (size_t i = begin; i < end; ++i)
        if (line[i] != '0') return false;
    return true;
}

// The line starting at `at`: its length without LF or CR LF, and where the next one starts
// (size when it is the last). False when no line feed ends it and the text may go on.
bool lineAt(const char* text, size_t size, size_t at, bool endsFile, size_t& length, size_t& next) {
    const void* feed = std::memchr(text + at, '\n', size - at);
    if (!feed && !endsFile) return false;
    size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text) : size;
    next = feed ? end + 1 : size;
    length = end - at - (end > at && text[end - 1] == '\r');
    return true;
}

// The first cut at a line start at or after `from` and before `limit` in a window of the file
// (text[from - 1] is the byte before `from`); size when there is none. `endsFile`: the window
// reaches the end of the file.
size_t cutIn(const char* text, size_t size, size_t from, size_t limit, bool endsFile) {
    if (text[from - 1] != '\n') {
        const void* feed = std::memchr(text + from, '\n', size - from);
        if (!feed) return size;
        from = static_cast<size_t>(static_cast<const char*>(feed) - text) + 1;
    }
    while (from < limit) {
        size_t codeLength = 0, typeStart = 0, typeLength = 0, after = 0;
        if (!lineAt(text, size, from, endsFile, codeLength, typeStart) || typeStart >= size) return size;
        if (!lineAt(text, size, typeStart, endsFile, typeLength, after)) return size;
        if (isCodeZero(text + from, codeLength) && startsStretch(text + typeStart, typeLength)) return from;
        from = typeStart;
    }
    return size;
}

// Room after the window for the type line of a cut near its end.
constexpr size_t TYPE_ROOM = 4096;

size_t readFromMemory(const void* source, uint64_t offset, char* into, size_t size) {
    std::memcpy(into, static_cast<const char*>(source) + offset, size);
    return size;
}

}  // namespace

bool startsStretch(const char* type, size_t length) {
    std::string_view name(type, length);
    // A group code is blanks, a sign and digits: a line with a letter is a value.
    bool letter = false;
    for (char c : name) letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter || isBlank(name.front())) return false;
    for (std::string_view continuation : {"VERTEX", "SEQEND", "ATTRIB", "SECTION", "ENDSEC", "EOF"})
        if (name == continuation) return false;
    return true;
}

std::vector<uint64_t> entityStretches(ReadAt readAt, const void* source, uint64_t size, size_t count) {
    std::vector<uint64_t> starts = {0};
    std::vector<char> window(1 + CUT_WINDOW + TYPE_ROOM);
    for (size_t k = 1; k < count; ++k) {
        auto share = static_cast<uint64_t>(static_cast<unsigned __int128>(size) * k / count);
        uint64_t from = std::max(share, starts.back() + 1);
        if (from >= size) break;
        uint64_t begin = from - 1;  // the byte before says whether `from` starts a line
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(window.size(), size - begin));
        size_t got = readAt(source, begin, window.data(), wanted);
        if (got < 2) break;
        size_t cut = cutIn(window.data(), got, 1, std::min<size_t>(got, 1 + CUT_WINDOW), begin + got == size);
        if (cut < got) starts.push_back(begin + cut);
    }
    return starts;
}

std::vector<size_t> entityStretches(const char* text, size_t size, size_t count) {
    std::vector<uint64_t> starts = entityStretches(readFromMemory, text, size, count);
    return std::vector<size_t>(starts.begin(), starts.end());
}
