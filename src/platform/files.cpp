// A FIFO without a writer blocks open(2) for good, and one with a writer yields a stream no
// reader can go back in: opening with O_NONBLOCK and looking at what was opened avoids both.
// Files the program writes are made with O_EXCL, so that no existing file is ever replaced.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// Copies what comes through the pipe at fd into a temporary file until the writer closes it.
FILE* spool(int fd) {
    FILE* copy = std::tmpfile();
    if (!copy) return nullptr;
    char chunk[1 << 16];
    size_t total = 0;
    bool graceUsed = false;
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            if (std::fwrite(chunk, 1, static_cast<size_t>(got), copy) != static_cast<size_t>(got)) break;
            total += static_cast<size_t>(got);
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
            std::rewind(copy);
            return copy;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) break;
        pollfd waiting = {fd, POLLIN, 0};
        if (poll(&waiting, 1, STREAM_PATIENCE_MS) <= 0) break;  // a writer that sends nothing
    }
    std::fclose(copy);
    errno = ENODATA;
    return nullptr;
}

}  // namespace

FILE* openStreamedFile(const char* path) {
    struct stat status = {};
    if (!path || stat(path, &status) != 0) return path ? nullptr : (errno = EINVAL, nullptr);
    if (!S_ISFIFO(status.st_mode)) return openRegularFile(path);
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FILE* copy = spool(fd);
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
