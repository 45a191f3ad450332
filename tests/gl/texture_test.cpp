// Texture creation on a real GL context: parameters, failure boxes, and pixels that arrive
// whatever the width or the JPEG's colour space.
#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "image/texture.h"
#include "test_image_files.h"
#include "test_temp_folder.h"

namespace {

using Creator = bool (*)(const char*, uint32_t*);

struct TextureLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

TextureLevel boundLevel0() {
    TextureLevel level;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level.height);
    level.rgb.resize(static_cast<size_t>(level.width) * level.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.rgb.data());
    return level;
}

GLint boundParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class TextureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder = std::make_unique<TempFolder>();
        dir = folder->path();
    }
    std::string file(const char* name) const { return dir + "/" + name; }
    void TearDown() override {
        folder.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<TempFolder> folder;
    std::string dir;
};

TEST_F(TextureTest, ParametersFollowTheKindOfTexture) {
    ASSERT_TRUE(writeBmp24(file("a.bmp"), 4, 4, filled(4, 4, {10, 20, 30})));
    ASSERT_TRUE(writeJpeg(file("a.jpg"), 4, 4, JpegSpace::rgb, filled(4, 4, {10, 20, 30})));
    struct Case {
        const char* label;
        Creator create;
        const char* name;
        GLint minFilter, magFilter, wrapS, wrapT;
    };
    const Case cases[] = {
        {"font", createFontTexture, "a.bmp", GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_CLAMP},
        {"bmp", createMipmapTextureFromBmp, "a.bmp", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT,
         GL_REPEAT},
        {"jpeg", createMipmapTextureFromJpeg, "a.jpg", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
         GL_REPEAT, GL_REPEAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        glBindTexture(GL_TEXTURE_2D, 0);
        uint32_t texture = 0;
        ASSERT_TRUE(c.create(file(c.name).c_str(), &texture));
        EXPECT_NE(texture, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<uint32_t>(bound), texture) << "left bound";
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), c.wrapS);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), c.wrapT);
        GLint levelOneWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
        EXPECT_EQ(levelOneWidth, c.create == createFontTexture ? 0 : 2) << "mip levels";
        glDeleteTextures(1, &texture);
    }
    EXPECT_TRUE(recordedBoxes().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MissingFileShowsBoxesLeavesVariableAndGeneratesNoName) {
    struct Case {
        const char* label;
        Creator create;
        const char* name;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"font", createFontTexture, "none.bmp", {"Chyba načítania obrázka."}},
        {"bmp", createMipmapTextureFromBmp, "none.bmp", {"Chyba načítania obrázka."}},
        {"jpeg", createMipmapTextureFromJpeg, "none.jpg",
         {"Unable to load JPG File!", "Chyba načítania obrázka."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recordedBoxes().clear();
        GLuint before = 0, after = 0;
        glGenTextures(1, &before);
        uint32_t texture = 4242;
        const std::string path = file(c.name);
        EXPECT_FALSE(c.create(path.c_str(), &texture));
        glGenTextures(1, &after);
        EXPECT_EQ(texture, 4242u);
        EXPECT_EQ(after, before + 1) << "a name was generated for a failed texture";
        EXPECT_EQ(boxTexts(), c.texts);
        const Box& last = recordedBoxes().back();
        EXPECT_EQ(last.caption, path);
        EXPECT_EQ(last.icon, platform::Icon::error);
        EXPECT_EQ(last.buttons, platform::Buttons::ok);
        EXPECT_EQ(last.owner, platform::Owner::none);
        glDeleteTextures(1, &before);
        glDeleteTextures(1, &after);
    }
}

// Odd widths (rows not a multiple of 4 bytes) and 1- or 4-component JPEGs: with rows read at
// the wrong stride or samples taken as RGB, a flat colour comes back with rotated channels.
TEST_F(TextureTest, FlatImagesOfAnyWidthAndColourSpaceKeepTheirColour) {
    struct Case {
        const char* label;
        int width, height;
        std::function<bool(const std::string&)> write;
        Creator create;
        std::vector<int> expected;
        int tolerance;
    };
    const std::vector<uint8_t> colour = {200, 40, 90};
    const Case cases[] = {
        {"bmp 5 wide", 5, 3,
         [&](const std::string& p) { return writeBmp24(p, 5, 3, filled(5, 3, colour)); },
         createMipmapTextureFromBmp, {200, 40, 90}, 1},
        {"bmp 7 wide, font", 7, 2,
         [&](const std::string& p) { return writeBmp24(p, 7, 2, filled(7, 2, colour)); },
         createFontTexture, {200, 40, 90}, 0},
        {"jpeg rgb 5 wide", 5, 3,
         [&](const std::string& p) { return writeJpeg(p, 5, 3, JpegSpace::rgb, filled(5, 3, colour)); },
         createMipmapTextureFromJpeg, {200, 40, 90}, 4},
        {"jpeg grey 6 wide", 6, 4,
         [&](const std::string& p) { return writeJpeg(p, 6, 4, JpegSpace::grey, filled(6, 4, {128})); },
         createMipmapTextureFromJpeg, {128, 128, 128}, 2},
        // Adobe CMYK is stored inverted: 255 means no ink.
        {"jpeg cmyk", 8, 8,
         [&](const std::string& p) {
             return writeJpeg(p, 8, 8, JpegSpace::cmyk, filled(8, 8, {255, 128, 255, 128}));
         },
         createMipmapTextureFromJpeg, {128, 64, 128}, 3},
        {"jpeg ycck", 8, 8,
         [&](const std::string& p) {
             return writeJpeg(p, 8, 8, JpegSpace::ycck, filled(8, 8, {255, 0, 128, 255}));
         },
         createMipmapTextureFromJpeg, {255, 0, 128}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = file("flat.img");
        ASSERT_TRUE(c.write(path));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        uint32_t texture = 0;
        ASSERT_TRUE(c.create(path.c_str(), &texture));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8) << "unpack alignment restored";
        const TextureLevel level = boundLevel0();
        ASSERT_GT(level.width, 0);
        for (size_t i = 0; i < level.rgb.size(); ++i) {
            const int difference = std::abs(level.rgb[i] - c.expected[i % 3]);
            ASSERT_LE(difference, c.tolerance) << "texel " << i / 3 << " channel " << i % 3;
        }
        glDeleteTextures(1, &texture);
    }
    EXPECT_TRUE(recordedBoxes().empty());
}

// The font sheet goes up unscaled: every texel where the file put it, bottom row first.
TEST_F(TextureTest, FontTextureKeepsEveryTexelInPlace) {
    const int width = 5, height = 3;
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i),
                               static_cast<uint8_t>(i % width * 50)});
    }
    ASSERT_TRUE(writeBmp24(file("sheet.bmp"), width, height, rgb));
    uint32_t texture = 0;
    ASSERT_TRUE(createFontTexture(file("sheet.bmp").c_str(), &texture));
    const TextureLevel level = boundLevel0();
    EXPECT_EQ(level.width, width);
    EXPECT_EQ(level.height, height);
    EXPECT_EQ(level.rgb, rgb);
    glDeleteTextures(1, &texture);
}

}  // namespace
