// Decoded images uploaded as GL textures: the plain font sheet and the mip-mapped layer images.
#include "image/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

#include "image/image_decode.h"
#include "platform/platform.h"

namespace {

bool reportFailure(const char* path) {
    platform::messageBox("Chyba načítania obrázka.", path, platform::Buttons::ok,
                         platform::Icon::error, platform::Owner::none);
    return false;
}

// Rows are packed (3 × width bytes), so any width needs byte alignment; the caller's setting
// comes back afterwards.
class PackedRows {
public:
    PackedRows() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~PackedRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved); }
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

private:
    GLint saved = 4;
};

void newBoundTexture(uint32_t* texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    *texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
}

// The power of two GLU rescales a side to: the nearest one, 3 × 2^k going up.
int powerOfTwoNear(int value) {
    int power = 1;
    for (unsigned v = static_cast<unsigned>(value); v > 1; v >>= 1) {
        if (v == 3) return power * 4;
        power *= 2;
    }
    return power;
}

void buildMipmaps(int width, int height, const uint8_t* rgb) {
    PackedRows packed;
    // GLU's own rescaling loses the last row when only the width needs it, so the image is
    // brought to power-of-two sides with gluScaleImage first (which does not).
    const int scaledWidth = width > 0 ? powerOfTwoNear(width) : width;
    const int scaledHeight = height > 0 ? powerOfTwoNear(height) : height;
    uint8_t* scaled = nullptr;
    if (scaledWidth != width || scaledHeight != height) {
        scaled = static_cast<uint8_t*>(
            std::malloc(static_cast<size_t>(scaledWidth) * static_cast<size_t>(scaledHeight) * 3));
    }
    if (scaled && gluScaleImage(GL_RGB, width, height, GL_UNSIGNED_BYTE, rgb, scaledWidth,
                                scaledHeight, GL_UNSIGNED_BYTE, scaled) == 0) {
        width = scaledWidth;
        height = scaledHeight;
        rgb = scaled;
    }
    // GLU's refusal (e.g. a zero size) leaves the texture without an image; still a success.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    std::free(scaled);
}

void freeImage(RgbImage* image) {
    std::free(image->pixels);
    std::free(image);
}

void freeImage(JpegImage* image) {
    std::free(image->pixels);
    std::free(image);
}

uint8_t clampByte(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// libjpeg hands CMYK and YCCK files out as CMYK samples; the files in circulation (Adobe's)
// store them inverted, so full ink is 0 and each channel is simply the product with K.
void cmykToRgb(const uint8_t* in, uint8_t* out) {
    const int k = in[3];
    for (int c = 0; c < 3; ++c) out[c] = clampByte((in[c] * k + 127) / 255);
}

// Three bytes per pixel, whatever the JPEG's component count: greyscale (and any count other
// than 3 or 4) repeats the first sample. Null when the memory cannot be had.
uint8_t* jpegToRgb(const JpegImage& image) {
    if (image.width <= 0 || image.height <= 0) return image.pixels;  // nothing to convert
    const int components = image.rowBytes / image.width;
    if (components == 3) return image.pixels;
    const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    uint8_t* rgb = static_cast<uint8_t*>(std::malloc(pixelCount * 3));
    if (!rgb) return nullptr;
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
        const uint8_t* in = image.pixels + y * static_cast<size_t>(image.rowBytes);
        uint8_t* out = rgb + y * static_cast<size_t>(image.width) * 3;
        for (int x = 0; x < image.width; ++x, in += components, out += 3) {
            if (components == 4) {
                cmykToRgb(in, out);
            } else {
                out[0] = out[1] = out[2] = in[0];
            }
        }
    }
    return rgb;
}

}  // namespace

bool createFontTexture(const char* path, uint32_t* texture) {
    RgbImage* image = decodeBmp(path);
    if (!image || !image->pixels) {
        if (image) freeImage(image);
        return reportFailure(path);
    }
    newBoundTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    {
        PackedRows packed;
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image->width, image->height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image->pixels);
    }
    freeImage(image);
    return true;
}

bool createMipmapTextureFromBmp(const char* path, uint32_t* texture) {
    RgbImage* image = decodeBmp(path);
    if (!image || !image->pixels) {
        if (image) freeImage(image);
        return reportFailure(path);
    }
    newBoundTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    buildMipmaps(image->width, image->height, image->pixels);
    freeImage(image);
    return true;
}

bool createMipmapTextureFromJpeg(const char* path, uint32_t* texture) {
    JpegImage* image = decodeJpeg(path);
    uint8_t* rgb = image && image->pixels ? jpegToRgb(*image) : nullptr;
    if (!rgb) {
        if (image) freeImage(image);
        return reportFailure(path);
    }
    newBoundTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    buildMipmaps(image->width, image->height, rgb);
    if (rgb != image->pixels) std::free(rgb);
    freeImage(image);
    return true;
}
