// Cutting a model's entities into stretches for the threads that read them.
#include "dxf/entity_stretches.h"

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
// (size when it is the last).
size_t lineAt(const char* text, size_t size, size_t at, size_t& next) {
    const void* feed = std::memchr(text + at, '\n', size - at);
    size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text) : size;
    next = feed ? end + 1 : size;
    return end - at - (end > at && text[end - 1] == '\r');
}

// The first cut at a line start at or after `from`; size when there is none.
size_t cutFrom(const char* text, size_t size, size_t from) {
    if (from > 0 && from < size && text[from - 1] != '\n') {
        const void* feed = std::memchr(text + from, '\n', size - from);
        if (!feed) return size;
        from = static_cast<size_t>(static_cast<const char*>(feed) - text) + 1;
    }
    while (from < size) {
        size_t typeStart = 0, after = 0;
        size_t codeLength = lineAt(text, size, from, typeStart);
        if (typeStart >= size) return size;
        size_t typeLength = lineAt(text, size, typeStart, after);
        if (isCodeZero(text + from, codeLength) && startsStretch(text + typeStart, typeLength)) return from;
        from = typeStart;
    }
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

std::vector<size_t> entityStretches(const char* text, size_t size, size_t count) {
    std::vector<size_t> starts = {0};
    for (size_t k = 1; k < count; ++k) {
        size_t share = static_cast<size_t>(static_cast<unsigned __int128>(size) * k / count);
        size_t cut = cutFrom(text, size, share > starts.back() ? share : starts.back() + 1);
        if (cut >= size) break;
        starts.push_back(cut);
    }
    return starts;
}
