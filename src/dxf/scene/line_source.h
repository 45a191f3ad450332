// The text of one file read through a fixed buffer, in line pieces the way the C library's
// text-mode fgets takes them, for readers that look at a file line by line.
//
// Contract: a piece is the text up to and including the next line feed, at most a given number
// of characters; a carriage return right before a line feed is dropped (CR LF counts as one
// character); the rest of a longer line is the next piece. The end of the file and a read error
// both end the text. Pieces and the bytes at cursor() stay valid until the next take, fill or
// seek. A second window on the file is kept when reading jumps elsewhere, so that jumping back
// and forth between two stretches (a face and the coordinates its search found far ahead) reads
// neither again. Safe on any bytes. The source owns the file it was given: close() or the
// destructor closes it, once. While the text is read straight on, the next buffer's worth is read
// on a thread of its own (read_ahead.h), which close() ends before it closes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/read_ahead.h"

class LineSource {
public:
    static constexpr size_t BUFFER_SIZE = 1 << 18;

    struct Piece {
        const char* text;  // valid until the next take; the line feed not included
        size_t length;
    };

    LineSource() = default;
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Takes the file over. False when there is no memory for the buffer (the file is still
    // taken over, and closed by close()).
    bool open(FILE* file);
    void close();
    bool isOpen() const { return file != nullptr; }

    // One piece of at most `limit` characters; false when the text had no character left.
    bool takePiece(int limit, Piece& piece);
    // A piece of fewer than 16 characters whose only spaces lead it (the way group codes and
    // most names are written), copied into line without them and NUL-terminated (line needs 16
    // bytes): what takePiece and removing the spaces would give, in one step. False, taking
    // nothing, for anything else.
    bool takeShortLine(char* line);
    // Past the next line feed; false when the text ends first.
    bool skipRestOfLine();
    // The last take ended at a line feed or at the end of the text.
    bool lastReadWhole() const { return readWhole; }

    int64_t offset() const { return bufferOffset + static_cast<int64_t>(bufferPos); }
    // Moves to a file offset; false when there is no memory for a second window.
    bool seek(int64_t target);

    // The unread bytes in the buffer, [cursor(), end()), for readers that take the usual forms
    // of lines in one pass over them. READABLE_AROUND bytes before the buffer's first byte and
    // after its last are readable too (what they hold means nothing), so that such readers may
    // load whole vectors around a line.
    static constexpr size_t READABLE_AROUND = 64;
    const char* cursor() const { return buffer + bufferPos; }
    const char* end() const { return buffer + bufferEnd; }
    size_t available() const { return bufferEnd - bufferPos; }
    // Makes at least `wanted` bytes available unless the text ends first; false when none is
    // left.
    bool fill(size_t wanted);
    // Takes the bytes up to `to` (within the available ones), which end a whole line.
    void takeLinesTo(const char* to) {
        bufferPos = static_cast<size_t>(to - buffer);
        readWhole = true;
    }
    int64_t offsetOf(const char* p) const { return bufferOffset + (p - buffer); }

private:
    // A buffer's memory: READABLE_AROUND, room for the unread bytes a fill carries over from
    // the last buffer read ahead, BUFFER_SIZE, READABLE_AROUND.
    static constexpr size_t CARRIED_ROOM = 1024;  // beyond any fill's wanted bytes
    static char* newBlock();
    static void freeBlock(char* block);

    struct Window {
        char* block = nullptr;
        char* buffer = nullptr;
        size_t pos = 0;
        size_t end = 0;
        int64_t offset = 0;
        bool drained = false;
    };

    void swapWindows();
    bool takeReadAhead(size_t available);
    void readAhead();

    FILE* file = nullptr;
    char* block = nullptr;
    char* buffer = nullptr;    // within block
    size_t bufferPos = 0;      // next unread byte
    size_t bufferEnd = 0;      // end of the bytes read into the buffer
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    bool fileDrained = false;  // the last fill reached the end of the file (or a read error)
    Window spare;
    int64_t filePosition = 0;  // where the next fread of `file` starts
    bool readWhole = false;
    ReadAhead ahead;
    char* aheadBlock = nullptr;  // what the thread reads into
    int64_t aheadOffset = 0;     // where its read starts in the file
    bool aheadFailed = false;    // no thread could be made: read in place
};
