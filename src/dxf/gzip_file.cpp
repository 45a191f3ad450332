/*
 * Recognises a gzip file by its first two bytes and unpacks it into a temporary copy. The data
 * goes round one loop in 64 KB pieces: read, inflate, append to the copy. A failure at any step
 * leaves its reason in why and yields null, so a partly unpacked copy is not handed out.
 */
#include "dxf/gzip_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"

bool isGzipFile(FILE* file) {
    unsigned char head[2] = {0, 0};
    size_t got = std::fread(head, 1, sizeof head, file);
    // Rewinding also clears the end-of-file mark that a file shorter than two bytes sets.
    std::rewind(file);
    return got == 2 && head[0] == 0x1f && head[1] == 0x8b;
}

namespace {

constexpr size_t CHUNK = 1 << 16;

// Why the copy could not take more, in words.
std::string copyFailure(int error) {
    if (error == EFBIG) return "it unpacks to more than the 8 GB kept of one";
    if (error == ENOSPC) return "the disk of the temporary folder is full (it is unpacked there)";
    return std::string("it cannot be unpacked: ") + std::strerror(error);
}

// One gzip member after another, as gzip itself reads them, until the input ends.
bool inflateAll(FILE* file, platform::TemporaryCopy& copy, std::string& why) {
    z_stream stream = {};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflated data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return why = "out of memory", false;
    std::vector<unsigned char> in(CHUNK), out(CHUNK);
    int result = Z_OK;
    bool whole = false;
    for (;;) {
        // Input left over from the last round is used up first, since one piece may inflate to
        // many times 65536 bytes.
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), file));
            stream.next_in = in.data();
            if (stream.avail_in == 0) break;
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        const size_t made = out.size() - stream.avail_out;
        if (made && !copy.append(out.data(), made)) {
            why = copyFailure(errno);
            inflateEnd(&stream);
            return false;
        }
        whole = result == Z_STREAM_END;
        // The reset keeps the unread input, so a member starting mid-buffer follows on.
        if (whole && inflateReset(&stream) != Z_OK) break;
    }
    const bool readFailed = std::ferror(file) != 0;
    inflateEnd(&stream);
    if (readFailed) return why = std::string("it cannot be read: ") + std::strerror(errno), false;
    // Input ending inside a member leaves whole false; stray bytes after a complete member leave
    // it true, but result is then an error.
    if (!whole || (result != Z_OK && result != Z_STREAM_END))
        return why = "it is not a whole gzip file (cut short, or damaged)", false;
    return true;
}

}  // namespace

FILE* unpackGzip(FILE* file, std::string& why) {
    platform::TemporaryCopy copy;
    if (!copy.made()) {
        why = std::string("no temporary file to unpack it to: ") + std::strerror(errno);
        return nullptr;
    }
    if (!inflateAll(file, copy, why)) return nullptr;
    return copy.release();
}
