// The BMP test suite's images: good ones with 12- and 40-byte headers decode to the pixels of
// their reference PNGs, later header versions are refused, and nothing bad or questionable
// crashes, reads out of bounds or hangs.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "image/image_decode.h"
#include "test_corpus.h"

namespace fs = std::filesystem;

namespace {

fs::path corpusBmp() {
    const char* dir = std::getenv("PLEXARA_CORPUS_DIR");
    return dir ? fs::path(dir) / "bmp" : fs::path();
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first, as PNG stores it
};

// Any PNG form (palette, grey, alpha, 16-bit) as 8-bit RGB.
bool readPng(const fs::path& path, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

uint32_t headerSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[18] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return bytes[14] | bytes[15] << 8 | bytes[16] << 16 | static_cast<uint32_t>(bytes[17]) << 24;
}

std::string referenceName(const std::string& stem) {
    static const std::map<std::string, std::string> shared = {
        {"pal1wb", "pal1"},       {"pal4rle", "pal4"},       {"pal8-0", "pal8"},
        {"pal8rle", "pal8"},      {"pal8topdown", "pal8"},   {"pal8os2", "pal8"},
        {"pal8v4", "pal8"},       {"pal8v5", "pal8"},        {"rgb16bfdef", "rgb16"},
        {"rgb16-565pal", "rgb16-565"}, {"rgb24pal", "rgb24"}, {"rgb32", "rgb24"},
        {"rgb32bf", "rgb24"},     {"rgb32bfdef", "rgb24"},   {"pal8nonsquare", "pal8nonsquare-e"}};  // -e: one pixel per pixel
    auto found = shared.find(stem);
    return (found == shared.end() ? stem : found->second) + ".png";
}

void freeImage(RgbImage* image) {
    if (!image) return;
    std::free(image->pixels);
    std::free(image);
}

std::vector<fs::path> bmpFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class BmpCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_CORPUS(!corpusBmp().empty() && fs::is_directory(corpusBmp() / "bmpsuite"),
                       (corpusBmp() / "bmpsuite").string());
        fake::reset();
    }
};

TEST_F(BmpCorpus, GoodImagesMatchTheirReferences) {
    fs::path suite = corpusBmp() / "bmpsuite";
    int compared = 0;
    for (const fs::path& file : bmpFiles(suite / "g")) {
        SCOPED_TRACE(file.filename().string());
        fake::reset();
        RgbImage* image = decodeBmp(file.string().c_str());
        uint32_t size = headerSize(file);
        if (size != 12 && size != 40) {
            EXPECT_EQ(image, nullptr);
            ASSERT_EQ(fake::state().boxes.size(), 1u);
            EXPECT_EQ(fake::state().boxes[0].text, "Unknown DIB file format.");
            freeImage(image);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(fake::state().boxes.empty());
        Picture reference;
        ASSERT_TRUE(readPng(suite / "ref" / referenceName(file.stem().string()), reference));
        ASSERT_EQ(image->width, reference.width);
        ASSERT_EQ(image->height, reference.height);
        size_t rowBytes = static_cast<size_t>(image->width) * 3;
        int mismatchedRows = 0;
        for (int row = 0; row < image->height; ++row) {
            const uint8_t* ours = image->pixels + row * rowBytes;
            const uint8_t* theirs = reference.rgb.data() + (image->height - 1 - row) * rowBytes;
            if (std::memcmp(ours, theirs, rowBytes) != 0) ++mismatchedRows;
        }
        EXPECT_EQ(mismatchedRows, 0);
        freeImage(image);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// Bad and questionable files, and the other real-world ones: an image, or one box and null.
TEST_F(BmpCorpus, OtherImagesDecodeOrAreRefusedWithOneBox) {
    fs::path root = corpusBmp();
    std::vector<fs::path> files;
    for (const char* dir : {"bmpsuite/b", "bmpsuite/q", "bmpsuite/x", "misc"})
        for (const fs::path& file : bmpFiles(root / dir)) files.push_back(file);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        fake::reset();
        RgbImage* image = decodeBmp(file.string().c_str());
        if (image) {
            EXPECT_GT(image->width, 0);
            EXPECT_GT(image->height, 0);
            EXPECT_TRUE(fake::state().boxes.empty());
        } else {
            ASSERT_EQ(fake::state().boxes.size(), 1u);
            EXPECT_EQ(fake::state().boxes[0].caption, "Error");
            EXPECT_EQ(fake::state().boxes[0].owner, platform::Owner::focus);
        }
        freeImage(image);
    }
}

}  // namespace
