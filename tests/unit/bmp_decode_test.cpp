// BMP decoding from small files built here: every depth and compression, palettes, both header
// kinds with and without the file header, top-down rows, row fill, and the refusals with their
// boxes for files that lie about their sizes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "test_temp_file.h"
#include "image/image_decode.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The parts of a BMP file; build() lays them out as a writer would.
struct Bmp {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint16_t planes = 1;
    std::vector<uint32_t> masks;  // bit-field masks, after the header
    Bytes palette;                // colour table bytes as stored
    Bytes pixels;                 // pixel data as stored
    bool fileHeader = true;
    int64_t offsetAdjust = 0;     // added to the honest pixel offset

    Bytes build() const {
        Bytes header;
        put32(header, headerSize);
        if (headerSize == 12) {
            put16(header, static_cast<uint32_t>(width));
            put16(header, static_cast<uint32_t>(height));
            put16(header, planes);
            put16(header, bits);
        } else {
            put32(header, static_cast<uint32_t>(width));
            put32(header, static_cast<uint32_t>(height));
            put16(header, planes);
            put16(header, bits);
            put32(header, compression);
            put32(header, static_cast<uint32_t>(pixels.size()));
            put32(header, 2835);
            put32(header, 2835);
            put32(header, colorsUsed);
            put32(header, 0);
            while (header.size() < headerSize) header.push_back(0);
        }
        for (uint32_t mask : masks) put32(header, mask);
        header.insert(header.end(), palette.begin(), palette.end());

        Bytes file;
        if (fileHeader) {
            uint32_t offset = static_cast<uint32_t>(14 + header.size() + offsetAdjust);
            file = {'B', 'M'};
            put32(file, static_cast<uint32_t>(14 + header.size() + pixels.size()));
            put32(file, 0);
            put32(file, offset);
        }
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};

// Rows as stored, each padded to 4 bytes.
Bytes rows(std::initializer_list<Bytes> list) {
    Bytes out;
    for (const Bytes& row : list) {
        out.insert(out.end(), row.begin(), row.end());
        for (size_t i = row.size(); i % 4; ++i) out.push_back(0);
    }
    return out;
}

// Palette of 4-byte entries (blue, green, red, 0) from RGB triples; 3-byte entries for cores.
Bytes palette(std::initializer_list<Bytes> colours, bool core = false) {
    Bytes out;
    for (const Bytes& c : colours) {
        out.insert(out.end(), {c[2], c[1], c[0]});
        if (!core) out.push_back(0);
    }
    return out;
}

Bytes palette8(std::initializer_list<Bytes> colours, size_t entries, bool core = false) {
    Bytes out = palette(colours, core);
    out.resize(entries * (core ? 3 : 4), 0);
    return out;
}

// Files of the decoder's kind.
struct BmpFile : TempFile {
    explicit BmpFile(const Bytes& bytes) : TempFile(bytes, ".bmp") {}
};

void freeImage(RgbImage* image) {
    if (!image) return;
    std::free(image->pixels);
    std::free(image);
}

const Bytes red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255},
            black = {0, 0, 0};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bmp withPixels(Bmp bmp, Bytes pixels) {
    bmp.pixels = std::move(pixels);
    return bmp;
}

struct DecodeCase {
    const char* name;
    Bmp bmp;
    int32_t width, height;
    Bytes rgb;  // expected, rows packed, bottom row first
};

Bmp make(uint16_t bits, int32_t width, int32_t height) {
    Bmp bmp;
    bmp.bits = bits;
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

Bmp with(Bmp bmp, auto change) {
    change(bmp);
    return bmp;
}

std::vector<DecodeCase> decodeCases() {
    Bmp rgb24 = withPixels(make(24, 2, 2), rows({{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}));
    Bytes rgb24Expected = concat({red, green, blue, white});
    const Bytes c1 = {10, 20, 30}, c2 = {200, 100, 50}, c3 = {7, 8, 9};
    return {
        {"24 bits, BGR swapped, file row order", rgb24, 2, 2, rgb24Expected},
        {"24 bits, bare DIB", with(rgb24, [](Bmp& b) { b.fileHeader = false; }), 2, 2, rgb24Expected},
        {"24 bits, five wide: 15-byte rows without fill",
         withPixels(make(24, 5, 2), rows({Bytes(15, 0x11), Bytes(15, 0x22)})), 5, 2,
         concat({Bytes(15, 0x11), Bytes(15, 0x22)})},
        {"24 bits, top-down rows come out bottom first",
         withPixels(make(24, 1, -3), rows({{0, 0, 255}, {0, 255, 0}, {255, 0, 0}})), 1, 3,
         concat({blue, green, red})},
        {"1 bit, two palette colours",
         with(withPixels(make(1, 10, 1), rows({{0b10110000, 0b01000000}})),
              [&](Bmp& b) { b.palette = palette({c1, c2}); }),
         10, 1, concat({c2, c1, c2, c2, c1, c1, c1, c1, c1, c2})},
        {"4 bits, nibbles high first",
         with(withPixels(make(4, 3, 1), rows({{0x21, 0x00}})),
              [&](Bmp& b) { b.palette = palette8({c1, c2, c3}, 16); }),
         3, 1, concat({c3, c2, c1})},
        {"8 bits, short colour table; indices past it are black",
         with(withPixels(make(8, 4, 1), rows({{2, 0, 1, 200}})),
              [&](Bmp& b) {
                  b.colorsUsed = 3;
                  b.palette = palette({c1, c2, c3});
              }),
         4, 1, concat({c3, c1, c2, black})},
        {"8 bits, top-down",
         with(withPixels(make(8, 1, -2), rows({{1}, {0}})),
              [&](Bmp& b) { b.palette = palette8({c1, c2}, 256); }),
         1, 2, concat({c1, c2})},
        {"16 bits, default 5-5-5, scaled to full range",
         withPixels(make(16, 4, 1), rows({{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}})), 4, 1,
         concat({red, green, blue, {132, 132, 132}})},
        {"16 bits, 5-6-5 bit fields",
         with(withPixels(make(16, 3, 1), rows({{0x00, 0xF8, 0xE0, 0x07, 0x20, 0x00}})),
              [](Bmp& b) {
                  b.compression = 3;
                  b.masks = {0xF800, 0x07E0, 0x001F};
              }),
         3, 1, concat({red, green, {0, 4, 0}})},
        {"32 bits, BGRX",
         withPixels(make(32, 2, 1), Bytes{1, 2, 3, 99, 250, 251, 252, 0}), 2, 1,
         Bytes{3, 2, 1, 252, 251, 250}},
        {"32 bits, bit fields in XBGR order",
         with(withPixels(make(32, 1, 1), Bytes{1, 2, 3, 4}),
              [](Bmp& b) {
                  b.compression = 3;
                  b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
              }),
         1, 1, Bytes{1, 2, 3}},
        {"8 bits, run-length: runs, end of line, absolute, skipped pixels black",
         with(withPixels(make(8, 4, 2), Bytes{4, 1, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}),
              [&](Bmp& b) {
                  b.compression = 1;
                  b.palette = palette8({c1, c2, c3}, 256);
              }),
         4, 2, concat({c2, c2, c2, c2, c1, c2, c3, black})},
        {"8 bits, run-length runs past the row end are clipped",
         with(withPixels(make(8, 3, 2), Bytes{4, 1, 0, 0, 0, 4, 2, 2, 2, 2, 0, 1}),
              [&](Bmp& b) {
                  b.compression = 1;
                  b.palette = palette8({c1, c2, c3}, 256);
              }),
         3, 2, concat({c2, c2, c2, c3, c3, c3})},
        {"8 bits, run-length delta",
         with(withPixels(make(8, 3, 2), Bytes{0, 2, 1, 1, 1, 2, 0, 1}),
              [&](Bmp& b) {
                  b.compression = 1;
                  b.palette = palette8({c1, c2, c3}, 256);
              }),
         3, 2, concat({black, black, black, black, c3, black})},
        {"4 bits, run-length: alternating nibbles, absolute run",
         with(withPixels(make(4, 5, 2), Bytes{5, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1}),
              [&](Bmp& b) {
                  b.compression = 2;
                  b.palette = palette8({c1, c2, c3}, 16);
              }),
         5, 2, concat({c2, c3, c2, c3, c2, c3, c2, c1, black, black})},
        {"12-byte header, 3-byte palette entries",
         with(withPixels(make(4, 2, 1), rows({{0x10}})),
              [&](Bmp& b) {
                  b.headerSize = 12;
                  b.palette = palette8({c1, c2}, 16, true);
              }),
         2, 1, concat({c2, c1})},
        {"12-byte header, bare DIB",
         with(withPixels(make(24, 1, 2), rows({{0, 0, 255}, {255, 0, 0}})),
              [](Bmp& b) {
                  b.headerSize = 12;
                  b.fileHeader = false;
              }),
         1, 2, concat({red, blue})},
        {"bare DIB, colours-used table skipped before 24-bit pixels",
         with(withPixels(make(24, 1, 1), rows({{1, 2, 3}})),
              [&](Bmp& b) {
                  b.fileHeader = false;
                  b.colorsUsed = 2;
                  b.palette = palette({c1, c2});
              }),
         1, 1, Bytes{3, 2, 1}},
        {"pixel offset past a gap after the table",
         with(withPixels(make(24, 1, 1), Bytes{0, 0, 0, 0, 1, 2, 3, 0}),
              [](Bmp& b) { b.offsetAdjust = 4; }),
         1, 1, Bytes{3, 2, 1}},
    };
}

class BmpDecode : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(BmpDecode, DecodesEachDepthCompressionAndLayout) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        fake::reset();
        BmpFile file(c.bmp.build());
        RgbImage* image = decodeBmp(file.path());
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(fake::state().boxes.empty());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        Bytes pixels(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height * 3);
        EXPECT_EQ(pixels, c.rgb);
        freeImage(image);
    }
}

struct RefusalCase {
    const char* name;
    Bytes file;
    const char* text;
};

Bytes truncated(Bytes bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::vector<RefusalCase> refusalCases() {
    const char* unknown = "Unknown DIB file format.";
    const char* conversion = "Image file conversion error.";
    const char* memory = "Out of memory.";
    Bmp rgb24 = withPixels(make(24, 4, 4), Bytes(48, 0x40));
    Bmp rle8 = with(make(8, 4, 2), [](Bmp& b) {
        b.compression = 1;
        b.palette = Bytes(1024, 0);
    });
    auto rle = [&](Bytes data) { return withPixels(rle8, std::move(data)).build(); };
    return {
        {"108-byte header", with(rgb24, [](Bmp& b) { b.headerSize = 108; }).build(), unknown},
        {"124-byte header", with(rgb24, [](Bmp& b) { b.headerSize = 124; }).build(), unknown},
        {"64-byte header", with(rgb24, [](Bmp& b) { b.headerSize = 64; }).build(), unknown},
        {"not a bitmap at all", Bytes{'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'}, unknown},
        {"file header only", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, conversion},
        {"shorter than a file header", Bytes{'B', 'M', 1, 2}, conversion},
        {"header cut short", truncated(rgb24.build(), 48 + 20), conversion},
        {"truncated pixel data", truncated(rgb24.build(), 5), conversion},
        {"height larger than the data", with(rgb24, [](Bmp& b) { b.height = 400; }).build(), conversion},
        {"width larger than the data", with(rgb24, [](Bmp& b) { b.width = 5; }).build(), conversion},
        {"absurd width", with(rgb24, [](Bmp& b) { b.width = 0x7FFFFFF; }).build(), memory},
        {"pixel offset past the end", with(rgb24, [](Bmp& b) { b.offsetAdjust = 1000; }).build(), conversion},
        {"pixel offset inside the header", with(rgb24, [](Bmp& b) { b.offsetAdjust = -30; }).build(), conversion},
        {"bare DIB whose colour table passes the end",
         with(rgb24, [](Bmp& b) { b.fileHeader = false; b.colorsUsed = 0x40000000; }).build(), conversion},
        {"bit-field masks missing",
         with(make(16, 1, 1), [](Bmp& b) { b.compression = 3; b.fileHeader = false; }).build(), conversion},
        {"zero width", with(rgb24, [](Bmp& b) { b.width = 0; }).build(), conversion},
        {"negative width", with(rgb24, [](Bmp& b) { b.width = -4; }).build(), conversion},
        {"zero height", with(rgb24, [](Bmp& b) { b.height = 0; }).build(), conversion},
        {"most negative height", with(rgb24, [](Bmp& b) { b.height = INT32_MIN; }).build(), conversion},
        {"2 bits per pixel", with(rgb24, [](Bmp& b) { b.bits = 2; }).build(), conversion},
        {"two planes", with(rgb24, [](Bmp& b) { b.planes = 2; }).build(), conversion},
        {"run-length compression at 24 bits", with(rgb24, [](Bmp& b) { b.compression = 1; }).build(), conversion},
        {"embedded JPEG", with(rgb24, [](Bmp& b) { b.compression = 4; }).build(), conversion},
        {"image over 256 MB", with(rgb24, [](Bmp& b) { b.width = 10000; b.height = 9000; }).build(), memory},
        {"run above the last row", rle({0, 0, 0, 0, 1, 1, 0, 1}), conversion},
        {"delta out of the picture", rle({0, 2, 9, 0, 0, 1}), conversion},
        {"absolute run past the data", rle({0, 4, 1, 2}), conversion},
        {"data ends before the rows are done", rle({4, 1}), conversion},
        {"top-down run-length", with(rle8, [](Bmp& b) { b.height = -2; b.pixels = {0, 1}; }).build(), conversion},
    };
}

TEST_F(BmpDecode, RefusesBadFilesWithOneFocusOwnedBox) {
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.name);
        fake::reset();
        BmpFile file(c.file);
        RgbImage* image = decodeBmp(file.path());
        EXPECT_EQ(image, nullptr);
        freeImage(image);
        ASSERT_EQ(fake::state().boxes.size(), 1u);
        const fake::RecordedBox& box = fake::state().boxes[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.buttons, platform::Buttons::ok);
        EXPECT_EQ(box.icon, platform::Icon::none);
        EXPECT_EQ(box.owner, platform::Owner::focus);
    }
}

TEST_F(BmpDecode, MissingFileOrNullPathGivesNullWithoutBox) {
    EXPECT_EQ(decodeBmp(nullptr), nullptr);
    EXPECT_EQ(decodeBmp("/nonexistent/plexara/missing.bmp"), nullptr);
    EXPECT_TRUE(fake::state().boxes.empty());
}

TEST_F(BmpDecode, ReaderReportsFilesItCannotOpenOrRead) {
    BmpFile empty(Bytes{});
    std::string directory = fs::temp_directory_path().string();
    for (std::string path : {std::string(empty.path()), directory, std::string("/nonexistent/a.bmp")}) {
        SCOPED_TRACE(path);
        fake::reset();
        // decodeBmp's own check already stops a directory (silently, as a missing file), so the
        // reader is asked directly for what that check lets through only by design.
        EXPECT_EQ(path == empty.path() ? decodeBmp(path.c_str()) : readDib(path.c_str()), nullptr);
        ASSERT_EQ(fake::state().boxes.size(), 1u);
        EXPECT_EQ(fake::state().boxes[0].text, "Failed to open DIB file " + path + ".\n");
        EXPECT_EQ(fake::state().boxes[0].caption, "Error");
        EXPECT_EQ(fake::state().boxes[0].owner, platform::Owner::focus);
    }
    fake::reset();
    EXPECT_EQ(decodeBmp(directory.c_str()), nullptr);
    EXPECT_TRUE(fake::state().boxes.empty()) << "a directory is no file: the caller reports it";
}

}  // namespace
