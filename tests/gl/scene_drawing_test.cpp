// The scene's drawing on a real GL context: exact vertices, colours and texture coordinates through
// GL feedback, texturing by pixels, and the state each drawing leaves.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gl_context.h"
#include "gl_feedback.h"
#include "model/dxf_model.h"
#include "render/scene_drawing.h"
#include "state/flags.h"

namespace {

// Every test starts from an empty model with a drawing built on it, under a projection where one
// model unit is one window pixel and y grows upwards. A test fills slots through slot() and
// surface(), draws, and then either compares the vertices feedback returns or clears, draws and
// reads pixels back.
class SceneDrawingTest : public GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the lines below would go on to use GL in a skipped test.
        if (IsSkipped()) return;
        model = std::make_unique<DxfModel>("no-such-model.dxf");  // an empty table
        drawing = std::make_unique<SceneDrawing>(*model);
        sceneError = false;
        drawInPixels(800, 600);
    }
    void TearDown() override {
        // The drawing was built on the model, so it goes first. After a skipped SetUp both
        // pointers are null and the resets do nothing.
        drawing.reset();
        model.reset();
        // The name belongs to the GL context, so it is deleted before the base class tears down.
        if (texture) glDeleteTextures(1, &texture);
        GlContextTest::TearDown();
    }

    // Tests use slots 0 to 3 without adding any, so even the empty table must already hold them.
    Layer& slot(int index) { return model->layers[index]; }
    LayerTextures::Surface& surface(int index) { return drawing->textures.at(index); }

    // Makes a 2 x 2 texture of a single colour, so every texture coordinate samples the same
    // value. The fixture keeps one name for TearDown to delete, so a test calls this once at most.
    GLuint solidTexture(unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char texels[] = {r, g, b, r, g, b, r, g, b, r, g, b};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter wants mipmaps. With level 0 alone the texture would be
        // incomplete, and GL would draw as if texturing were off.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A row is 6 bytes. Under the default alignment of 4, GL would start the second row at
        // byte 8 and read up to byte 14 of a 12-byte array.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        // Unbinding leaves the drawing to bind the texture itself; a binding found afterwards is
        // then its own doing.
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }

    std::unique_ptr<DxfModel> model;
    std::unique_ptr<SceneDrawing> drawing;
    // Zero is never a generated texture name, so it marks a test that made no texture.
    GLuint texture = 0;
};

// Corners are given in order around the face, at z = 0. The normal is fixed at +z rather than
// computed, so a test that needs another one overwrites it.
Face quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    return Face{{{x1, y1, 0}, {x2, y2, 0}, {x3, y3, 0}, {x4, y4, 0}}, {0, 0, 1}};
}

// Starts at the lower left and goes anticlockwise: square(10, 10, 20) has corners (10, 10), (30,
// 10), (30, 30), (10, 30).
Face square(float x, float y, float size) {
    return quad(x, y, x + size, y, x + size, y + size, x, y + size);
}

// Positions have passed through the projection and viewport, so they get a tolerance; texture
// coordinates should arrive as they were given. Depth is not compared.
void expectAt(const FeedbackVertex& v, const float* corner, float s, float t) {
    EXPECT_NEAR(v.x, corner[0], 1e-3f);
    EXPECT_NEAR(v.y, corner[1], 1e-3f);
    EXPECT_FLOAT_EQ(v.s, s);
    EXPECT_FLOAT_EQ(v.t, t);
}

void expectColour(const FeedbackVertex& v, float r, float g, float b, float a) {
    EXPECT_NEAR(v.r, r, 1e-3f);
    EXPECT_NEAR(v.g, g, 1e-3f);
    EXPECT_NEAR(v.b, b, 1e-3f);
    EXPECT_NEAR(v.a, a, 1e-3f);
}

// Returns a result instead of raising a failure, so it can also serve as a search condition.
bool sameSpot(const FeedbackVertex& v, const float* corner) {
    return std::fabs(v.x - corner[0]) < 1e-3f && std::fabs(v.y - corner[1]) < 1e-3f;
}

struct Rgb {
    int r, g, b;
};

// Reads the back buffer, so no swap is needed after drawing. Coordinates count from the lower
// left, as the faces' do.
Rgb pixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

TEST_F(SceneDrawingTest, SolidFaceIsAStripSplitAlongCorner1To3) {
    // No two corners share an x or a y, so a swapped corner or axis cannot go unnoticed.
    const Face face = quad(100, 100, 300, 120, 280, 300, 90, 280);
    slot(0).addFace(face);
    auto primitives = feedback([&] { drawing->drawSolid(); });
    ASSERT_EQ(primitives.size(), 2u);
    ASSERT_EQ(primitives[0].vertices.size(), 3u);
    ASSERT_EQ(primitives[1].vertices.size(), 3u);
    // Corner 2, 1, 3 with (1,0), (0,0), (1,1).
    expectAt(primitives[0].vertices[0], face.vertices[1], 1, 0);
    expectAt(primitives[0].vertices[1], face.vertices[0], 0, 0);
    expectAt(primitives[0].vertices[2], face.vertices[2], 1, 1);
    // Then corners 1, 3, 4 with (0,0), (1,1), (0,1), in the strip's own winding.
    const float expectedTex[3][2] = {{0, 0}, {1, 1}, {0, 1}};
    // These corners are looked up by position, so the test does not depend on which vertex the
    // second triangle starts with.
    for (int corner : {0, 2, 3}) {
        auto& second = primitives[1].vertices;
        auto found = std::find_if(second.begin(), second.end(), [&](const FeedbackVertex& v) {
            return sameSpot(v, face.vertices[corner]);
        });
        // The iterator is dereferenced below, so a missing corner has to end the test here.
        ASSERT_NE(found, second.end()) << "corner " << corner + 1;
        // Corner indices 0, 2 and 3 become rows 0, 1 and 2 of expectedTex.
        int k = corner == 0 ? 0 : corner == 2 ? 1 : 2;
        EXPECT_FLOAT_EQ(found->s, expectedTex[k][0]);
        EXPECT_FLOAT_EQ(found->t, expectedTex[k][1]);
    }
    GLfloat normal[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
}

TEST_F(SceneDrawingTest, TriangleStoredAsAFaceGivesOneVisibleTriangle) {
    // The fourth corner repeats the third, so the strip's second triangle, corners 1, 3, 4, has no
    // area and fills no pixel.
    slot(0).addFace(quad(100, 100, 300, 100, 200, 300, 200, 300));
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->drawSolid();
    // At y = 150 the triangle spans x from 125 to 275, so 200 is inside; at y = 280 it spans only
    // 190 to 210, so 120 is outside.
    Rgb inside = pixelAt(200, 150), outside = pixelAt(120, 280);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(outside.r, 0);
}

TEST_F(SceneDrawingTest, SlotsInTableOrderFacesInStorageOrderEmptySlotsUntouched) {
    const Face a = square(10, 10, 20), b = square(40, 10, 20), c = square(70, 10, 20);
    // Slot 3 is filled first, so that order of filling and order in the table differ.
    slot(3).addFace(c);
    slot(0).addFace(a);
    slot(0).addFace(b);
    surface(1).colour[0] = 0.5f;  // an empty slot: its colour must never be used
    surface(1).colour[3] = 1;
    auto primitives = feedback([&] { drawing->drawSolid(); });
    ASSERT_EQ(primitives.size(), 6u);
    // Each square gives two triangles, hence each face twice. The loop looks at the first of each
    // pair, whose first vertex is corner 2.
    const Face* order[] = {&a, &a, &b, &b, &c, &c};
    for (int i = 0; i < 6; i += 2) {
        EXPECT_TRUE(sameSpot(primitives[i].vertices[0], order[i]->vertices[1])) << i;
        // Had slot 1 set its colour, c would show it too, since slot 3 has no colour of its own
        // and keeps the current one.
        expectColour(primitives[i].vertices[0], 1, 1, 1, 1);
    }
}

// The colour rules of untextured slots, seen in the colours the vertices get.
TEST_F(SceneDrawingTest, UntexturedSlotsUseTheirColourOrKeepTheCurrentOne) {
    slot(0).addFace(square(10, 10, 20));  // unnamed: colour (0, 0, 0, 0)
    slot(1).addFace(square(40, 10, 20));  // a failed texture: white
    surface(1).colour[0] = surface(1).colour[1] = surface(1).colour[2] = surface(1).colour[3] = 1;
    slot(2).addFace(square(70, 10, 20));  // any non-black colour, alpha included
    float colour[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    std::copy(colour, colour + 4, surface(2).colour);
    slot(3).addFace(square(100, 10, 20));  // unnamed again: keeps slot 2's colour

    // Green matches no slot's colour, so slot 0 can only get it by leaving the current colour
    // alone. Slot i's first triangle is primitive 2 * i.
    glColor4f(0, 1, 0, 1);
    auto primitives = feedback([&] { drawing->drawSolid(); });
    ASSERT_EQ(primitives.size(), 8u);
    expectColour(primitives[0].vertices[0], 0, 1, 0, 1);
    expectColour(primitives[2].vertices[0], 1, 1, 1, 1);
    expectColour(primitives[4].vertices[0], 0.2f, 0.4f, 0.6f, 0.5f);
    expectColour(primitives[6].vertices[0], 0.2f, 0.4f, 0.6f, 0.5f);
    // The last colour set stays current after the drawing, so whatever is drawn next inherits it.
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_NEAR(current[3], 0.5f, 1e-6f);
}

TEST_F(SceneDrawingTest, TexturedSlotShowsItsTextureAndAFailedOneIsPlainWhite) {
    GLuint red = solidTexture(255, 0, 0);
    slot(0).addFace(square(100, 100, 100));
    surface(0).textured = true;
    surface(0).texture = red;
    slot(1).addFace(square(300, 100, 100));  // texture failed: white, texturing off
    surface(1).colour[0] = surface(1).colour[1] = surface(1).colour[2] = surface(1).colour[3] = 1;
    // The texel is multiplied by the current colour, and white leaves it unchanged.
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->drawSolid();

    Rgb textured = pixelAt(150, 150), plain = pixelAt(350, 150);
    EXPECT_EQ(textured.r, 255);
    EXPECT_EQ(textured.g, 0);
    EXPECT_EQ(textured.b, 0);
    EXPECT_EQ(plain.r, 255);
    EXPECT_EQ(plain.g, 255);
    EXPECT_EQ(plain.b, 255);

    // Texturing is on again although the last slot was drawn without it, and the binding of slot 0
    // remains.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), red);
}

TEST_F(SceneDrawingTest, TexturedSlotIsCombinedWithTheCurrentColour) {
    GLuint white = solidTexture(255, 255, 255);
    slot(0).addFace(square(100, 100, 100));
    surface(0).textured = true;
    surface(0).texture = white;
    glColor4f(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->drawSolid();
    Rgb seen = pixelAt(150, 150);
    // White texels times blue give (0, 0, 1). A texture that replaced the colour would show red as
    // 255.
    EXPECT_EQ(seen.r, 0);
    EXPECT_EQ(seen.b, 255);
}

TEST_F(SceneDrawingTest, WireFrameOutlinesBothTrianglesInTheCurrentColour) {
    const Face face = quad(100, 100, 300, 120, 280, 300, 90, 280);
    slot(0).addFace(face);
    // Slot 0 has a white colour of its own, which the wire-frame must not use: the lines below are
    // expected in blue.
    surface(0).colour[0] = surface(0).colour[1] = surface(0).colour[2] = surface(0).colour[3] = 1;
    glColor4f(0, 0, 1, 1);
    auto primitives = feedback([&] { drawing->drawWire(); });
    ASSERT_EQ(primitives.size(), 6u);
    // The edges of triangle 1, 2, 3 and then of triangle 1, 3, 4. The diagonal is drawn twice, as
    // {2, 0} and as {0, 2}.
    const int segments[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(primitives[i].polygon);
        EXPECT_TRUE(sameSpot(primitives[i].vertices[0], face.vertices[segments[i][0]])) << i;
        EXPECT_TRUE(sameSpot(primitives[i].vertices[1], face.vertices[segments[i][1]])) << i;
        expectColour(primitives[i].vertices[0], 0, 0, 1, 1);
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 0);
    EXPECT_FLOAT_EQ(current[2], 1);
}

TEST_F(SceneDrawingTest, NormalsAreYellowLines0Point3LongFromTheDiagonalsMiddle) {
    glScalef(100, 100, 100);  // so that 0.3 model units are 30 window units
    Face tilted = quad(1, 1, 3, 1, 3, 2, 1, 2);
    // A unit normal lying in the window's plane: 0.3 x 100 x 0.6 = 18 across and 0.3 x 100 x 0.8 =
    // 24 up, 30 pixels in all.
    tilted.normal[0] = 0.6f;
    tilted.normal[1] = 0.8f;
    tilted.normal[2] = 0;
    // All corners coincide and the normal is zero. The face still yields a line, of no length,
    // rather than being skipped.
    Face degenerate = quad(5, 1, 5, 1, 5, 1, 5, 1);
    degenerate.normal[2] = 0;
    slot(0).addFace(tilted);
    slot(2).addFace(degenerate);
    auto primitives = feedback([&] { drawing->drawNormals(); });
    ASSERT_EQ(primitives.size(), 2u);
    const auto& line = primitives[0].vertices;
    EXPECT_NEAR(line[0].x, 200, 1e-3f);  // ((1, 1) + (3, 2)) / 2, scaled
    EXPECT_NEAR(line[0].y, 150, 1e-3f);
    EXPECT_NEAR(line[1].x - line[0].x, 18, 1e-3f);
    EXPECT_NEAR(line[1].y - line[0].y, 24, 1e-3f);
    expectColour(line[0], 1, 1, 0, 1);
    const auto& zero = primitives[1].vertices;
    EXPECT_NEAR(zero[0].x, 500, 1e-3f);
    EXPECT_NEAR(zero[1].x, zero[0].x, 1e-6f);
    EXPECT_NEAR(zero[1].y, zero[0].y, 1e-6f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(SceneDrawingTest, EmptyModelOnlySwitchesTexturingAndNormalsStillSetYellow) {
    glColor4f(0, 1, 0, 1);
    // Texturing is switched off before the solid and wire drawings, so finding it on afterwards
    // shows that the drawing enabled it even with no faces.
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(feedback([&] { drawing->drawSolid(); }).empty());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(feedback([&] { drawing->drawWire(); }).empty());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[1], 1);
    EXPECT_FLOAT_EQ(current[0], 0);

    EXPECT_TRUE(feedback([&] { drawing->drawNormals(); }).empty());
    // Yellow is set before any face is looked at, so it replaces the green even when no line
    // follows.
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 1);
    EXPECT_FLOAT_EQ(current[1], 1);
    EXPECT_FLOAT_EQ(current[2], 0);
    EXPECT_FLOAT_EQ(current[3], 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
