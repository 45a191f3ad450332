// Line pieces of a file, over its byte window.
#include "dxf/scene/line_source.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/simd.h"

// Cuts a file's bytes into line pieces: the window holds the unread bytes, and a take hands out a
// pointer into them or a copy, then moves the cursor on. When takeShortLine returns false nothing
// is consumed, so takePiece can read the same line. Both record in readWhole whether a line feed
// was reached, which tells the caller if skipRestOfLine is needed.
LineSource::~LineSource() { close(); }

bool LineSource::open(FILE* opened) {
    file = opened;
    return window.open(opened, &ahead);
}

void LineSource::close() {
    window.stop();  // the thread may be reading the file
    if (file) std::fclose(file);
    file = nullptr;
}

bool LineSource::takePiece(int limit, Piece& piece) {
    // One byte beyond the limit, because limit - 1 characters and CR LF span limit + 1 bytes.
    if (window.available() <= static_cast<size_t>(limit) && !window.fill(static_cast<size_t>(limit) + 1))
        return false;
    const char* raw = window.cursor();
    size_t available = window.available();
    size_t span = std::min(available, static_cast<size_t>(limit) + 1);
    size_t at = 0;
    while (at < span && raw[at] != '\n') ++at;  // lines are short: a plain loop beats memchr
    if (at < span) {
        size_t kept = at > 0 && raw[at - 1] == '\r' ? at - 1 : at;
        // With limit 100, 99 characters and their line feed make one piece; 100 characters leave
        // the feed behind, and the next piece is empty.
        if (kept < static_cast<size_t>(limit)) {
            piece = {raw, kept};
            window.take(at + 1);
            readWhole = true;
            return true;
        }
    }
    size_t taken = std::min(available, static_cast<size_t>(limit));
    piece = {raw, taken};
    window.take(taken);
    readWhole = window.available() == 0 && window.drained();
    return true;
}

bool LineSource::takeShortLine(char* line) {
#if PLEXARA_SSE2
    if (window.available() < 32) return false;  // the copy below reads up to 31 bytes
    const char* raw = window.cursor();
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
    // Bits lead to kept - 1, the text itself: two spaces, "8" and CR LF give at 4, kept 3, lead 2,
    // rest 4.
    unsigned rest = ((1u << kept) - 1) & ~((1u << lead) - 1);
    if ((spaces | positions('\0')) & rest) return false;
    // Fixed size; kept is at most 15, so the terminator fits.
    std::memcpy(line, raw + lead, 16);
    line[kept - lead] = '\0';
    window.take(at + 1);
    readWhole = true;
    return true;
#else
    (void)line;
    return false;
#endif
}

bool LineSource::skipRestOfLine() {
    while (window.fill(1)) {
        const char* raw = window.cursor();
        const char* feed = static_cast<const char*>(std::memchr(raw, '\n', window.available()));
        if (feed) {
            window.takeTo(feed + 1);
            return true;
        }
        // No feed in the buffer: drop it all and refill.
        window.takeTo(window.end());
    }
    return false;
}
