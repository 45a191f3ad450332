// Group-code pairs over a buffered read of the file.
#include "model/group_reader.h"

#include <cstdlib>
#include <cstring>

#include "text/decimal_number.h"

namespace {

constexpr size_t BUFFER_SIZE = 1 << 18;
constexpr int COMMENT_CODE = 999;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A group code: blanks on either side, an optional sign and digits, nothing else.
bool parseCode(const std::string& line, int& code) {
    size_t begin = 0, end = line.size();
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    if (begin == end) return false;
    bool negative = line[begin] == '-';
    if (line[begin] == '-' || line[begin] == '+') ++begin;
    if (begin == end || end - begin > 9) return false;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        value = value * 10 + (line[i] - '0');
    }
    code = negative ? -value : value;
    return true;
}

}  // namespace

GroupReader::GroupReader(FILE* file) : file(file), buffer(static_cast<char*>(std::malloc(BUFFER_SIZE))) {
    if (!buffer) failure = "out of memory";
}

GroupReader::~GroupReader() { std::free(buffer); }

bool GroupReader::fill() {
    if (drained || !buffer) return false;
    end = std::fread(buffer, 1, BUFFER_SIZE, file);
    pos = 0;
    if (end < BUFFER_SIZE) drained = true;  // end of file or a read error: both end the text
    return end > 0;
}

// One line without its LF or CR LF; false when the file has no character left.
bool GroupReader::readLine(std::string& into) {
    into.clear();
    bool any = false;
    for (;;) {
        if (pos == end && !fill()) break;
        any = true;
        const char* start = buffer + pos;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', end - pos));
        size_t length = feed ? static_cast<size_t>(feed - start) : end - pos;
        size_t room = VALUE_LIMIT + 1 - into.size();  // one more, for a CR before the line feed
        into.append(start, length < room ? length : room);
        pos += length;
        if (feed) {
            ++pos;
            break;
        }
    }
    if (!any) return false;
    ++line;
    if (!into.empty() && into.back() == '\r') into.pop_back();
    if (into.size() > VALUE_LIMIT) into.resize(VALUE_LIMIT);
    return true;
}

bool GroupReader::fail(const std::string& why) {
    failure = "line " + std::to_string(line) + ": " + why;
    return false;
}

bool GroupReader::next() {
    if (!failure.empty() || atEnd) return false;
    for (;;) {
        if (!readLine(codeText)) {
            atEnd = true;
            return false;
        }
        if (!parseCode(codeText, groupCode)) return fail("not a group code");
        if (!readLine(text)) return fail("the file ends after a group code");
        if (groupCode != COMMENT_CODE) return true;
    }
}

double GroupReader::real() const { return parseDecimalDouble(text.data(), text.data() + text.size()); }

int32_t GroupReader::integer() const { return parseDecimalInteger(text.data(), text.data() + text.size()); }
