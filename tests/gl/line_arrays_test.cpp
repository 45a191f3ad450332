// An opened model's segments drawn from their array, from a buffer object and from a GL 1.1
// client array: every segment at its place in its own colour, unlit whatever the light, dots
// as points, grouped by colour, and GL left as it was found.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.h"
#include "gl_feedback.h"
#include "model/dxf_model.h"
#include "render/buffer_objects.h"
#include "render/line_arrays.h"
#include "render/opened_drawing.h"
#include "platform/tool_controls.h"

namespace {

// Builds line arrays from hand-made layer segments and checks what GL gets from them, through
// feedback, pixels read back and state queries. Each test runs once per path; the client-array
// path is forced by hiding the GL procedures while the arrays are built. Storage is settled at
// that step, so the hiding surrounds only the building and drawing happens with the procedures
// visible again. SetUp maps one unit to one pixel, which lets the tests compare feedback positions
// with the segments' own coordinates.
enum class Path { bufferObjects, clientArrays };

// Becomes the end of each test's name, where googletest accepts only letters, digits and
// underscores.
std::string pathName(const ::testing::TestParamInfo<Path>& info) {
    return info.param == Path::bufferObjects ? "BufferObjects" : "ClientArrays";
}

Segment segment(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b) {
    return {{{x1, y1, 0}, {x2, y2, 0}}, {r, g, b}};
}

// Text for a failure message; googletest evaluates what is streamed into a check only when the
// check fails.
std::string describe(const std::vector<Primitive>& drawn) {
    std::string text;
    for (const Primitive& p : drawn)
        for (const FeedbackVertex& v : p.vertices)
            text += "(" + std::to_string(v.x) + " " + std::to_string(v.y) + " rgb " + std::to_string(v.r) + " " +
                    std::to_string(v.g) + " " + std::to_string(v.b) + ") ";
    return text;
}

class LineArraysTest : public GlContextTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked about
        // here before any GL call.
        if (IsSkipped()) return;
        if (GetParam() == Path::bufferObjects && !findBufferProcedures().buffersAvailable())
            GTEST_SKIP() << "the context has no buffer objects";
        model = std::make_unique<DxfModel>(OpenRequest{"no-such-model.dxf"});
        lines = std::make_unique<LineArrays>();
        drawInPixels(800, 600);
    }
    void TearDown() override {
        // The hiding outlasts a test that stops at a failed ASSERT before undoing it, so it is
        // undone here for the next one.
        platform::setGlProceduresHidden(false);
        // Built from *model, so it goes before the model does.
        drawing.reset();
        lines.reset();  // its buffer goes while the context is current
        model.reset();
        GlContextTest::TearDown();
    }
    void build() {
        platform::setGlProceduresHidden(GetParam() == Path::clientArrays);
        // Kept in a variable so that the procedures are visible again before the ASSERT can leave
        // the function. That ASSERT ends only this helper; the calling test goes on.
        const bool built = lines->build(model->layers);
        platform::setGlProceduresHidden(false);
        ASSERT_TRUE(built);
        EXPECT_EQ(lines->inBufferObject(), GetParam() == Path::bufferObjects);
    }
    std::unique_ptr<DxfModel> model;
    std::unique_ptr<LineArrays> lines;
    std::unique_ptr<OpenedDrawing> drawing;
};

TEST_P(LineArraysTest, EverySegmentInItsColourUnlit) {
    const std::vector<Segment> red = {segment(10, 10, 100, 10, 255, 0, 0), segment(10, 20, 10, 200, 255, 0, 0)};
    // The blue stands between the two reds, so they share a run only if build() really groups by
    // colour and not just by neighbours.
    model->layers.emplace_back().segments = {red[0], segment(300, 300, 400, 350, 0, 0, 255), red[1]};
    model->layers.emplace_back().segments = {segment(500, 500, 600, 500, 255, 0, 0)};
    build();
    // One call per layer and colour: the first layer's two reds together, its blue, the second's red.
    ASSERT_EQ(lines->runs().size(), 3u);
    // Two segments of two vertices each.
    EXPECT_EQ(lines->runs()[0].vertexCount, 4u);

    // A light that would darken anything lit: lines ignore it.
    glEnable(GL_LIGHTING);
    // No ambient light and no light source switched on, so a lit line would come out black.
    const GLfloat dark[] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    const std::vector<Primitive> drawn = feedback([&] { lines->draw(); });
    glDisable(GL_LIGHTING);
    ASSERT_EQ(drawn.size(), 4u);
    struct Wanted {
        float x1, y1, x2, y2, r, b;
    } wanted[] = {{10, 10, 100, 10, 1, 0}, {10, 20, 10, 200, 1, 0}, {500, 500, 600, 500, 1, 0}, {300, 300, 400, 350, 0, 1}};
    // Looks for each segment anywhere in the result, because grouping changes the drawing order;
    // the two ends must still come in the order given. Positions get a small tolerance, while
    // colours are compared exactly, 0 and 255 becoming 0 and 1.
    for (const Wanted& w : wanted) {
        const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const Primitive& p) {
            const FeedbackVertex &a = p.vertices[0], &b = p.vertices[1];
            auto at = [](float value, float wantedValue) { return std::fabs(value - wantedValue) < 1e-3f; };
            return !p.polygon && at(a.x, w.x1) && at(a.y, w.y1) && at(b.x, w.x2) && at(b.y, w.y2) && a.r == w.r &&
                   a.b == w.b && b.r == w.r && a.g == 0;
        });
        EXPECT_TRUE(found) << w.x1 << ", " << w.y1 << " among " << describe(drawn);
    }
}

TEST_P(LineArraysTest, DotsArePointsAndStateIsKept) {
    // Both ends alike make a dot. The half units put it at the centre of pixel (50, 60), the one
    // read back below.
    model->layers.emplace_back().segments = {{{{50.5f, 60.5f, 0}, {50.5f, 60.5f, 0}}, {0, 255, 0}}};
    build();
    ASSERT_EQ(lines->runs().size(), 1u);
    EXPECT_EQ(lines->runs()[0].mode, static_cast<GLenum>(GL_POINTS));
    // Switched on so that draw() has to keep both from touching the colour and then leave both on,
    // as checked after the pixel.
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    lines->draw();
    unsigned char pixel[3] = {};
    glReadPixels(50, 60, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    // A buffer left bound would make later client-array pointers count as offsets into it.
    EXPECT_EQ(bound, 0);
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    // 1 is GL's initial point size, so a size set for the dots must be put back.
    EXPECT_EQ(size, 1.0f);
    glDisable(GL_LIGHTING);
    // GL holds an error until it is asked for, so this one check also covers the calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(LineArraysTest, HiddenLayersLeaveTheirLinesOut) {
    model->layers.emplace_back().segments = {segment(10, 10, 100, 10, 255, 0, 0)};
    model->layers.emplace_back().segments = {segment(10, 50, 100, 50, 0, 255, 0), segment(10, 60, 100, 60, 0, 0, 255)};
    build();
    const uint8_t shown[] = {1, 0};
    // The hidden layer has two colours, so both of its runs must be left out, leaving the one red
    // line.
    const std::vector<Primitive> drawn = feedback([&] { lines->draw(shown, 2); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices[0].r, 1.0f);
    const uint8_t firstHidden[] = {0};  // slots beyond the list are shown
    // Slot 0 is hidden and slot 1 lies past the one-entry list, so the second layer's two lines
    // remain.
    EXPECT_EQ(feedback([&] { lines->draw(firstHidden, 1); }).size(), 2u);
}

// The wire-frame turns faces into outlines; lines stay the lines they are.
TEST_P(LineArraysTest, SolidAndWireFrameBothDrawTheLines) {
    model->layers.emplace_back().segments = {segment(10, 10, 100, 10, 255, 0, 0)};
    platform::setGlProceduresHidden(GetParam() == Path::clientArrays);
    // The drawing makes its own line arrays as it is constructed, so the segment must already be
    // in the model and the hiding must surround this line.
    drawing = std::make_unique<OpenedDrawing>(*model, OpenRequest{"no-such-model.dxf"});
    platform::setGlProceduresHidden(false);
    EXPECT_EQ(drawing->lines.inBufferObject(), GetParam() == Path::bufferObjects);
    for (bool wire : {false, true}) {
        const std::vector<Primitive> drawn = feedback([&] { wire ? drawing->drawWire() : drawing->drawSolid(); });
        // The model has one segment and no faces, so either way of drawing gives exactly one
        // primitive.
        ASSERT_EQ(drawn.size(), 1u) << wire;
        EXPECT_FALSE(drawn[0].polygon);
    }
}

TEST_P(LineArraysTest, NoSegmentsDrawNothing) {
    model->layers.emplace_back();
    platform::setGlProceduresHidden(GetParam() == Path::clientArrays);
    // Calls build on the arrays directly, as the fixture's build() would also check where they are
    // stored; here an empty layer need only succeed and give no runs.
    ASSERT_TRUE(lines->build(model->layers));
    platform::setGlProceduresHidden(false);
    EXPECT_TRUE(lines->runs().empty());
    EXPECT_TRUE(feedback([&] { lines->draw(); }).empty());
}

// Five tests on two paths make ten, with names such as
// BothPaths/LineArraysTest.NoSegmentsDrawNothing/ClientArrays.
INSTANTIATE_TEST_SUITE_P(BothPaths, LineArraysTest, ::testing::Values(Path::bufferObjects, Path::clientArrays), pathName);

}  // namespace
