// JPEG files through libjpeg (62 interface) with its default output: RGB for colour files, one
// byte per pixel for greyscale, four for CMYK and YCCK. A fatal libjpeg error prints the
// library's message and returns null instead of ending the process, so one bad texture costs
// only its layer. A picture over the side limit is decoded by libjpeg at a reduced scale, so
// that a small file declaring a huge picture costs what the limit allows, not what it declares.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "image/image_decode.h"
#include "image/image_limits.h"
#include "image/row_order.h"
#include "image/row_sink.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// libjpeg's own working memory (a progressive file keeps every coefficient: twice the samples).
constexpr long MAX_LIBRARY_MEMORY = 640l << 20;
// Real encoders write a dozen scans; thousands of tiny scans only cost time.
constexpr int MAX_SCANS = 256;
// libjpeg scales by n/8 (the 62 interface of libjpeg-turbo takes any n from 1 to 16).
constexpr unsigned SCALE_DENOMINATOR = 8;

// Everything a decode owns, on the heap so that it survives the jump back from libjpeg intact
// (no frame that the jump skips owns anything).
struct JpegDecoding {
    jpeg_decompress_struct decompressor = {};
    jpeg_error_mgr errorManager = {};
    jpeg_progress_mgr progress = {};
    jmp_buf errorJump = {};
    JpegImage* image = nullptr;
    RowSink rows;
};

void jumpBackOnError(j_common_ptr info) {
    (*info->err->output_message)(info);  // the library's standard message, on standard error
    JpegDecoding* decoding = static_cast<JpegDecoding*>(info->client_data);
    std::longjmp(decoding->errorJump, 1);
}

void limitScans(j_common_ptr info) {
    j_decompress_ptr decompressor = reinterpret_cast<j_decompress_ptr>(info);
    if (decompressor->input_scan_number <= MAX_SCANS) return;
    std::fprintf(stderr, "JPEG file has more than %d scans\n", MAX_SCANS);
    std::longjmp(static_cast<JpegDecoding*>(info->client_data)->errorJump, 1);
}

bool fitsLimit(const jpeg_decompress_struct& d) {
    uint64_t bytes = static_cast<uint64_t>(d.image_width) * d.image_height * d.num_components;
    return bytes > 0 && bytes <= MAX_IMAGE_BYTES;
}

uint64_t scaledSide(JDIMENSION side, unsigned numerator) {
    return (static_cast<uint64_t>(side) * numerator + SCALE_DENOMINATOR - 1) / SCALE_DENOMINATOR;
}

// A side over the limit still covers it at scale n/8.
bool covers(JDIMENSION side, unsigned numerator, uint64_t limit) {
    return side <= limit || scaledSide(side, numerator) >= limit;
}

// The smallest reduced scale n/8 at which every side over the limit still covers it: libjpeg
// does most of the reduction at a fraction of the work, and the rows are averaged down the rest
// of the way (also below 1/8), never enlarged again. A picture that fits is left at full scale.
void chooseScale(jpeg_decompress_struct& d, int32_t sideLimit) {
    const uint64_t limit = static_cast<uint64_t>(sideLimit);
    if (d.image_width <= limit && d.image_height <= limit) return;
    unsigned numerator = 1;
    while (numerator < SCALE_DENOMINATOR &&
           !(covers(d.image_width, numerator, limit) && covers(d.image_height, numerator, limit)))
        ++numerator;
    if (numerator == SCALE_DENOMINATOR) return;
    d.scale_num = numerator;
    d.scale_denom = SCALE_DENOMINATOR;
}

// Header, decompression into fresh pixels (top row first), finish. False without a message
// when the image is too large or its memory cannot be had.
bool readJpegScanlines(JpegDecoding* decoding, int32_t sideLimit) {
    jpeg_decompress_struct* d = &decoding->decompressor;
    jpeg_read_header(d, TRUE);
    if (!fitsLimit(*d)) return false;
    chooseScale(*d, sideLimit);
    jpeg_start_decompress(d);
    // The record counts the file's components; the default output must keep them.
    if (d->output_components != d->num_components) return false;
    const int32_t width = static_cast<int32_t>(d->output_width);
    const int32_t height = static_cast<int32_t>(d->output_height);
    if (!decoding->rows.start(width, height, d->output_components, sideLimit)) return false;

    while (d->output_scanline < d->output_height) {
        JSAMPROW row = decoding->rows.row(static_cast<int32_t>(d->output_scanline));
        if (jpeg_read_scanlines(d, &row, 1) == 0) return false;  // the stdio source never suspends
    }
    jpeg_finish_decompress(d);
    JpegImage* image = decoding->image;
    image->width = decoding->rows.outWidth();
    image->height = decoding->rows.outHeight();
    image->rowBytes = d->output_components * image->width;
    image->pixels = decoding->rows.take();
    return true;
}

JpegImage* decodeOpenFile(FILE* file, JpegDecoding* decoding, int32_t sideLimit) {
    jpeg_decompress_struct* d = &decoding->decompressor;
    d->err = jpeg_std_error(&decoding->errorManager);
    decoding->errorManager.error_exit = jumpBackOnError;
    if (setjmp(decoding->errorJump)) {
        std::free(decoding->image);
        jpeg_destroy_decompress(d);
        return nullptr;
    }
    d->client_data = decoding;  // kept by jpeg_CreateDecompress
    jpeg_CreateDecompress(d, 62, sizeof(jpeg_decompress_struct));
    d->mem->max_memory_to_use = MAX_LIBRARY_MEMORY;
    decoding->progress.progress_monitor = limitScans;
    d->progress = &decoding->progress;
    jpeg_stdio_src(d, file);

    decoding->image = static_cast<JpegImage*>(std::malloc(sizeof(JpegImage)));
    bool decoded = decoding->image && readJpegScanlines(decoding, sideLimit);
    jpeg_destroy_decompress(d);
    if (!decoded) {
        std::free(decoding->image);
        return nullptr;
    }
    JpegImage* image = decoding->image;
    // libjpeg gives the top row first; textures want the bottom row first.
    reverseRows(image->pixels, image->height, static_cast<uint64_t>(image->rowBytes));
    return image;
}

}  // namespace

JpegImage* decodeJpeg(const char* path) { return decodeJpeg(path, UNLIMITED_SIDE); }

JpegImage* decodeJpeg(const char* path, int32_t sideLimit) {
    FILE* file = path ? platform::openRegularFile(path) : nullptr;
    if (!file) {
        platform::messageBox("Unable to load JPG File!", "Error", platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::window);
        return nullptr;
    }
    JpegDecoding* decoding = new (std::nothrow) JpegDecoding;
    JpegImage* image = decoding ? decodeOpenFile(file, decoding, sideLimit) : nullptr;
    delete decoding;
    std::fclose(file);
    return image;
}
