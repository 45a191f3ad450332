// Texture creation bounded by what can be shown: pictures larger than the side limit (the small
// files that declare huge ones among them) become textures of at most the limit, a budget
// refuses textures beyond it, and an upload GL refuses is a failed texture with its box.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "image/texture.h"
#include "image/texture_budget.h"
#include "image_bombs.h"
#include "test_image_files.h"
#include "test_temp_folder.h"

namespace {

using Creator = bool (*)(const char*, uint32_t*);

struct Level0 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::vector<int> at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Level0 boundLevel0() {
    Level0 level;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level.height);
    level.rgb.resize(static_cast<size_t>(level.width) * level.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.rgb.data());
    return level;
}

int glMaximumSide() {
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    return maximum;
}

// Names generated between two probes that still name a texture.
std::vector<GLuint> namesLeftBetween(GLuint before, GLuint after) {
    std::vector<GLuint> left;
    for (GLuint name = before + 1; name < after; ++name)
        if (glIsTexture(name)) left.push_back(name);
    return left;
}

class TextureLimits : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder = std::make_unique<TempFolder>();
    }
    void TearDown() override {
        folder.reset();
        GlTest::TearDown();
    }
    std::string file(const char* name) const { return folder->path() + "/" + name; }
    std::unique_ptr<TempFolder> folder;
};

TEST_F(TextureLimits, PicturesOverTheLimitBecomeTexturesAtTheLimit) {
    const int limit = std::min(4096, glMaximumSide());
    // 5000 × 8, left half red, right half blue.
    std::vector<uint8_t> halves;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5000; ++x)
            halves.insert(halves.end(), {static_cast<uint8_t>(x < 2500 ? 255 : 0), 0,
                                         static_cast<uint8_t>(x < 2500 ? 0 : 255)});
    struct Case {
        const char* label;
        const char* name;
        std::function<bool(const std::string&)> write;
        Creator create;
        int width, height;
        std::vector<int> left, right;  // texels at the bottom corners; empty: any grey
    };
    const Case cases[] = {
        {"run-length BMP declaring 9000 x 9000", "rle.bmp",
         [](const std::string& p) { return bombs::writeFile(p, bombs::runLengthBmp(9000, 9000)); },
         createMipmapTextureFromBmp, limit, limit, {0, 0, 0}, {0, 0, 0}},
        {"greyscale JPEG declaring 16384 x 16384", "grey.jpg",
         [](const std::string& p) { return bombs::writeFile(p, bombs::enlargedJpeg(16384, 16384, 1)); },
         createMipmapTextureFromJpeg, limit, limit, {}, {}},
        {"colour JPEG declaring 9000 x 9000", "colour.jpg",
         [](const std::string& p) { return bombs::writeFile(p, bombs::enlargedJpeg(9000, 9000, 3)); },
         createMipmapTextureFromJpeg, limit, limit, {}, {}},
        {"BMP 5000 x 8", "halves.bmp",
         [&](const std::string& p) { return writeBmp24(p, 5000, 8, halves); },
         createMipmapTextureFromBmp, limit, 8, {255, 0, 0}, {0, 0, 255}},
        {"font sheet 5000 x 8", "halves.bmp",
         [&](const std::string& p) { return writeBmp24(p, 5000, 8, halves); },
         createFontTexture, limit, 8, {255, 0, 0}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.write(file(c.name)));
        uint32_t texture = 0;
        testing::internal::CaptureStderr();  // libjpeg's warning: the data ends early
        const bool made = c.create(file(c.name).c_str(), &texture);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(made);
        const Level0 level = boundLevel0();
        EXPECT_EQ(level.width, c.width);
        EXPECT_EQ(level.height, c.height);
        if (level.width == c.width && level.height == c.height) {
            const std::vector<int> left = level.at(0, 0), right = level.at(level.width - 1, 0);
            if (c.left.empty()) {
                for (const std::vector<int>& texel : {left, right})
                    EXPECT_TRUE(texel[0] == texel[1] && texel[1] == texel[2])
                        << texel[0] << " " << texel[1] << " " << texel[2];
            } else {
                EXPECT_EQ(left, c.left);
                EXPECT_EQ(right, c.right);
            }
        }
        glDeleteTextures(1, &texture);
    }
    EXPECT_TRUE(recordedBoxes().empty());
}

TEST_F(TextureLimits, TexturesBeyondTheBudgetAreRefusedWithTheUsualBox) {
    ASSERT_TRUE(writeBmp24(file("a.bmp"), 4, 4, filled(4, 4, {10, 20, 30})));
    ASSERT_TRUE(writeJpeg(file("a.jpg"), 3, 3, JpegSpace::grey, filled(3, 3, {70})));
    // Each is charged as uploaded: 4 × 4 RGB, the 3 × 3 greyscale one at GLU's power-of-two size.
    const uint64_t texture4x4 = 4 * 4 * 3;
    TextureBudget budget(2 * texture4x4 + 10);
    struct Step {
        const char* name;
        bool made;
    };
    const Step steps[] = {{"a.bmp", true}, {"a.jpg", true}, {"a.bmp", false}, {"a.jpg", false}};
    std::vector<uint32_t> made;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        recordedBoxes().clear();
        const std::string path = file(step.name);
        uint32_t texture = 4242;
        const bool jpeg = path.back() == 'g';
        testing::internal::CaptureStderr();
        const bool result = jpeg ? createMipmapTextureFromJpeg(path.c_str(), &texture, &budget)
                                 : createMipmapTextureFromBmp(path.c_str(), &texture, &budget);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, step.made);
        if (result) {
            made.push_back(texture);
            EXPECT_TRUE(recordedBoxes().empty());
        } else {
            EXPECT_EQ(texture, 4242u);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"Chyba načítania obrázka."});
            EXPECT_EQ(recordedBoxes()[0].caption, path);
        }
    }
    EXPECT_EQ(budget.remaining(), 10u);
    for (uint32_t texture : made) glDeleteTextures(1, &texture);
}

// A pixel-unpack buffer too small for any image makes GL refuse every upload (GLU's levels
// included): the creator must report it, leave the caller's variable and free the name.
TEST_F(TextureLimits, UploadGlRefusesIsAFailedTextureWithItsBox) {
    ASSERT_TRUE(writeBmp24(file("a.bmp"), 4, 4, filled(4, 4, {10, 20, 30})));
    ASSERT_TRUE(writeJpeg(file("a.jpg"), 4, 4, JpegSpace::rgb, filled(4, 4, {10, 20, 30})));
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    TextureBudget budget(1000);
    struct Case {
        const char* label;
        std::function<bool(const char*, uint32_t*)> create;
        const char* name;
    };
    const Case cases[] = {
        {"font", createFontTexture, "a.bmp"},
        {"bmp", [&](const char* p, uint32_t* t) { return createMipmapTextureFromBmp(p, t, &budget); }, "a.bmp"},
        {"jpeg", [&](const char* p, uint32_t* t) { return createMipmapTextureFromJpeg(p, t, &budget); }, "a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recordedBoxes().clear();
        GLuint before = 0, after = 0;
        glGenTextures(1, &before);
        uint32_t texture = 4242;
        const std::string path = file(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.create(path.c_str(), &texture));
        const std::string messages = testing::internal::GetCapturedStderr();
        glGenTextures(1, &after);
        EXPECT_EQ(texture, 4242u);
        EXPECT_EQ(namesLeftBetween(before, after), std::vector<GLuint>{});
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Chyba načítania obrázka."});
        EXPECT_EQ(recordedBoxes()[0].caption, path);
        EXPECT_NE(messages.find("upload failed"), std::string::npos) << messages;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the refusal is not left pending";
        glDeleteTextures(1, &before);
        glDeleteTextures(1, &after);
    }
    EXPECT_EQ(budget.remaining(), 1000u) << "a failed texture is not charged";
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);

    // With the buffer gone the same files upload.
    uint32_t texture = 0;
    EXPECT_TRUE(createMipmapTextureFromBmp(file("a.bmp").c_str(), &texture));
    glDeleteTextures(1, &texture);
}

}  // namespace
