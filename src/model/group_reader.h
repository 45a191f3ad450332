// The group codes of a DXF text file, read pair by pair: a code line and its value line, as
// every writer means them. What an opened model is read with.
//
// Contract: safe on any bytes. Code lines may be padded with blanks or tabs on either side;
// lines end in LF or CR LF; 999 comment groups are skipped wherever they stand. A value line
// longer than VALUE_LIMIT characters keeps its first VALUE_LIMIT, the rest is skipped. Reading
// stops at the first fault, which error() names with its line number; the end of the file
// between two pairs is no fault (ended() tells it apart), a read error of the file is. The file
// is the caller's. Values are read straight from the reader's buffer: a value() view is valid
// until the next call of next().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class GroupReader {
public:
    static constexpr size_t VALUE_LIMIT = 4096;

    explicit GroupReader(FILE* file);
    ~GroupReader();
    GroupReader(const GroupReader&) = delete;
    GroupReader& operator=(const GroupReader&) = delete;

    // The next pair; false at the end of the file or at a fault (then error() is not empty).
    bool next();

    int code() const { return groupCode; }
    std::string_view value() const { return {valueText, valueLength}; }
    bool valueIs(std::string_view wanted) const { return value() == wanted; }
    double real() const;     // strtod's reading of the value, without its locale
    int32_t integer() const; // atoi's reading, saturating
    int64_t lineNumber() const { return line; }  // of the value line just read

    bool ended() const { return atEnd && failure.empty(); }
    const std::string& error() const { return failure; }

private:
    bool takeLine(const char*& text, size_t& length);
    bool takeOverlongLine(const char*& text, size_t& length);
    bool fill();
    bool fail(const std::string& why);

    FILE* file;
    char* buffer;      // BUFFER_SIZE bytes and a zeroed margin for the scans that read ahead
    char* longLine;    // the kept start of a line that does not fit the buffer
    size_t pos = 0;    // next unread byte
    size_t end = 0;    // end of the bytes read
    bool drained = false;
    bool atEnd = false;
    int64_t line = 0;
    int groupCode = 0;
    const char* valueText = "";
    size_t valueLength = 0;
    std::string failure;
};
