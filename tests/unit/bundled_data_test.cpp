// The bundled data/ as a new user gets it: the images decode with the program's own decoders
// without a message, the glyph sheet has its glyphs in the cells the font cuts and within the
// 11-unit advance, and every layer of the demo model names an image that is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "image/image_decode.h"

namespace fs = std::filesystem;

namespace {

fs::path dataDir() { return fs::path(std::getenv("PLEXARA_SOURCE_DIR")) / "data"; }

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // bottom row first
};

bool decode(const fs::path& path, Decoded& out) {
    const std::string name = path.string();
    if (path.extension() == ".bmp") {
        RgbImage* image = decodeBmp(name.c_str());
        if (!image) return false;
        out = {image->width, image->height, std::vector<uint8_t>(image->pixels, image->pixels + image->width * image->height * 3)};
        std::free(image->pixels);
        std::free(image);
        return true;
    }
    JpegImage* image = decodeJpeg(name.c_str());
    if (!image) return false;
    out = {image->width, image->height, std::vector<uint8_t>(image->pixels, image->pixels + image->rowBytes * image->height)};
    const bool rgb = image->rowBytes == image->width * 3;
    std::free(image->pixels);
    std::free(image);
    return rgb;
}

TEST(BundledData, ImagesDecodeSilentlyAtPowerOfTwoSizes) {
    for (const char* name : {"font.bmp", "brick.bmp", "tiles.bmp", "wood.jpg", "crate.jpg", "stone.jpg"}) {
        SCOPED_TRACE(name);
        fake::reset();
        Decoded image;
        ASSERT_TRUE(decode(dataDir() / name, image));
        EXPECT_TRUE(fake::state().boxes.empty());
        EXPECT_EQ(image.width, 256);
        EXPECT_EQ(image.height, 256);
    }
}

// Ink of glyph i's cell, with the cell row counted from the top of the picture as the font does.
struct Ink {
    int pixels = 0;
    int right = -1;        // rightmost inked column within the cell
    int weightedRow = 0;   // sum of the rows from the cell top, per inked pixel
};

Ink inkOf(const Decoded& sheet, int glyph) {
    Ink ink;
    for (int y = 0; y < 16; ++y) {
        const int imageRow = sheet.height - 1 - ((glyph / 16) * 16 + y);
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = &sheet.rgb[(imageRow * sheet.width + (glyph % 16) * 16 + x) * 3];
            if (p[0] + p[1] + p[2] == 0) continue;
            ++ink.pixels;
            ink.right = std::max(ink.right, x);
            ink.weightedRow += y;
        }
    }
    return ink;
}

TEST(BundledData, GlyphSheetHoldsTwoSetsInTheFontsCells) {
    fake::reset();
    Decoded sheet;
    ASSERT_TRUE(decode(dataDir() / "font.bmp", sheet));
    for (int glyph = 0; glyph < 256; ++glyph) {
        SCOPED_TRACE(glyph);
        const int code = glyph % 128 + 32;
        const bool printable = glyph % 128 < 96 && code > 32 && code < 127;
        const Ink ink = inkOf(sheet, glyph);
        EXPECT_EQ(ink.pixels > 0, printable);
        EXPECT_LE(ink.right, 10) << "ink beyond the 11-unit advance";
    }
    // Upright, not mirrored top to bottom: '^' sits high in its cell, '_' low.
    const Ink caret = inkOf(sheet, '^' - 32), underscore = inkOf(sheet, '_' - 32);
    EXPECT_LT(caret.weightedRow / caret.pixels, 8);
    EXPECT_GT(underscore.weightedRow / underscore.pixels, 8);
    // The second set is the heavier face.
    EXPECT_GT(inkOf(sheet, 128 + 'H' - 32).pixels, inkOf(sheet, 'H' - 32).pixels);
}

TEST(BundledData, EveryModelLayerNamesAnImageInData) {
    std::ifstream file(dataDir() / "1.dxf");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        std::string packed;
        for (char c : line)
            if (c != ' ' && c != '\r') packed += c;
        lines.push_back(packed);
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "SECTION");
    EXPECT_EQ(lines.back(), "EOF");
    std::set<std::string> layers;
    int faces = 0;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != "3DFACE") continue;
        ++faces;
        ASSERT_EQ(lines[i + 1], "8") << "face without a layer at line " << i + 1;
        layers.insert(lines[i + 2]);
    }
    EXPECT_GE(faces, 1000);
    EXPECT_LE(layers.size(), 150u);
    for (const std::string& layer : layers) {
        SCOPED_TRACE(layer);
        EXPECT_LE(layer.size(), 31u);
        const size_t dot = layer.find('_');
        ASSERT_NE(dot, std::string::npos);
        EXPECT_EQ(layer.find('_', dot + 1), std::string::npos) << "only one underscore may stand for a dot";
        const std::string extension = layer.substr(dot + 1);
        EXPECT_TRUE(extension == "bmp" || extension == "jpg" || extension == "jpeg");
        EXPECT_TRUE(fs::exists(dataDir() / (layer.substr(0, dot) + "." + extension)));
    }
}

}  // namespace
