// BMP files through the DIB reader, after a quiet check that the file can be opened at all:
// a missing file is the caller's to report.
#include <cstdio>

#include "image/image_decode.h"
#include "platform/files.h"

RgbImage* decodeBmp(const char* path) { return decodeBmp(path, UNLIMITED_SIDE); }

RgbImage* decodeBmp(const char* path, int32_t sideLimit) {
    if (!path) return nullptr;
    // Text mode or binary is all one here; what matters is that a FIFO cannot hang the check.
    FILE* file = platform::openRegularFile(path);
    if (!file) return nullptr;
    std::fclose(file);
    return readDib(path, sideLimit);
}
