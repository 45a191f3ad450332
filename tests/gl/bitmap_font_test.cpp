// The bitmap font on a real context: glyph cells where the grid puts them, both character sets
// with their signed-byte reach, and the overlay state around the text.
#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "font_sheet.h"
#include "gl_fixture.h"
#include "render/bitmap_font.h"
#include "test_temp_folder.h"

namespace {

class BitmapFontTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        folder = std::make_unique<TempFolder>();
        dir = folder->path();
        ASSERT_TRUE(writeIdentitySheet(dir + "/font.bmp"));
    }
    std::string sheet() const { return dir + "/font.bmp"; }
    void TearDown() override {
        folder.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<TempFolder> folder;
    std::string dir;
};

TEST_F(BitmapFontTest, GlyphsLandInTheirCellsInBothSets) {
    bool error = true;
    BitmapFont font(sheet().c_str(), error);
    ASSERT_FALSE(error) << "success clears the flag";
    struct Case {
        const char* label;
        int column, row;
        std::string text;
        int set;
        std::vector<int> glyphs;  // at successive pen positions
    };
    const Case cases[] = {
        {"set 0 printable", 3, 2, "A!~", 0, {33, 1, 94}},
        {"set 1 printable", 0, 36, "A ", 1, {161, 128}},
        {"set above 1 counts as 1", 72, 0, "A", 7, {161}},
        {"set 1 control codes", 10, 10, "\x01\x1f", 1, {97, 127}},
        {"set 1 high bytes reach back to set 0", 5, 20, "\xa0\xff", 1, {0, 95}},
        // Bytes naming no list draw nothing and move the pen nowhere.
        {"set 0 control and high bytes", 2, 5, "\x10" "B\x80\xff" "C", 0, {34, 35}},
        {"set 1 bytes 128 to 159", 2, 5, "\x80" "A\x9f", 1, {161}},
        {"empty", 4, 4, "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        font.begin2D();
        font.print(c.column, c.row, c.text.c_str(), c.set);
        font.end2D();
        const int x0 = 11 * c.column, y0 = 584 - 16 * c.row;
        for (size_t k = 0; k < c.glyphs.size(); ++k) {
            EXPECT_EQ(glyphAt(x0 + 11 * static_cast<int>(k) + 7, y0 + 7), c.glyphs[k])
                << "pen position " << k;
        }
        const int n = static_cast<int>(c.glyphs.size());
        const int visibleWidth = std::min(800 - x0, n == 0 ? 0 : 11 * (n - 1) + 16);
        EXPECT_EQ(litPixels(WIDTH, HEIGHT), visibleWidth * 16) << "pixels outside the glyphs";
    }
}

TEST_F(BitmapFontTest, OverlayStateIsEnteredAndLeft) {
    bool error = true;
    BitmapFont font(sheet().c_str(), error);
    ASSERT_FALSE(error);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 4.0 / 3.0, 0.09, 100);
    GLfloat perspective[16];
    glGetFloatv(GL_PROJECTION_MATRIX, perspective);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glBindTexture(GL_TEXTURE_2D, 0);

    font.begin2D();
    GLint value = 0;
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_COLOR);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<uint32_t>(value), font.glyphTexture);
    GLfloat ortho[16];
    glGetFloatv(GL_PROJECTION_MATRIX, ortho);
    EXPECT_FLOAT_EQ(ortho[0], 2.0f / 800);
    EXPECT_FLOAT_EQ(ortho[5], 2.0f / 600);
    EXPECT_FLOAT_EQ(ortho[12], -1);
    EXPECT_FLOAT_EQ(ortho[13], -1);
    font.print(2, 3, "xyz", 0);
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 22 + 3 * 11) << "the pen advanced over three glyphs";
    EXPECT_FLOAT_EQ(modelView[13], 584 - 48);
    font.end2D();

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 1);
    EXPECT_FLOAT_EQ(modelView[14], 3);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection[i], perspective[i]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BitmapFontTest, MissingSheetSetsTheFlagAndHoldsNothing) {
    bool error = false;
    {
        BitmapFont font((dir + "/none.bmp").c_str(), error);
        EXPECT_TRUE(error);
        EXPECT_EQ(font.listBase, 0u);
        EXPECT_EQ(font.glyphTexture, 0u);
    }
    ASSERT_EQ(recordedBoxes().size(), 1u);
    EXPECT_EQ(recordedBoxes()[0].text, "Chyba načítania obrázka.");
    EXPECT_EQ(recordedBoxes()[0].caption, dir + "/none.bmp");
}

TEST_F(BitmapFontTest, DestructionReleasesListsAndTexture) {
    bool error = true;
    uint32_t base = 0, texture = 0;
    {
        BitmapFont font(sheet().c_str(), error);
        base = font.listBase;
        texture = font.glyphTexture;
        EXPECT_TRUE(glIsList(base));
        EXPECT_TRUE(glIsList(base + 255));
        EXPECT_TRUE(glIsTexture(texture));
    }
    EXPECT_FALSE(glIsList(base));
    EXPECT_FALSE(glIsList(base + 255));
    EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
