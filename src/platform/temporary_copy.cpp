// TemporaryCopy and the reasons a stream's copy gives (files.h), the same for every system: each
// system's files.cpp gives the unnamed temporary file and its disk's free space.
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace platform {

TemporaryCopy::TemporaryCopy(const StreamLimits& limits) : limits(limits), file(unnamedTemporaryFile()) {}

TemporaryCopy::~TemporaryCopy() {
    if (file) std::fclose(file);
}

// The room left is the smaller of the limit and the disk's free space less the margin; the
// error says which of the two ran out.
bool TemporaryCopy::append(const void* bytes, size_t size) {
    if (!file) {
        errno = EBADF;
        return false;
    }
    uint64_t room = limits.maxBytes > written ? limits.maxBytes - written : 0;
    int full = EFBIG;
    uint64_t available = 0;
    if (temporaryDiskFree(file, available)) {
        const uint64_t usable = available > limits.freeMargin ? available - limits.freeMargin : 0;
        if (usable < room) {
            room = usable;
            full = ENOSPC;
        }
    }
    if (size > room) {
        errno = full;
        return false;
    }
    if (std::fwrite(bytes, 1, size, file) != size || std::fflush(file) != 0) return false;
    written += size;
    return true;
}

FILE* TemporaryCopy::release() {
    FILE* copy = file;
    file = nullptr;
    if (copy) std::rewind(copy);
    return copy;
}

const char* streamFailure(int error) {
    switch (error) {
    case ENODATA: return "nothing came through the pipe (no program is writing to it)";
    case ETIMEDOUT: return "the program writing to the pipe sent nothing for 30 s";
    case EFBIG: return "more came through the pipe than the 8 GB kept of one";
    case ENOSPC: return "the disk of the temporary folder is full (the pipe is copied there)";
    default: return nullptr;
    }
}

}  // namespace platform
