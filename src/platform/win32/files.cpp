// The generic layer's files (files.h) on Windows, in place of the POSIX src/platform/files.cpp:
// every program and test built for Windows uses it, whatever its backend.
//
// Implements: paths in UTF-8 made wide for CreateFileW; a file is opened for reading only when
// the system calls it a disk file and not a folder, so that a console (CON), a device or a
// named pipe never blocks a reader; a named pipe given as a model is read to its end into a
// temporary file (PeekNamedPipe, so that a writer that sends nothing gives up after the
// patience asked for), within the limits asked for and the temporary disk's free space; a stamp
// of the volume and file index (new when an editor saves by renaming a new file over the old),
// the size and the last write time; new files made with CREATE_NEW and published with
// MoveFileExW without replacing, neither of which ever replaces a file.
// Does not: follow the POSIX error numbers beyond those files.h names (ENOENT, EACCES, EEXIST,
// EISDIR, EINVAL, ENODATA, ENAMETOOLONG, EBUSY; others are EIO).
#include "platform/files.h"

#undef WINGDIAPI
#undef APIENTRY
#undef CALLBACK
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int POLL_MS = 10;

std::wstring widePath(const char* path) {
    int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, text.data(), length);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: case ERROR_INVALID_DRIVE: case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_PIPE_BUSY:
        return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

HANDLE openForReading(const char* path) {
    std::wstring name = widePath(path);
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Backup semantics opens a folder too, so that it is told apart rather than refused.
    return CreateFileW(name.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isFolder(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileInformationByHandle(handle, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

FILE* streamOf(HANDLE handle, int flags, const char* mode) {
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EIO;
        return nullptr;
    }
    FILE* file = _fdopen(fd, mode);
    if (!file) _close(fd);
    return file;
}

// A disk file that is not a folder, as a stream; null with errno otherwise.
FILE* regularStream(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK || isFolder(handle)) {
        int why = GetFileType(handle) == FILE_TYPE_DISK ? EISDIR : EINVAL;
        CloseHandle(handle);
        errno = why;
        return nullptr;
    }
    return streamOf(handle, _O_RDONLY, "rb");
}

}  // namespace

// A file of the temporary folder that the system deletes when it is closed. The C library's
// tmpfile (msvcrt) makes its file in the drive's root, which Windows lets only administrators
// write.
FILE* unnamedTemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"plx", 0, name)) return nullptr;
    HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        errno = errnoOf(GetLastError());
        return nullptr;
    }
    return streamOf(handle, _O_RDWR, "w+b");
}

// The free space of the temporary folder's disk; false when the system cannot tell.
bool temporaryDiskFree(FILE*, uint64_t& bytes) {
    wchar_t folder[MAX_PATH + 1];
    ULARGE_INTEGER available;
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr))
        return false;
    bytes = available.QuadPart;
    return true;
}

namespace {

// Copies what comes through the pipe into a temporary file until the writer closes it.
FILE* spool(HANDLE pipe, const StreamLimits& limits) {
    TemporaryCopy copy(limits);
    if (!copy.made()) return nullptr;
    char chunk[1 << 16];
    uint64_t total = 0;
    int silentMs = 0;
    int why = ENODATA;
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
            // The writer has gone: closed its end, or disconnected the pipe.
            DWORD error = GetLastError();
            bool ended = error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
            if (!ended || total == 0) break;
            return copy.release();
        }
        if (waiting == 0) {
            if (silentMs >= limits.patienceMs) {  // a writer that sends nothing
                why = ETIMEDOUT;
                break;
            }
            Sleep(POLL_MS);
            silentMs += POLL_MS;
            continue;
        }
        silentMs = 0;
        DWORD got = 0;
        DWORD wanted = waiting < sizeof chunk ? waiting : static_cast<DWORD>(sizeof chunk);
        if (!ReadFile(pipe, chunk, wanted, &got, nullptr) || got == 0) continue;
        if (!copy.append(chunk, got)) {
            why = errno;
            break;
        }
        total += got;
    }
    errno = why;
    return nullptr;
}

// 100 ns steps since 1601 to nanoseconds since 1970.
int64_t unixNanoseconds(FILETIME time) {
    constexpr int64_t EPOCH_GAP = 116444736000000000;
    int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - EPOCH_GAP) * 100;
}

}  // namespace

FILE* openRegularFile(const char* path) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    HANDLE handle = openForReading(path);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOf(GetLastError());
        return nullptr;
    }
    return regularStream(handle);
}

FILE* openStreamedFile(const char* path, const StreamLimits& limits) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    HANDLE handle = openForReading(path);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOf(GetLastError());
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_PIPE) return regularStream(handle);
    FILE* copy = spool(handle, limits);
    int why = errno;
    CloseHandle(handle);
    errno = why;
    return copy;
}

FileStamp fileStamp(const char* path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    std::wstring name = path ? widePath(path) : std::wstring();
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)) {
        stamp.error = name.empty() ? (path ? ENOENT : EINVAL) : errnoOf(GetLastError());
        return stamp;
    }
    stamp.exists = true;
    stamp.regular = !(attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    stamp.size = (static_cast<int64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    stamp.modifiedNs = unixNanoseconds(attributes.ftLastWriteTime);
    // Which file it is: asking needs no access to its contents, so a file being written can tell.
    HANDLE handle = CreateFileW(name.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information;
        if (GetFileInformationByHandle(handle, &information)) {
            stamp.device = information.dwVolumeSerialNumber;
            stamp.inode = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        }
        CloseHandle(handle);
    }
    return stamp;
}

FILE* createNewFile(const char* path) {
    std::wstring name = path ? widePath(path) : std::wstring();
    if (name.empty()) {
        errno = path ? ENOENT : EINVAL;
        return nullptr;
    }
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOf(GetLastError());
        return nullptr;
    }
    return streamOf(handle, _O_WRONLY, "wb");
}

bool publishNewFile(const char* temporary, const char* path) {
    if (!temporary || !path) {
        errno = EINVAL;
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (MoveFileExW(widePath(temporary).c_str(), widePath(path).c_str(), 0)) return true;
    errno = errnoOf(GetLastError());
    return false;
}

}  // namespace platform
