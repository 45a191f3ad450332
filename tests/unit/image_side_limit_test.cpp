// Decoding within a side limit: a picture wider or taller than the limit comes out at the limit
// on that side, each pixel the mean of those it covers (skipped ones black); JPEGs come from
// libjpeg's reduced scales; the small files that declare huge pictures come out at the limit;
// a picture within the limit comes out exactly as without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "image/image_decode.h"
#include "image_bombs.h"
#include "test_image_files.h"
#include "test_temp_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    bool ok = false;
    int32_t width = 0, height = 0, rowBytes = 0;
    Bytes pixels;  // rows bottom first
};

Decoded fromBmp(const std::string& path, int32_t sideLimit) {
    Decoded d;
    RgbImage* image = sideLimit ? decodeBmp(path.c_str(), sideLimit) : decodeBmp(path.c_str());
    if (!image) return d;
    d = {true, image->width, image->height, image->width * 3,
         Bytes(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height * 3)};
    std::free(image->pixels);
    std::free(image);
    return d;
}

Decoded fromJpeg(const std::string& path, int32_t sideLimit) {
    Decoded d;
    JpegImage* image = sideLimit ? decodeJpeg(path.c_str(), sideLimit) : decodeJpeg(path.c_str());
    if (!image) return d;
    d = {true, image->width, image->height, image->rowBytes,
         Bytes(image->pixels, image->pixels + static_cast<size_t>(image->rowBytes) * image->height)};
    std::free(image->pixels);
    std::free(image);
    return d;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A 24-bit BMP with rows as stored (each padded to 4 bytes here); a negative height is top-down.
Bytes bmp24(int32_t width, int32_t height, const Bytes& rgbRowsAsStored) {
    Bytes file = {'B', 'M'};
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    bombs::put32(file, 54 + stride * rows);
    bombs::put32(file, 0);
    bombs::put32(file, 54);
    bombs::put32(file, 40);
    bombs::put32(file, static_cast<uint32_t>(width));
    bombs::put32(file, static_cast<uint32_t>(height));
    bombs::put16(file, 1);
    bombs::put16(file, 24);
    for (int i = 0; i < 6; ++i) bombs::put32(file, 0);
    for (uint32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = &rgbRowsAsStored[(y * static_cast<size_t>(width) + x) * 3];
            file.insert(file.end(), {p[2], p[1], p[0]});
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) file.push_back(0);
    }
    return file;
}

// An 8-bit run-length BMP with a palette of the given colours and the given run-length data.
Bytes runLengthBmp(int32_t width, int32_t height, const std::vector<Bytes>& colours, const Bytes& data) {
    Bytes file = {'B', 'M'};
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours.size());
    bombs::put32(file, offset + static_cast<uint32_t>(data.size()));
    bombs::put32(file, 0);
    bombs::put32(file, offset);
    bombs::put32(file, 40);
    bombs::put32(file, static_cast<uint32_t>(width));
    bombs::put32(file, static_cast<uint32_t>(height));
    bombs::put16(file, 1);
    bombs::put16(file, 8);
    bombs::put32(file, 1);
    bombs::put32(file, static_cast<uint32_t>(data.size()));
    bombs::put32(file, 2835);
    bombs::put32(file, 2835);
    bombs::put32(file, static_cast<uint32_t>(colours.size()));
    bombs::put32(file, 0);
    for (const Bytes& c : colours) file.insert(file.end(), {c[2], c[1], c[0], 0});
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

const Bytes red = {255, 0, 0}, blue = {0, 0, 255}, black = {0, 0, 0};

class ImageSideLimit : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(ImageSideLimit, BmpSidesOverTheLimitAreAveragedEachOnItsOwn) {
    const Bytes g10 = {10, 10, 10}, g20 = {20, 20, 20}, g30 = {30, 30, 30}, g40 = {40, 40, 40},
                g50 = {50, 50, 50};
    struct Case {
        const char* name;
        Bytes file;
        int32_t limit;
        int32_t width, height;
        Bytes rgb;  // bottom row first
    };
    const Case cases[] = {
        {"pairs of columns", bmp24(6, 2, concat({red, red, blue, blue, g10, g30, red, blue, g20, g20, g40, g40})),
         3, 3, 2, concat({red, blue, g20, {128, 0, 128}, g20, g40})},
        // Output column k takes columns ceil(k × 5 / 2) on: 0-2 and 3-4.
        {"uneven columns", bmp24(5, 1, concat({g10, g20, g30, g40, g50})), 2, 2, 1, concat({g20, {45, 45, 45}})},
        {"pairs of rows, height only", bmp24(1, 4, concat({g10, g30, g40, g40})), 2, 1, 2, concat({g20, g40})},
        {"top-down rows, bottom first", bmp24(1, -4, concat({g10, g30, g40, g40})), 2, 1, 2, concat({g40, g20})},
        {"both sides to one pixel", bmp24(2, 2, concat({red, blue, blue, red})), 1, 1, 1, {128, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file, ".bmp");
        const Decoded d = fromBmp(file.path(), c.limit);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.pixels, c.rgb);
    }
    EXPECT_TRUE(fake::state().boxes.empty());
}

TEST_F(ImageSideLimit, RunLengthPixelsAreAveragedWithTheBlackOnesTheySkip) {
    // 8000 × 2: row 0 starts with 255 red pixels, row 1 is skipped by the end-of-line marks.
    const Bytes data = {255, 1, 0, 0, 0, 0, 0, 1};
    TempFile file(runLengthBmp(8000, 2, {blue, red}, data), ".bmp");
    const Decoded d = fromBmp(file.path(), 4000);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 4000);
    ASSERT_EQ(d.height, 2);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &d.pixels[(y * 4000 + x) * 3];
        return Bytes(p, p + 3);
    };
    EXPECT_EQ(pixel(0, 0), red);
    EXPECT_EQ(pixel(126, 0), red);
    EXPECT_EQ(pixel(127, 0), (Bytes{128, 0, 0})) << "one red pixel and one skipped";
    EXPECT_EQ(pixel(128, 0), black);
    EXPECT_TRUE(std::all_of(d.pixels.begin() + 4000 * 3, d.pixels.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(ImageSideLimit, RunLengthBombComesOutAtTheLimitAndBlack) {
    const Bytes bomb = bombs::runLengthBmp(9000, 9000);
    ASSERT_EQ(bomb.size(), 60u);
    TempFile file(bomb, ".bmp");
    const Decoded d = fromBmp(file.path(), 4096);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 4096);
    EXPECT_EQ(d.height, 4096);
    EXPECT_TRUE(std::all_of(d.pixels.begin(), d.pixels.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(fake::state().boxes.empty());
}

// The smallest scale n/8 at which the sides over the limit still cover it, then averaged to it.
TEST_F(ImageSideLimit, JpegOverTheLimitIsDecodedAtAReducedScale) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t limit;
        int32_t width, height, components;
    };
    const Case cases[] = {
        {"greyscale bomb: 1/4, still one byte a pixel", bombs::enlargedJpeg(16384, 16384, 1), 4096,
         4096, 4096, 1},
        {"colour bomb: 4/8, averaged", bombs::enlargedJpeg(9000, 9000, 3), 4096, 4096, 4096, 3},
        {"progressive", bombs::enlargedJpeg(9000, 64, 1, true), 4096, 4096, 32, 1},
        {"a side within the limit is reduced too", bombs::enlargedJpeg(9000, 300, 3), 4096, 4096, 150, 3},
        {"beyond 1/8: averaged the rest of the way", bombs::enlargedJpeg(40000, 16, 1), 4096, 4096, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file, ".jpg");
        testing::internal::CaptureStderr();  // the data ends early: libjpeg's warning
        const Decoded d = fromJpeg(file.path(), c.limit);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.rowBytes, c.width * c.components);
    }
}

TEST_F(ImageSideLimit, ReducedJpegKeepsItsColours) {
    // 64 × 16, left half red, right half blue; at a limit of 4, 2/8 gives 16 × 4, averaged to 4 × 4.
    Bytes rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            const Bytes& colour = x < 32 ? red : blue;
            rgb.insert(rgb.end(), colour.begin(), colour.end());
        }
    TempFile file(Bytes{}, ".jpg");
    ASSERT_TRUE(writeJpeg(file.path(), 64, 16, JpegSpace::rgb, rgb));
    const Decoded d = fromJpeg(file.path(), 4);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 4);
    ASSERT_EQ(d.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            const Bytes& expected = x < 2 ? red : blue;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.pixels[(y * 4 + x) * 3 + k], expected[k], 12);
        }
    }
}

TEST_F(ImageSideLimit, PictureWithinTheLimitComesOutAsWithoutOne) {
    Bytes rgb;
    for (int i = 0; i < 7 * 5; ++i)
        rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), 99});
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        Decoded (*decode)(const std::string&, int32_t);
    };
    const Case cases[] = {
        {"bmp", [&](const std::string& p) { return writeBmp24(p, 7, 5, rgb); }, fromBmp},
        {"jpeg", [&](const std::string& p) { return writeJpeg(p, 7, 5, JpegSpace::rgb, rgb); }, fromJpeg},
        {"greyscale jpeg",
         [&](const std::string& p) { return writeJpeg(p, 7, 5, JpegSpace::grey, Bytes(35, 77)); }, fromJpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(Bytes{}, ".img");
        ASSERT_TRUE(c.write(file.path()));
        const Decoded unlimited = c.decode(file.path(), 0);
        for (int32_t limit : {7, 4096}) {
            const Decoded limited = c.decode(file.path(), limit);
            ASSERT_TRUE(limited.ok);
            EXPECT_EQ(limited.width, unlimited.width);
            EXPECT_EQ(limited.height, unlimited.height);
            EXPECT_EQ(limited.pixels, unlimited.pixels);
        }
    }
}

}  // namespace
