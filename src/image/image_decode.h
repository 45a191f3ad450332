// BMP and JPEG files decoded into 8-bit RGB rows, bottom row first.
//
// Contract: safe on untrusted files. Every size, offset, count and run is checked against the
// file before use; a file that lies is refused, never read out of bounds. Images declaring more
// than MAX_IMAGE_BYTES of samples are refused. Given a side limit, a picture wider or taller
// comes out at most that on each side (each side on its own), made smaller while it is decoded
// so that its full size is never in memory. Ownership: the caller frees pixels, then the record
// (free()).
#pragma once

#include <cstdint>

#include "image/image_limits.h"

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
RgbImage* decodeBmp(const char* path, int32_t sideLimit);

// The DIB reader behind decodeBmp: a BMP with file header, or a bare DIB; 12- or 40-byte
// header; 1, 4, 8, 16, 24, 32 bits, run-length 4 and 8 bits, bit fields. Top-down files come
// out bottom row first too. On failure one box (caption "Error", owned by the focus window):
// "Failed to open DIB file <path>.\n" (also for an empty file), "Unknown DIB file format.",
// "Out of memory." (also above MAX_IMAGE_BYTES) or "Image file conversion error." (a file that
// lies). A picture over the side limit is averaged down.
RgbImage* readDib(const char* path);
RgbImage* readDib(const char* path, int32_t sideLimit);

// libjpeg's default output: 3 bytes per pixel for colour, 1 for greyscale, 4 for CMYK/YCCK.
// Null when the file cannot be opened ("Unable to load JPG File!", owned by the program's
// window), cannot be decoded (libjpeg's message on standard error; the process carries on),
// or declares more than MAX_IMAGE_BYTES (silently). Warnings such as early end of data still
// decode. A picture over the side limit is decoded at the smallest of libjpeg's reduced scales
// (n/8) that still covers the limit, and its rows averaged down the rest of the way.
JpegImage* decodeJpeg(const char* path);
JpegImage* decodeJpeg(const char* path, int32_t sideLimit);
