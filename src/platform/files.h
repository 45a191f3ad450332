// Opening the files the program reads so that opening them can never hang it.
//
// Contract: openRegularFile opens a regular file for reading in binary mode, as fopen(path, "rb")
// would. Anything else — a FIFO (with or without a writer), a device, a directory, a socket — is
// refused at once with errno EINVAL (ENOENT and the like for what cannot be opened at all), so
// that each reader takes its own unreadable-file path instead of blocking in open or read.
#pragma once

#include <cstdio>

namespace platform {

FILE* openRegularFile(const char* path);

// For a file read once from start to end, as a model the user names: a regular file as above;
// a pipe or FIFO (`plexara <(zcat house.dxf.gz)`) is read to its end into a temporary file,
// which is returned rewound. A FIFO without a writer, or one whose writer sends nothing for
// STREAM_PATIENCE_MS, gives null with errno ENODATA; devices, directories and sockets EINVAL.
constexpr int STREAM_PATIENCE_MS = 30000;
FILE* openStreamedFile(const char* path);

}  // namespace platform
