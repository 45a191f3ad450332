// A file read through a fixed buffer, as both DXF readers read it: the unread bytes in place
// with readable room around them, refilled from the file, and a read error of the file told
// apart from its end.
//
// Contract: [cursor(), end()) are the unread bytes; READABLE_AROUND bytes before the buffer's
// first byte and after its last are readable too, and the FILL_ZEROES right after end() are
// zero, so that readers may load whole vectors around a line and a number at the end of the
// file is followed by a byte that ends it. A fill keeps the unread bytes and reads after them;
// the text ends at the end of the file and at a read error, which readError() then gives (the
// errno of the read). While the text is read straight on and a ReadAhead was handed over, the
// next buffer's worth is read on its thread; stop() ends it. seek() keeps a second window on
// the file, so that jumping back and forth between two stretches reads neither again. The file
// stays the caller's, who stops the window before closing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/read_ahead.h"

class ByteWindow {
public:
    static constexpr size_t BUFFER_SIZE = 1 << 18;
    static constexpr size_t READABLE_AROUND = 64;
    static constexpr size_t FILL_ZEROES = 32;

    ByteWindow() = default;
    ~ByteWindow();
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    // Reads `file` from where it stands, its next buffers on `ahead`'s thread when given. False
    // when there is no memory for the buffer.
    bool open(FILE* file, ReadAhead* ahead = nullptr);
    // Ends the read-ahead (its thread may be reading the file); nothing is read after it.
    void stop();

    const char* cursor() const { return buffer + bufferPos; }
    const char* end() const { return buffer + bufferEnd; }
    size_t available() const { return bufferEnd - bufferPos; }
    // Makes at least `wanted` bytes available unless the text ends first; false when none is
    // left.
    bool fill(size_t wanted);
    // The text ended: the file's end or a read error was met, and nothing more will come.
    bool drained() const { return fileDrained; }
    // The errno of a read that failed, 0 while none did.
    int readError() const { return error; }
    // The buffer holds as much as it can, unread: no fill can add to it.
    bool full() const { return available() >= BUFFER_SIZE; }

    // Takes the bytes up to `to` (within the available ones).
    void takeTo(const char* to) { bufferPos = static_cast<size_t>(to - buffer); }
    void take(size_t bytes) { bufferPos += bytes; }

    int64_t offset() const { return bufferOffset + static_cast<int64_t>(bufferPos); }
    int64_t offsetOf(const char* p) const { return bufferOffset + (p - buffer); }
    // Moves to a file offset; false when there is no memory for a second window.
    bool seek(int64_t target);

private:
    // A buffer's memory: READABLE_AROUND, room for the unread bytes a fill carries over from
    // the last buffer read ahead, BUFFER_SIZE, READABLE_AROUND.
    static constexpr size_t CARRIED_ROOM = 1024;  // beyond any fill's wanted bytes
    static_assert(FILL_ZEROES <= READABLE_AROUND);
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
    void endOfRead(size_t got, size_t room, int readErrno);

    FILE* file = nullptr;
    char* block = nullptr;
    char* buffer = nullptr;    // within block
    size_t bufferPos = 0;      // next unread byte
    size_t bufferEnd = 0;      // end of the bytes read into the buffer
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    bool fileDrained = false;  // the last fill reached the end of the file (or a read error)
    int error = 0;
    Window spare;
    int64_t filePosition = 0;  // where the next fread of `file` starts
    ReadAhead* ahead = nullptr;
    char* aheadBlock = nullptr;  // what the thread reads into
    int64_t aheadOffset = 0;     // where its read starts in the file
    bool aheadFailed = false;    // no thread could be made: read in place
};
