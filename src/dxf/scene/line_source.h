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
// destructor closes it, once. The bytes come through a ByteWindow (byte_window.h), which reads the
// next buffer's worth on a thread of the source's own (read_ahead.h) while the text is read
// straight on; close() ends it before it closes the file. A read error ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "dxf/byte_window.h"
#include "platform/read_ahead.h"

class LineSource {
public:
    static constexpr size_t BUFFER_SIZE = ByteWindow::BUFFER_SIZE;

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

    int64_t offset() const { return window.offset(); }
    // Moves to a file offset; false when there is no memory for a second window.
    bool seek(int64_t target) { return window.seek(target); }

    // The unread bytes in the buffer, [cursor(), end()), for readers that take the usual forms
    // of lines in one pass over them. READABLE_AROUND bytes before the buffer's first byte and
    // after its last are readable too (what they hold means nothing), so that such readers may
    // load whole vectors around a line.
    static constexpr size_t READABLE_AROUND = ByteWindow::READABLE_AROUND;
    const char* cursor() const { return window.cursor(); }
    const char* end() const { return window.end(); }
    size_t available() const { return window.available(); }
    // Makes at least `wanted` bytes available unless the text ends first; false when none is
    // left.
    bool fill(size_t wanted) { return window.fill(wanted); }
    // Takes the bytes up to `to` (within the available ones), which end a whole line.
    void takeLinesTo(const char* to) {
        window.takeTo(to);
        readWhole = true;
    }
    int64_t offsetOf(const char* p) const { return window.offsetOf(p); }

private:
    FILE* file = nullptr;
    ReadAhead ahead;
    ByteWindow window;  // after ahead: it ends the read-ahead before ahead goes
    bool readWhole = false;
};
