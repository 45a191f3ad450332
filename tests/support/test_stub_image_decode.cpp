// TEMPORARY stand-in for the image decoders until they land on main; delete it then.
// Just enough for the texture tests: 24-bit uncompressed BMPs and libjpeg's default output.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "image/image_decode.h"
#include "platform/platform.h"

namespace {
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
}  // namespace

RgbImage* readDib(const char* path) { return decodeBmp(path); }

RgbImage* decodeBmp(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    uint8_t h[54];
    if (std::fread(h, 1, 54, f) != 54 || h[28] != 24) {
        std::fclose(f);
        return nullptr;
    }
    const int w = static_cast<int>(le32(h + 18)), ht = static_cast<int>(le32(h + 22));
    const int stride = (w * 3 + 3) & ~3;
    auto* img = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
    img->width = w;
    img->height = ht;
    img->pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * ht * 3 + 1));
    std::fseek(f, le32(h + 10), SEEK_SET);
    uint8_t* row = static_cast<uint8_t*>(std::malloc(stride));
    for (int y = 0; y < ht; ++y) {
        if (std::fread(row, 1, stride, f) != size_t(stride)) break;
        for (int x = 0; x < w; ++x) {
            uint8_t* o = img->pixels + (size_t(y) * w + x) * 3;
            o[0] = row[x * 3 + 2];
            o[1] = row[x * 3 + 1];
            o[2] = row[x * 3];
        }
    }
    std::free(row);
    std::fclose(f);
    return img;
}

namespace {
struct Err {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
void onError(j_common_ptr c) {
    (*c->err->output_message)(c);
    std::longjmp(reinterpret_cast<Err*>(c->err)->jump, 1);
}
}  // namespace

JpegImage* decodeJpeg(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        platform::messageBox("Unable to load JPG File!", "Error", platform::Buttons::ok,
                             platform::Icon::none, platform::Owner::window);
        return nullptr;
    }
    jpeg_decompress_struct d;
    Err err;
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onError;
    JpegImage* volatile img = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        if (img) {
            std::free(img->pixels);
            std::free(img);
        }
        return nullptr;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    img = static_cast<JpegImage*>(std::calloc(1, sizeof(JpegImage)));
    img->width = d.output_width;
    img->height = d.output_height;
    img->rowBytes = d.output_components * d.output_width;
    img->pixels = static_cast<uint8_t*>(std::malloc(size_t(img->rowBytes) * img->height));
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = img->pixels + size_t(img->height - 1 - d.output_scanline) * img->rowBytes;
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return img;
}
