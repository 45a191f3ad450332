// BMP and JPEG files decoded into 8-bit RGB rows, bottom row first.
//
// Contract: safe on untrusted files. Every size, offset, count and run is checked against the
// file before use; a file that lies is refused, never read out of bounds. Images needing more
// than 256 MB are refused. Ownership: the caller frees pixels, then the record (free()).
#pragma once

#include <cstdint>

struct RgbImage {
    int32_t width;
    int32_t height;
    uint8_t* pixels;  // width * height * 3 bytes, rows packed, bottom row first
};

struct JpegImage {
    int32_t rowBytes;  // components * width
    int32_t width;
    int32_t height;
    uint8_t* pixels;   // height rows of rowBytes, bottom row first
};

// Null when the file cannot be opened (no box), or when the DIB reader refuses it (its box).
RgbImage* decodeBmp(const char* path);

// The DIB reader behind decodeBmp: a BMP with file header, or a bare DIB.
RgbImage* readDib(const char* path);

// Null when the file cannot be opened ("Unable to load JPG File!") or cannot be decoded
// (libjpeg's message on standard error).
JpegImage* decodeJpeg(const char* path);
