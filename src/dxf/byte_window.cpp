// The buffer, its second window and the read ahead.
#include "dxf/byte_window.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

// Zeroed, so that the room around the text never holds uninitialised bytes.
char* ByteWindow::newBlock() {
    return static_cast<char*>(std::calloc(1, READABLE_AROUND + CARRIED_ROOM + BUFFER_SIZE + READABLE_AROUND));
}

void ByteWindow::freeBlock(char* block) { std::free(block); }

ByteWindow::~ByteWindow() {
    stop();
    freeBlock(block);
    freeBlock(spare.block);
    freeBlock(aheadBlock);
}

bool ByteWindow::open(FILE* opened, ReadAhead* readAheadOn) {
    file = opened;
    ahead = readAheadOn;
    if (!block) block = newBlock();
    buffer = block ? block + READABLE_AROUND : nullptr;
    return buffer != nullptr;
}

void ByteWindow::stop() {
    if (ahead) ahead->stop();
    file = nullptr;
}

// A short read ends the text: the end of the file, or a read error, which is kept.
void ByteWindow::endOfRead(size_t got, size_t room, int readErrno) {
    if (got >= room) return;
    fileDrained = true;
    if (readErrno != 0 && error == 0) error = readErrno;
}

bool ByteWindow::fill(size_t wanted) {
    size_t available = bufferEnd - bufferPos;
    if (available >= wanted || fileDrained || !file) return available > 0;
    if (ahead && ahead->pending() && takeReadAhead(available)) return bufferEnd > 0;
    std::memmove(buffer, buffer + bufferPos, available);
    bufferOffset += static_cast<int64_t>(bufferPos);
    bufferPos = 0;
    bufferEnd = available;
    int64_t next = bufferOffset + static_cast<int64_t>(bufferEnd);
    if (next != filePosition) {
        if (fseeko(file, static_cast<off_t>(next), SEEK_SET) != 0) {
            fileDrained = true;
            if (error == 0) error = errno ? errno : EIO;
            return available > 0;
        }
        filePosition = next;
    }
    size_t room = BUFFER_SIZE - bufferEnd;
    errno = 0;
    size_t got = std::fread(buffer + bufferEnd, 1, room, file);
    int readErrno = got < room && std::ferror(file) ? (errno ? errno : EIO) : 0;
    bufferEnd += got;
    filePosition += static_cast<int64_t>(got);
    std::memset(buffer + bufferEnd, 0, FILL_ZEROES);
    endOfRead(got, room, readErrno);
    if (!fileDrained) readAhead();
    return bufferEnd > 0;
}

// The buffer read ahead becomes the window when it follows the window's bytes, the unread ones
// carried before it; otherwise (reading jumped elsewhere) it is dropped. False when dropped.
bool ByteWindow::takeReadAhead(size_t available) {
    size_t got = ahead->wait();
    filePosition = aheadOffset + static_cast<int64_t>(got);
    int64_t next = bufferOffset + static_cast<int64_t>(bufferEnd);
    if (aheadOffset != next || available > CARRIED_ROOM) return false;
    char* carried = aheadBlock + READABLE_AROUND + CARRIED_ROOM - available;
    std::memcpy(carried, buffer + bufferPos, available);
    std::swap(block, aheadBlock);
    buffer = carried;
    bufferOffset = next - static_cast<int64_t>(available);
    bufferPos = 0;
    bufferEnd = available + got;
    std::memset(buffer + bufferEnd, 0, FILL_ZEROES);
    endOfRead(got, BUFFER_SIZE, ahead->error());
    if (!fileDrained) readAhead();
    return true;
}

// The next BUFFER_SIZE bytes of the file, from where it stands, asked of the thread.
void ByteWindow::readAhead() {
    if (!ahead || aheadFailed) return;
    if (!aheadBlock) aheadBlock = newBlock();
    if (!aheadBlock || !ahead->start()) {
        aheadFailed = true;
        return;
    }
    aheadOffset = filePosition;
    ahead->ask(file, aheadBlock + READABLE_AROUND + CARRIED_ROOM, BUFFER_SIZE);
}

bool ByteWindow::seek(int64_t target) {
    auto holds = [target](const char* data, int64_t offset, size_t end) {
        return data && target >= offset && target <= offset + static_cast<int64_t>(end);
    };
    if (!holds(buffer, bufferOffset, bufferEnd)) {
        swapWindows();
        if (!holds(buffer, bufferOffset, bufferEnd)) {
            if (!block) block = newBlock();
            if (!block) return false;
            buffer = block + READABLE_AROUND;
            bufferOffset = target;
            bufferPos = bufferEnd = 0;
            fileDrained = false;  // fill finds the place in the file
            return true;
        }
    }
    bufferPos = static_cast<size_t>(target - bufferOffset);
    return true;
}

void ByteWindow::swapWindows() {
    std::swap(block, spare.block);
    std::swap(buffer, spare.buffer);
    std::swap(bufferPos, spare.pos);
    std::swap(bufferEnd, spare.end);
    std::swap(bufferOffset, spare.offset);
    std::swap(fileDrained, spare.drained);
}
