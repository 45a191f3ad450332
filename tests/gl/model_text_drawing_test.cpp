// An opened model's texts on a real context: each glyph a quad with its cell of the sheet, in
// its text's colour, groups of hidden layers left out, and the sheet's grey levels blending the
// colour over what is drawn.
#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl_feedback.h"
#include "gl_fixture.h"
#include "model/model_texts.h"
#include "render/bitmap_font.h"
#include "render/model_text_drawing.h"
#include "test_image_files.h"
#include "test_temp_folder.h"

namespace {

constexpr int CELL = 8;
constexpr uint8_t INKED = 33;  // 'A': the one cell of the sheet that is white

class ModelTextDrawingTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (!gl->ok()) return;
        folder = std::make_unique<TempFolder>();
        const int size = 16 * CELL;
        std::vector<uint8_t> rgb;
        for (int y = 0; y < size; ++y)  // bottom row first
            for (int x = 0; x < size; ++x) {
                bool inked = (15 - y / CELL) * 16 + x / CELL == INKED;
                rgb.insert(rgb.end(), 3, inked ? 255 : 0);
            }
        ASSERT_TRUE(writeBmp24(folder->path() + "/font.bmp", size, size, rgb));
        bool error = true;
        font = std::make_unique<BitmapFont>((folder->path() + "/font.bmp").c_str(), error);
        ASSERT_FALSE(error);
        drawInPixels(WIDTH, HEIGHT);
    }
    void TearDown() override {
        font.reset();
        folder.reset();
        GlTest::TearDown();
    }

    // A text of one glyph: its cell a square of `size` pixels from (x, y).
    static void addGlyph(ModelTexts& texts, int slot, uint8_t glyph, float x, float y, float size,
                         std::vector<uint8_t> rgb) {
        TextGlyph g = {{{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}}, glyph,
                       {rgb[0], rgb[1], rgb[2]}};
        texts.texts.push_back({slot, "g", {x, y, 0}, size, texts.glyphs.size(), 1});
        texts.glyphs.push_back(g);
    }

    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<BitmapFont> font;
};

TEST_F(ModelTextDrawingTest, EachGlyphIsAQuadOfItsCellInItsColourButOnHiddenLayers) {
    ModelTexts texts;
    addGlyph(texts, 0, INKED, 10, 10, 100, {255, 0, 0});
    addGlyph(texts, 1, 'B' - 32, 200, 10, 100, {0, 0, 255});
    addGlyph(texts, 0, 'C' - 32, 400, 10, 100, {255, 0, 0});
    ModelTextDrawing drawing;
    ASSERT_TRUE(drawing.build(texts, font->glyphTexture));
    EXPECT_EQ(drawing.groupCount(), 2u);  // layer 0 red, layer 1 blue
    const uint8_t bothShown[] = {1, 1};
    // A quad comes back as two triangles.
    std::vector<Primitive> drawn = feedback([&] { drawing.draw(bothShown, 2); });
    ASSERT_EQ(drawn.size(), 6u);
    // Layer 0's glyphs first: 'A' (glyph 33: column 1, row 2 of the sheet), then 'C'; then
    // layer 1's.
    auto corner = [&](size_t glyph, float x, float y) -> const FeedbackVertex* {
        for (size_t p = 2 * glyph; p < 2 * glyph + 2; ++p)
            for (const FeedbackVertex& v : drawn[p].vertices)
                if (std::fabs(v.x - x) < 0.01f && std::fabs(v.y - y) < 0.01f) return &v;
        return nullptr;
    };
    const FeedbackVertex* lowerLeft = corner(0, 10, 10);
    const FeedbackVertex* upperRight = corner(0, 110, 110);
    ASSERT_TRUE(lowerLeft && upperRight);
    EXPECT_FLOAT_EQ(lowerLeft->s, 1 / 16.0f);
    EXPECT_FLOAT_EQ(lowerLeft->t, 1 - 3 / 16.0f);
    EXPECT_FLOAT_EQ(upperRight->s, 2 / 16.0f);
    EXPECT_FLOAT_EQ(upperRight->t, 1 - 2 / 16.0f);
    EXPECT_FLOAT_EQ(lowerLeft->r, 1);
    EXPECT_FLOAT_EQ(lowerLeft->b, 0);
    EXPECT_NE(corner(1, 400, 10), nullptr);
    ASSERT_NE(corner(2, 200, 10), nullptr);
    EXPECT_FLOAT_EQ(corner(2, 200, 10)->b, 1);
    const uint8_t secondHidden[] = {1, 0};
    EXPECT_EQ(feedback([&] { drawing.draw(secondHidden, 2); }).size(), 4u);
    const uint8_t firstHidden[] = {0};  // slots past the list are shown
    EXPECT_EQ(feedback([&] { drawing.draw(firstHidden, 1); }).size(), 2u);
}

TEST_F(ModelTextDrawingTest, InkTakesTheTextsColourAndBlankTexelsLeaveThePicture) {
    ModelTexts texts;
    addGlyph(texts, 0, INKED, 100, 100, 160, {255, 0, 0});
    addGlyph(texts, 0, 'B' - 32, 400, 100, 160, {255, 0, 0});
    ModelTextDrawing drawing;
    ASSERT_TRUE(drawing.build(texts, font->glyphTexture));
    glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawing.draw(nullptr, 0);
    EXPECT_EQ(pixelAt(180, 180), std::vector<int>({255, 0, 0}));
    EXPECT_EQ(pixelAt(480, 180), std::vector<int>({0, 128, 0}));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ModelTextDrawingTest, NoTextsDrawNothing) {
    ModelTextDrawing drawing;
    ASSERT_TRUE(drawing.build(ModelTexts(), font->glyphTexture));
    EXPECT_TRUE(feedback([&] { drawing.draw(nullptr, 0); }).empty());
}

}  // namespace
