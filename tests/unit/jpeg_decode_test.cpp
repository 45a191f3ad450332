// JPEG decoding: files made here with libjpeg's compressor (colour, greyscale, CMYK,
// progressive, truncated, corrupt) and the real-world files of the corpus when present.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fake_platform.h"
#include "test_temp_file.h"
#include "image/image_decode.h"
#include "test_corpus.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string tempPath(const char* tag) {
    static int counter = 0;
    return (fs::temp_directory_path() / ("plexara_jpeg_" + std::to_string(getpid()) + "_" +
                                         std::to_string(counter++) + tag + ".jpg"))
        .string();
}

// Files of the decoder's kind.
struct JpgFile : TempFile {
    explicit JpgFile(const Bytes& bytes) : TempFile(bytes, ".jpg") {}
};

struct Encoding {
    int width;
    int height;
    int components;  // 1 grey, 3 RGB, 4 CMYK
    bool progressive = false;
    int quality = 100;
};

// Rows top first, as libjpeg takes them; full-resolution chroma so small colour areas stay sharp.
Bytes encodeJpeg(const Encoding& e, const Bytes& pixels) {
    std::string path = tempPath("_enc");
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(e.width);
    c.image_height = static_cast<JDIMENSION>(e.height);
    c.input_components = e.components;
    c.in_color_space = e.components == 1 ? JCS_GRAYSCALE : e.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, e.quality, TRUE);
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (e.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    size_t rowBytes = static_cast<size_t>(e.width) * e.components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + c.next_scanline * rowBytes);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

// A smooth picture: every sample a function of its position and channel.
Bytes gradient(int width, int height, int components) {
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < components; ++k)
                pixels.push_back(static_cast<uint8_t>((x * 255 / width + y * 64 / height + k * 40) % 256));
    return pixels;
}

void freeImage(JpegImage* image) {
    if (!image) return;
    std::free(image->pixels);
    std::free(image);
}

// Largest sample difference between the decoded image (bottom row first) and top-first rows.
int largestDifference(const JpegImage& image, const Bytes& topFirst) {
    int worst = 0;
    for (int row = 0; row < image.height; ++row)
        for (int i = 0; i < image.rowBytes; ++i) {
            int ours = image.pixels[static_cast<size_t>(row) * image.rowBytes + i];
            int theirs = topFirst[static_cast<size_t>(image.height - 1 - row) * image.rowBytes + i];
            worst = std::max(worst, std::abs(ours - theirs));
        }
    return worst;
}

class JpegDecode : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(JpegDecode, RedTopBlueBottomGivesTheBlueRowFirst) {
    const int width = 8;
    Bytes pixels;
    for (int x = 0; x < width; ++x) pixels.insert(pixels.end(), {255, 0, 0});
    for (int x = 0; x < width; ++x) pixels.insert(pixels.end(), {0, 0, 255});
    JpgFile file(encodeJpeg({width, 2, 3}, pixels));
    JpegImage* image = decodeJpeg(file.path());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rowBytes, 3 * width);
    const uint8_t* first = image->pixels;
    const uint8_t* second = image->pixels + image->rowBytes;
    EXPECT_LT(first[0], 40);
    EXPECT_GT(first[2], 200);
    EXPECT_GT(second[0], 200);
    EXPECT_LT(second[2], 40);
    EXPECT_TRUE(fake::state().boxes.empty());
    freeImage(image);
}

// Each kind keeps its component count: RGB 3, greyscale 1, CMYK 4, rows reversed.
TEST_F(JpegDecode, DecodesEachKindWithItsComponentCount) {
    struct Case {
        const char* name;
        Encoding encoding;
    } cases[] = {
        {"colour", {13, 7, 3}},
        {"greyscale", {13, 7, 1}},
        {"CMYK", {13, 7, 4}},
        {"progressive colour", {21, 11, 3, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Encoding& e = c.encoding;
        Bytes pixels = gradient(e.width, e.height, e.components);
        JpgFile file(encodeJpeg(e, pixels));
        JpegImage* image = decodeJpeg(file.path());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, e.width);
        EXPECT_EQ(image->height, e.height);
        EXPECT_EQ(image->rowBytes, e.components * e.width);
        EXPECT_LE(largestDifference(*image, pixels), 12);
        freeImage(image);
    }
}

TEST_F(JpegDecode, TruncatedFileDecodesWithAWarning) {
    Bytes whole = encodeJpeg({64, 64, 3, false, 90}, gradient(64, 64, 3));
    Bytes half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    JpgFile file(half);
    testing::internal::CaptureStderr();
    JpegImage* image = decodeJpeg(file.path());
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 64);
    EXPECT_NE(messages.find("Premature end of JPEG file"), std::string::npos) << messages;
    freeImage(image);
}

// A fatal libjpeg error returns null with the library's message instead of ending the process.
TEST_F(JpegDecode, CorruptFileGivesNullAndTheLibraryMessage) {
    Bytes good = encodeJpeg({16, 16, 3}, gradient(16, 16, 3));
    Bytes badTables = good;
    // Zero the Huffman table lengths: the tables no longer define any code.
    for (size_t i = 0; i + 1 < badTables.size(); ++i)
        if (badTables[i] == 0xFF && badTables[i + 1] == 0xC4)
            std::memset(&badTables[i + 5], 0xFF, 16);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"not a JPEG", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}, "Not a JPEG file"},
        {"empty", Bytes{}, "Empty input file"},
        {"bad Huffman tables", badTables, "Huffman"},
        {"header only", Bytes(good.begin(), good.begin() + 2), "JPEG datastream contains no image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpgFile file(c.bytes);
        testing::internal::CaptureStderr();
        JpegImage* image = decodeJpeg(file.path());
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image, nullptr);
        freeImage(image);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    EXPECT_TRUE(fake::state().boxes.empty());
    // The process carries on: the next file decodes.
    JpgFile file(good);
    JpegImage* image = decodeJpeg(file.path());
    EXPECT_NE(image, nullptr);
    freeImage(image);
}

TEST_F(JpegDecode, MissingFileShowsAWindowOwnedBox) {
    EXPECT_EQ(decodeJpeg("/nonexistent/plexara/missing.jpg"), nullptr);
    ASSERT_EQ(fake::state().boxes.size(), 1u);
    const fake::RecordedBox& box = fake::state().boxes[0];
    EXPECT_EQ(box.text, "Unable to load JPG File!");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.buttons, platform::Buttons::ok);
    EXPECT_EQ(box.icon, platform::Icon::none);
    EXPECT_EQ(box.owner, platform::Owner::window);
}

// ---- The corpus ---------------------------------------------------------------------------------

fs::path corpusJpeg() {
    const char* dir = std::getenv("PLEXARA_CORPUS_DIR");
    return dir ? fs::path(dir) / "jpeg" : fs::path();
}

bool readPng(const fs::path& path, uint32_t format, Bytes& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
    image.format = format;
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

double meanDifference(const JpegImage& image, const Bytes& topFirst) {
    double total = 0;
    for (int row = 0; row < image.height; ++row)
        for (int i = 0; i < image.rowBytes; ++i)
            total += std::abs(image.pixels[static_cast<size_t>(row) * image.rowBytes + i] -
                              topFirst[static_cast<size_t>(image.height - 1 - row) * image.rowBytes + i]);
    return total / (static_cast<double>(image.height) * image.rowBytes);
}

class JpegCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_CORPUS(!corpusJpeg().empty() && fs::is_directory(corpusJpeg()), corpusJpeg().string());
        fake::reset();
    }
};

TEST_F(JpegCorpus, KindsDecodeToTheirReferences) {
    struct Case {
        const char* file;
        int width, height, components;
    } cases[] = {
        {"jpeg-decoder__rgb", 500, 333, 3},
        {"jpeg-decoder__mozilla_jpg-progressive", 32, 32, 3},
        {"jpeg-decoder__progressive3", 650, 470, 3},
        {"jpeg-decoder__restarts", 33, 33, 3},
        {"jpeg-decoder__non-interleaved-mcu", 64, 16, 3},
        {"jpeg-decoder__mozilla_jpg-gray", 32, 32, 1},
        {"jpeg-decoder__grayscale_long", 1, 1000, 1},
        {"jpeg-decoder__mozilla_jpg-cmyk-1", 32, 32, 4},
        {"jpeg-decoder__ycck", 500, 333, 4},
        {"libjpeg-turbo__testimgari", 227, 149, 3},
    };
    int compared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path jpg = corpusJpeg() / (std::string(c.file) + ".jpg");
        JpegImage* image = decodeJpeg(jpg.string().c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->rowBytes, c.components * c.width);
        fs::path png = corpusJpeg() / (std::string(c.file) + ".png");
        Bytes reference;
        // CMYK references are already converted to RGB; the raw inks are not comparable.
        if (c.components != 4 && fs::exists(png)) {
            ASSERT_TRUE(readPng(png, c.components == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB, reference));
            EXPECT_LT(meanDifference(*image, reference), 3.0);
            ++compared;
        }
        freeImage(image);
    }
    EXPECT_GE(compared, 5);
    EXPECT_TRUE(fake::state().boxes.empty());
}

// Damaged and unsupported files: an image or null, never a box (the file exists) or an exit.
TEST_F(JpegCorpus, DamagedFilesDecodeOrGiveNull) {
    struct Case {
        const char* file;
        bool decodes;
    } cases[] = {
        {"pillow__truncated_jpeg", true},
        {"jpeg-decoder__crash_dc-predictor-overflow", true},
        {"jpeg-decoder__crash_derive-huffman-codes-overflow", false},
        {"jpeg-decoder__crash_empty", false},
        {"jpeg-decoder__crash_invalid-dimensions", false},
        {"jpeg-decoder__crash_max_size", false},  // 65535 x 65535 header
        {"jpeg-decoder__crash_missing-sof", false},
        {"jpeg-decoder__crash_missing-sos", false},
        {"jpeg-decoder__crash_null_height", false},
        {"jpeg-decoder__mozilla_jpg-size-6x6", false},  // a PNG
        {"libjpeg-turbo__monkey12", false},             // 12-bit samples
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path jpg = corpusJpeg() / (std::string(c.file) + ".jpg");
        testing::internal::CaptureStderr();
        JpegImage* image = decodeJpeg(jpg.string().c_str());
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image != nullptr, c.decodes);
        if (!c.decodes) {
            EXPECT_FALSE(messages.empty());
        }
        freeImage(image);
    }
    EXPECT_TRUE(fake::state().boxes.empty());
}

}  // namespace
