#include "image/png_file.h"

#include <GL/gl.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {

// Kept free of objects with destructors: libpng leaves it by longjmp on an error.
bool writeRows(FILE* file, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool holdsPicture(int width, int height, const std::vector<unsigned char>& rgbBottomUp) {
    return width > 0 && height > 0 &&
           rgbBottomUp.size() >= static_cast<size_t>(width) * 3 * static_cast<size_t>(height);
}

}  // namespace

bool writePng(FILE* file, int width, int height, const std::vector<unsigned char>& rgbBottomUp) {
    if (!file || !holdsPicture(width, height, rgbBottomUp)) return false;
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(
            rgbBottomUp.data() + stride * static_cast<size_t>(height - 1 - y));
    // libpng writes through stdio: an error it does not see (a full disk) shows in the flush.
    return writeRows(file, width, height, rows.data()) && std::fflush(file) == 0 && !std::ferror(file);
}

bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgbBottomUp, std::string& error) {
    if (!holdsPicture(width, height, rgbBottomUp)) {
        error = "no picture to write";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool written = writePng(file, width, height, rgbBottomUp);
    int why = errno;
    if (std::fclose(file) != 0) {
        if (written) why = errno;
        written = false;
    }
    if (!written) error = "cannot write " + path + ": " + (why ? std::strerror(why) : "the system gave no reason");
    return written;
}

std::vector<unsigned char> readBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
