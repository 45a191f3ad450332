// JPEG files through libjpeg (62 interface) with its default output: RGB for colour files, one
// byte per pixel for greyscale, four for CMYK and YCCK. A fatal libjpeg error prints the
// library's message and returns null instead of ending the process, so one bad texture costs
// only its layer.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "image/image_decode.h"
#include "image/image_limits.h"
#include "image/row_order.h"
#include "platform/platform.h"

namespace {

// libjpeg's own working memory (a progressive file keeps every coefficient: twice the samples).
constexpr long MAX_LIBRARY_MEMORY = 640l << 20;
// Real encoders write a dozen scans; thousands of tiny scans only cost time.
constexpr int MAX_SCANS = 256;

// Everything a decode owns, on the heap so that it survives the jump back from libjpeg intact.
struct JpegDecoding {
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errorManager;
    jpeg_progress_mgr progress;
    jmp_buf errorJump;
    JpegImage* image;
    uint8_t* pixels;
    JSAMPROW* rows;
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

// Header, decompression into fresh pixels (top row first), finish. False without a message
// when the image is too large or its memory cannot be had.
bool readJpegScanlines(JpegDecoding* decoding) {
    jpeg_decompress_struct* d = &decoding->decompressor;
    jpeg_read_header(d, TRUE);
    if (!fitsLimit(*d)) return false;
    jpeg_start_decompress(d);
    // The buffer is sized from the header; the default output must match it exactly.
    if (d->output_width != d->image_width || d->output_height != d->image_height ||
        d->output_components != d->num_components)
        return false;

    JpegImage* image = decoding->image;
    image->rowBytes = d->num_components * static_cast<int32_t>(d->image_width);
    image->width = static_cast<int32_t>(d->image_width);
    image->height = static_cast<int32_t>(d->image_height);
    uint64_t rowBytes = static_cast<uint64_t>(image->rowBytes);
    decoding->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * image->height));
    decoding->rows = static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * image->height));
    if (!decoding->pixels || !decoding->rows) return false;
    for (int32_t i = 0; i < image->height; ++i) decoding->rows[i] = decoding->pixels + i * rowBytes;

    JDIMENSION rowsRead = 0;
    while (d->output_scanline < d->output_height) {
        JDIMENSION n = jpeg_read_scanlines(d, decoding->rows + rowsRead, d->output_height - rowsRead);
        if (n == 0) return false;  // the stdio source never suspends; guard against a stall
        rowsRead += n;
    }
    std::free(decoding->rows);
    decoding->rows = nullptr;
    jpeg_finish_decompress(d);
    return true;
}

JpegImage* decodeOpenFile(FILE* file, JpegDecoding* decoding) {
    jpeg_decompress_struct* d = &decoding->decompressor;
    d->err = jpeg_std_error(&decoding->errorManager);
    decoding->errorManager.error_exit = jumpBackOnError;
    if (setjmp(decoding->errorJump)) {
        std::free(decoding->rows);
        std::free(decoding->pixels);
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
    bool decoded = decoding->image && readJpegScanlines(decoding);
    jpeg_destroy_decompress(d);
    std::free(decoding->rows);
    if (!decoded) {
        std::free(decoding->pixels);
        std::free(decoding->image);
        return nullptr;
    }
    JpegImage* image = decoding->image;
    // libjpeg gives the top row first; textures want the bottom row first.
    reverseRows(decoding->pixels, image->height, static_cast<uint64_t>(image->rowBytes));
    image->pixels = decoding->pixels;
    return image;
}

}  // namespace

JpegImage* decodeJpeg(const char* path) {
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        platform::messageBox("Unable to load JPG File!", "Error", platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::window);
        return nullptr;
    }
    JpegDecoding* decoding = static_cast<JpegDecoding*>(std::calloc(1, sizeof(JpegDecoding)));
    JpegImage* image = decoding ? decodeOpenFile(file, decoding) : nullptr;
    std::free(decoding);
    std::fclose(file);
    return image;
}
