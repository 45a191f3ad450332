#include "test_image_files.h"

#include <cstdio>

#include <jpeglib.h>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool writeBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

bool writeJpeg(const std::string& path, int width, int height, JpegSpace space,
               const std::vector<uint8_t>& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    const bool fourComponents = space == JpegSpace::cmyk || space == JpegSpace::ycck;
    c.input_components = space == JpegSpace::grey ? 1 : fourComponents ? 4 : 3;
    c.in_color_space = space == JpegSpace::grey ? JCS_GRAYSCALE : fourComponents ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    if (space == JpegSpace::cmyk) jpeg_set_colorspace(&c, JCS_CMYK);
    if (space == JpegSpace::ycck) jpeg_set_colorspace(&c, JCS_YCCK);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * c.input_components;
    while (c.next_scanline < c.image_height) {
        // JPEG rows run top first.
        const size_t row = static_cast<size_t>(height) - 1 - c.next_scanline;
        JSAMPROW pointer = const_cast<uint8_t*>(&samples[row * rowBytes]);
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(file) == 0;
}

std::vector<uint8_t> filled(int width, int height, const std::vector<uint8_t>& pixel) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * height * pixel.size());
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}
