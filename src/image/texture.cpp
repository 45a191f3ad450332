// Decoded images uploaded as GL textures: the plain font sheet and the mip-mapped layer images.
// No texture is made larger than the side limit (ours or GL's): a larger picture is decoded
// smaller, so what a file declares cannot cost more than what can be shown.
#include "image/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

#include "image/image_decode.h"
#include "image/texture_budget.h"
#include "platform/platform.h"
#include "platform/terminal_text.h"

namespace {

// A side beyond this costs memory that no screen shows (a 4096 × 4096 texture is already 48 MB
// of RGB, 85 MB with its mipmaps and GL's fourth byte).
constexpr GLint TEXTURE_SIDE_LIMIT = 4096;

enum class Decoder { bmp, jpeg };
enum class Levels { one, mipmapped };

// A decoded picture as packed RGB rows, bottom row first, owned.
class RgbPixels {
public:
    RgbPixels() = default;
    ~RgbPixels() { std::free(rgb); }
    RgbPixels(const RgbPixels&) = delete;
    RgbPixels& operator=(const RgbPixels&) = delete;

    int32_t width = 0;
    int32_t height = 0;
    uint8_t* rgb = nullptr;
};

bool reportFailure(const char* path) {
    platform::messageBox("Chyba načítania obrázka.", path, platform::Buttons::ok,
                         platform::Icon::error, platform::Owner::none);
    return false;
}

// Ours, or GL's maximum when it allows less, as a power of two so that GLU's rounding of a side
// to a power of two never passes it. Ours when no context answers.
int32_t textureSideLimit() {
    GLint glMaximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMaximum);
    const GLint limit = glMaximum > 0 && glMaximum < TEXTURE_SIDE_LIMIT ? glMaximum : TEXTURE_SIDE_LIMIT;
    int32_t power = 1;
    while (power <= limit / 2) power *= 2;
    return power;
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

// The power of two GLU rescales a side to: the nearest one, 3 × 2^k going up.
int powerOfTwoNear(int value) {
    int power = 1;
    for (unsigned v = static_cast<unsigned>(value); v > 1; v >>= 1) {
        if (v == 3) return power * 4;
        power *= 2;
    }
    return power;
}

// What a texture is charged: its level 0 as uploaded, 3 bytes a texel (mip-mapped ones at the
// power-of-two sides GLU takes). GL keeps it at up to 4 bytes a texel, its mip levels a third more.
uint64_t uploadedBytes(const RgbPixels& image, Levels levels) {
    const bool scaled = levels == Levels::mipmapped;
    const uint64_t width = static_cast<uint64_t>(scaled ? powerOfTwoNear(image.width) : image.width);
    const uint64_t height = static_cast<uint64_t>(scaled ? powerOfTwoNear(image.height) : image.height);
    return width * height * 3;
}

bool withinBudget(const char* path, uint64_t bytes, const TextureBudget* budget) {
    if (!budget || budget->fits(bytes)) return true;
    std::fprintf(stderr, "plexara: %s: not made: its pixels pass what is left of the %llu MB the "
                         "textures of one model may take\n",
                 platform::terminalText(path).c_str(), static_cast<unsigned long long>(budget->total() >> 20));
    return false;
}

bool decodeBmpWithin(const char* path, int32_t sideLimit, RgbPixels& out) {
    RgbImage* image = decodeBmp(path, sideLimit);
    if (!image) return false;
    out.width = image->width;
    out.height = image->height;
    out.rgb = image->pixels;
    std::free(image);
    return out.rgb != nullptr;
}

// Greyscale and CMYK become RGB only now, at the reduced size.
bool decodeJpegWithin(const char* path, int32_t sideLimit, RgbPixels& out) {
    JpegImage* image = decodeJpeg(path, sideLimit);
    if (!image) return false;
    out.width = image->width;
    out.height = image->height;
    uint8_t* rgb = image->pixels ? jpegToRgb(*image) : nullptr;
    if (rgb != image->pixels) std::free(image->pixels);
    std::free(image);
    out.rgb = rgb;
    return rgb != nullptr;
}

// Errors already pending belong to earlier calls; whatever is pending after an upload is its own.
void clearGlErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

bool uploadSucceeded(const char* path, GLint gluResult) {
    const GLenum error = glGetError();
    if (gluResult == 0 && error == GL_NO_ERROR) return true;
    const GLenum cause = gluResult != 0 ? static_cast<GLenum>(gluResult) : error;
    std::fprintf(stderr, "plexara: %s: the texture upload failed: %s\n",
                 platform::terminalText(path).c_str(),
                 reinterpret_cast<const char*>(gluErrorString(cause)));
    clearGlErrors();
    return false;
}

bool uploadOneLevel(const char* path, const RgbPixels& image) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    PackedRows packed;
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.rgb);
    return uploadSucceeded(path, 0);
}

bool uploadMipmaps(const char* path, const RgbPixels& image) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    PackedRows packed;
    int width = image.width, height = image.height;
    const uint8_t* rgb = image.rgb;
    // GLU's own rescaling loses the last row when only the width needs it, so the image is
    // brought to power-of-two sides with gluScaleImage first (which does not).
    const int scaledWidth = powerOfTwoNear(width);
    const int scaledHeight = powerOfTwoNear(height);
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
    const GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    std::free(scaled);
    return uploadSucceeded(path, result);
}

// Decode or report, then upload or report; the caller's variable changes only on success, and
// a failed upload leaves no texture name behind.
bool createTexture(const char* path, uint32_t* texture, Decoder decoder, Levels levels,
                   TextureBudget* budget) {
    const int32_t sideLimit = textureSideLimit();
    RgbPixels image;
    const bool decoded = decoder == Decoder::bmp ? decodeBmpWithin(path, sideLimit, image)
                                                 : decodeJpegWithin(path, sideLimit, image);
    const uint64_t charge = decoded ? uploadedBytes(image, levels) : 0;
    if (!decoded || !withinBudget(path, charge, budget)) return reportFailure(path);

    clearGlErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const bool uploaded =
        levels == Levels::one ? uploadOneLevel(path, image) : uploadMipmaps(path, image);
    if (!uploaded) {
        glDeleteTextures(1, &name);
        return reportFailure(path);
    }
    if (budget) budget->charge(charge);
    *texture = name;
    return true;
}

}  // namespace

bool createFontTexture(const char* path, uint32_t* texture) {
    return createTexture(path, texture, Decoder::bmp, Levels::one, nullptr);
}

bool createMipmapTextureFromBmp(const char* path, uint32_t* texture) {
    return createMipmapTextureFromBmp(path, texture, nullptr);
}

bool createMipmapTextureFromBmp(const char* path, uint32_t* texture, TextureBudget* budget) {
    return createTexture(path, texture, Decoder::bmp, Levels::mipmapped, budget);
}

bool createMipmapTextureFromJpeg(const char* path, uint32_t* texture) {
    return createMipmapTextureFromJpeg(path, texture, nullptr);
}

bool createMipmapTextureFromJpeg(const char* path, uint32_t* texture, TextureBudget* budget) {
    return createTexture(path, texture, Decoder::jpeg, Levels::mipmapped, budget);
}
