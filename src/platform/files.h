// Opening the files the program reads so that opening them can never hang it, telling when a
// file has changed, and creating the files it writes without replacing any.
//
// Contract: openRegularFile opens a regular file for reading in binary mode, as fopen(path, "rb")
// would. Anything else — a FIFO (with or without a writer), a device, a directory, a socket — is
// refused at once with errno EINVAL (ENOENT and the like for what cannot be opened at all), so
// that each reader takes its own unreadable-file path instead of blocking in open or read.
#pragma once

#include <atomic>

#include <cstdint>
#include <cstdio>

namespace platform {

FILE* openRegularFile(const char* path);

// For a file read once from start to end, as a model the user names: a regular file as above;
// a pipe or FIFO (`plexara <(zcat house.dxf.gz)`) is read to its end into a temporary file,
// which is returned rewound. Devices, directories and sockets give null with errno EINVAL, and
// a pipe that does not come to its end:
//   ENODATA    a FIFO without a writer;
//   ETIMEDOUT  the writer sent nothing for patienceMs;
//   EFBIG      more than maxBytes came;
//   ENOSPC     the temporary folder's disk would keep less than freeMargin free (or is full).
struct StreamLimits {
    uint64_t maxBytes = uint64_t(8) << 30;
    uint64_t freeMargin = uint64_t(256) << 20;
    int patienceMs = 30000;
    // Set by another thread: the copy is given up (ECANCELED) within a tenth of a second.
    const std::atomic<bool>* stop = nullptr;
};
FILE* openStreamedFile(const char* path, const StreamLimits& limits = StreamLimits());

// Given by each system's files.cpp for TemporaryCopy: an unnamed file of the temporary folder
// (null when none can be made), and the free space of the disk that holds it (false when the
// system cannot tell).
FILE* unnamedTemporaryFile();
bool temporaryDiskFree(FILE* file, uint64_t& bytes);

// What a pipe or a decoder gives, kept in an unnamed file of the temporary folder (gone with
// its descriptor) that grows up to the limits above.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const StreamLimits& limits = StreamLimits());
    ~TemporaryCopy();
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    bool made() const { return file != nullptr; }
    // False, with errno EFBIG (the limit), ENOSPC (the disk) or the write's own error.
    bool append(const void* bytes, size_t size);
    // The copy, rewound, for the caller to read and close; null when none was made.
    FILE* release();

private:
    StreamLimits limits;
    FILE* file;
    uint64_t written = 0;
};

// What happened to a pipe, in words, for the errors above that are openStreamedFile's own;
// null for any other error (its strerror says it).
const char* streamFailure(int error);

// What tells one version of a file from the next without reading it: where it is (device and
// inode, new when an editor saves by writing a new file and renaming it over the old), its size
// and its modification time. A path that names nothing gives exists false and errno's reason.
struct FileStamp {
    bool exists = false;
    bool regular = false;  // a regular file, which can be read again at will
    int error = 0;         // why stat failed, when !exists
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const char* path);

// Creates the file at path for writing in binary mode, only if nothing is there yet (never
// replacing a file, nor following a link to one): null with errno EEXIST when the name is taken.
FILE* createNewFile(const char* path);

// Gives the complete file at temporary the name path, only if nothing is there yet, in one step:
// whoever looks finds either no file or the whole one under path. False with errno EEXIST when
// the name is taken (temporary stays), or the system's reason. Both names in one folder.
bool publishNewFile(const char* temporary, const char* path);

}  // namespace platform
