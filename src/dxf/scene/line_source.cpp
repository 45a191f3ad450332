// Buffered line pieces of a file, with a second window for jumps.
#include "dxf/scene/line_source.h"

#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "text/simd.h"

// Zeroed, so that the room around the text never holds uninitialised bytes.
char* LineSource::newBlock() {
    return static_cast<char*>(std::calloc(1, READABLE_AROUND + CARRIED_ROOM + BUFFER_SIZE + READABLE_AROUND));
}

void LineSource::freeBlock(char* block) { std::free(block); }

LineSource::~LineSource() {
    close();
    freeBlock(block);
    freeBlock(spare.block);
    freeBlock(aheadBlock);
}

bool LineSource::open(FILE* opened) {
    file = opened;
    if (!block) block = newBlock();
    buffer = block ? block + READABLE_AROUND : nullptr;
    return buffer != nullptr;
}

void LineSource::close() {
    ahead.stop();  // the thread may be reading the file
    if (file) std::fclose(file);
    file = nullptr;
}

bool LineSource::fill(size_t wanted) {
    size_t available = bufferEnd - bufferPos;
    if (available >= wanted || fileDrained || !file) return available > 0;
    if (ahead.pending() && takeReadAhead(available)) return bufferEnd > 0;
    std::memmove(buffer, buffer + bufferPos, available);
    bufferOffset += static_cast<int64_t>(bufferPos);
    bufferPos = 0;
    bufferEnd = available;
    int64_t next = bufferOffset + static_cast<int64_t>(bufferEnd);
    if (next != filePosition) {
        if (fseeko(file, static_cast<off_t>(next), SEEK_SET) != 0) {
            fileDrained = true;
            return available > 0;
        }
        filePosition = next;
    }
    size_t room = BUFFER_SIZE - bufferEnd;
    size_t got = std::fread(buffer + bufferEnd, 1, room, file);
    bufferEnd += got;
    filePosition += static_cast<int64_t>(got);
    if (got < room) fileDrained = true;  // end of file or read error: both end the text
    else readAhead();
    return bufferEnd > 0;
}

// The buffer read ahead becomes the window when it follows the window's bytes, the unread ones
// carried before it; otherwise (reading jumped elsewhere) it is dropped. False when dropped.
bool LineSource::takeReadAhead(size_t available) {
    size_t got = ahead.wait();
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
    if (got < BUFFER_SIZE) fileDrained = true;
    else readAhead();
    return true;
}

// The next BUFFER_SIZE bytes of the file, from where it stands, asked of the thread.
void LineSource::readAhead() {
    if (aheadFailed) return;
    if (!aheadBlock) aheadBlock = newBlock();
    if (!aheadBlock || !ahead.start()) {
        aheadFailed = true;
        return;
    }
    aheadOffset = filePosition;
    ahead.ask(file, aheadBlock + READABLE_AROUND + CARRIED_ROOM, BUFFER_SIZE);
}

bool LineSource::takePiece(int limit, Piece& piece) {
    if (bufferEnd - bufferPos <= static_cast<size_t>(limit) && !fill(static_cast<size_t>(limit) + 1))
        return false;
    const char* raw = buffer + bufferPos;
    size_t available = bufferEnd - bufferPos;
    size_t window = std::min(available, static_cast<size_t>(limit) + 1);
    size_t at = 0;
    while (at < window && raw[at] != '\n') ++at;  // lines are short: a plain loop beats memchr
    if (at < window) {
        size_t kept = at > 0 && raw[at - 1] == '\r' ? at - 1 : at;
        if (kept < static_cast<size_t>(limit)) {
            piece = {raw, kept};
            bufferPos += at + 1;
            readWhole = true;
            return true;
        }
    }
    size_t taken = std::min(available, static_cast<size_t>(limit));
    piece = {raw, taken};
    bufferPos += taken;
    readWhole = bufferPos == bufferEnd && fileDrained;
    return true;
}

bool LineSource::takeShortLine(char* line) {
#if PLEXARA_SSE2
    if (bufferEnd - bufferPos < 32) return false;  // the copy below reads up to 31 bytes
    const char* raw = buffer + bufferPos;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw));
    auto positions = [bytes](char c) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    unsigned feeds = positions('\n');
    if (feeds == 0) return false;
    unsigned at = static_cast<unsigned>(std::countr_zero(feeds));
    unsigned kept = at > 0 && raw[at - 1] == '\r' ? at - 1 : at;
    unsigned spaces = positions(' ');
    unsigned lead = static_cast<unsigned>(std::countr_zero(~spaces));  // never beyond kept
    unsigned rest = ((1u << kept) - 1) & ~((1u << lead) - 1);
    if ((spaces | positions('\0')) & rest) return false;
    std::memcpy(line, raw + lead, 16);
    line[kept - lead] = '\0';
    bufferPos += at + 1;
    readWhole = true;
    return true;
#else
    (void)line;
    return false;
#endif
}

bool LineSource::skipRestOfLine() {
    while (fill(1)) {
        const char* raw = buffer + bufferPos;
        size_t available = bufferEnd - bufferPos;
        const char* feed = static_cast<const char*>(std::memchr(raw, '\n', available));
        if (feed) {
            bufferPos += static_cast<size_t>(feed - raw) + 1;
            return true;
        }
        bufferPos = bufferEnd;
    }
    return false;
}

bool LineSource::seek(int64_t target) {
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

void LineSource::swapWindows() {
    std::swap(block, spare.block);
    std::swap(buffer, spare.buffer);
    std::swap(bufferPos, spare.pos);
    std::swap(bufferEnd, spare.end);
    std::swap(bufferOffset, spare.offset);
    std::swap(fileDrained, spare.drained);
}
