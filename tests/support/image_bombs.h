// Image files of a few dozen or hundred bytes that declare pictures of gigabytes: the run-length
// BMP that ends at once (every pixel skipped, hence black) and the JPEG whose frame header is
// enlarged after encoding (libjpeg fills the missing data with flat blocks and a warning).
// Header-only, so that the image-memory benchmark builds them the same way as the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace bombs {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An 8-bit run-length BMP of width × height with one palette colour and nothing but the
// end-of-picture mark: 60 bytes.
inline Bytes runLengthBmp(int32_t width, int32_t height) {
    Bytes file = {'B', 'M'};
    put32(file, 60);
    put32(file, 0);
    put32(file, 58);  // pixel data after the headers and the one palette entry
    put32(file, 40);
    put32(file, static_cast<uint32_t>(width));
    put32(file, static_cast<uint32_t>(height));
    put16(file, 1);
    put16(file, 8);
    put32(file, 1);  // run-length, 8 bits
    put32(file, 2);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 1);  // colours used
    put32(file, 0);
    put32(file, 0x00FFFFFF);  // the palette: white (never used)
    file.insert(file.end(), {0, 1});
    return file;
}

// A 16 × 16 JPEG of one flat colour (components 1 or 3) with its frame header claiming
// width × height; optimised Huffman tables and no JFIF marker keep it to a few hundred bytes.
inline Bytes enlargedJpeg(int width, int height, int components, bool progressive = false) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    c.optimize_coding = TRUE;
    c.write_JFIF_header = FALSE;
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const std::vector<uint8_t> row(static_cast<size_t>(16 * components), 96);
    while (c.next_scanline < c.image_height) {
        JSAMPROW pointer = const_cast<uint8_t*>(row.data());
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    // The frame header: FF C0 (baseline) or FF C2 (progressive), length, precision, height, width.
    for (size_t i = 0; i + 9 < file.size(); ++i) {
        if (file[i] != 0xFF || (file[i + 1] != 0xC0 && file[i + 1] != 0xC2)) continue;
        file[i + 5] = static_cast<uint8_t>(height >> 8);
        file[i + 6] = static_cast<uint8_t>(height);
        file[i + 7] = static_cast<uint8_t>(width >> 8);
        file[i + 8] = static_cast<uint8_t>(width);
        break;
    }
    return file;
}

inline bool writeFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace bombs
