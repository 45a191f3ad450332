// A FIFO without a writer blocks open(2) for good, and one with a writer yields a stream no
// reader can go back in: opening with O_NONBLOCK and looking at what was opened avoids both.
// Files the program writes are made with O_EXCL, so that no existing file is ever replaced.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

FILE* openRegularFile(const char* path) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        int why = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = why;
        return nullptr;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

namespace {

constexpr int WRITER_GRACE_MS = 500;

}  // namespace

// An unnamed file in the temporary folder ($TMPDIR, else /tmp): gone with its last descriptor.
FILE* unnamedTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return std::tmpfile();
    FILE* file = fdopen(fd, "w+b");
    if (!file) close(fd);
    return file;
}

bool temporaryDiskFree(FILE* file, uint64_t& bytes) {
    struct statvfs disk = {};
    if (fstatvfs(fileno(file), &disk) != 0) return false;
    bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    return true;
}

namespace {

// Waits for the pipe to have data, up to the patience, looking at a stop between slices.
bool awaitData(int fd, const StreamLimits& limits) {
    constexpr int SLICE_MS = 100;
    for (int waited = 0; waited < limits.patienceMs; waited += SLICE_MS) {
        pollfd waiting = {fd, POLLIN, 0};
        int ready = poll(&waiting, 1, std::min(SLICE_MS, limits.patienceMs - waited));
        if (ready != 0) return ready > 0;
        if (limits.stop && limits.stop->load(std::memory_order_relaxed)) return true;  // seen by the loop
    }
    return false;
}

// Copies what comes through the pipe at fd into a temporary file until the writer closes it.
FILE* spool(int fd, const StreamLimits& limits) {
    TemporaryCopy copy(limits);
    if (!copy.made()) return nullptr;
    char chunk[1 << 16];
    uint64_t total = 0;
    bool graceUsed = false;
    int why = ENODATA;
    for (;;) {
        if (limits.stop && limits.stop->load(std::memory_order_relaxed)) {
            why = ECANCELED;
            break;
        }
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            if (!copy.append(chunk, static_cast<size_t>(got))) {
                why = errno;
                break;
            }
            total += static_cast<uint64_t>(got);
            continue;
        }
        if (got == 0) {  // the writer has gone, or has not come
            // A writer blocked in its own open joins a moment after ours: give it that moment.
            pollfd arriving = {fd, POLLIN, 0};
            if (total == 0 && !graceUsed && poll(&arriving, 1, WRITER_GRACE_MS) > 0) {
                graceUsed = true;
                continue;
            }
            if (total == 0) break;
            return copy.release();
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
            why = errno;
            break;
        }
        if (!awaitData(fd, limits)) {  // a writer that sends nothing
            why = ETIMEDOUT;
            break;
        }
    }
    errno = why;
    return nullptr;
}

}  // namespace

FILE* openStreamedFile(const char* path, const StreamLimits& limits) {
    struct stat status = {};
    if (!path || stat(path, &status) != 0) return path ? nullptr : (errno = EINVAL, nullptr);
    if (!S_ISFIFO(status.st_mode)) return openRegularFile(path);
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* copy = spool(fd, limits);
    int why = errno;
    close(fd);
    errno = why;
    return copy;
}

FileStamp fileStamp(const char* path) {
    FileStamp stamp;
    struct stat status = {};
    if (!path || stat(path, &status) != 0) {
        stamp.error = path ? errno : EINVAL;
        return stamp;
    }
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<int64_t>(status.st_size);
    stamp.modifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

FILE* createNewFile(const char* path) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

bool publishNewFile(const char* temporary, const char* path) {
    if (!temporary || !path) {
        errno = EINVAL;
        return false;
    }
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_NOREPLACE) == 0) return true;
    // Some file systems cannot rename without replacing; a second link is as safe there.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (link(temporary, path) != 0) return false;
    unlink(temporary);
    return true;
}

}  // namespace platform
