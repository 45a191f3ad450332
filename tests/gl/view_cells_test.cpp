// The spatial cells of an opened model's arrays: the view volume drops only what GL would clip
// away, so that a culled frame is the very picture of the whole model; a face budget draws the
// nearest cells alone; the grid puts every point in a cell.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gl_context.h"
#include "model/dxf_model.h"
#include "platform/tool_controls.h"
#include "render/face_arrays.h"
#include "render/layer_textures.h"
#include "render/line_arrays.h"
#include "render/view_cells.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;

// A view from low over the model's corner, looking across it: much of it behind the eye or off
// to the sides.
void lookAcross() {
    // Replaces both matrices and leaves the model-view matrix current. A ViewVolume is taken from
    // the matrices in force, so this has to run before ViewVolume::current().
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50, double(WIDTH) / HEIGHT, 0.5, 150);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The line of sight runs from (40, 30, 6) to (120, 60, 0), with z as up; the boxes in the
    // tests are placed around it.
    gluLookAt(40, 30, 6, 120, 60, 0, 0, 0, 1);
}

// The first three numbers are the low corner, the last three the high one.
CellBox box(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }

TEST_F(GlContextTest, TheViewVolumeDropsOnlyBoxesWhollyOutsideIt) {
    lookAcross();
    const ViewVolume view = ViewVolume::current();
    struct Case {
        const char* name;
        CellBox box;
        bool seen;
    };
    // The point (80, 45, 3) is halfway between the eye and its target, so a box without any size
    // must still count as seen. The box past the far plane begins about 379 units ahead, against a
    // far distance of 150. The empty box holds nothing and must be dropped.
    const Case cases[] = {
        {"ahead", box(70, 40, -1, 80, 50, 1), true},
        {"around the eye", box(35, 25, 0, 45, 35, 10), true},
        {"behind the eye", box(0, 0, -1, 10, 10, 1), false},
        {"off to the side", box(40, 120, -1, 50, 130, 1), false},
        {"reaching into the view from the side", box(40, 40, -1, 100, 130, 1), true},
        {"past the far plane", box(400, 150, -1, 410, 160, 1), false},
        {"a point on the line of sight", box(80, 45, 3, 80, 45, 3), true},
        {"empty", emptyBox(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(view.sees(c.box), c.seen) << c.name;

    // Matrices that make no volume (a zero projection) see everything rather than nothing.
    glMatrixMode(GL_PROJECTION);
    // A comparison with NaN is false, and that must not be read as outside. The box tested is the
    // one behind the eye, which the proper view dropped above, so seeing it here shows the
    // fallback at work.
    const GLdouble nan[16] = {NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, NAN};
    glLoadMatrixd(nan);
    EXPECT_TRUE(ViewVolume::current().sees(box(0, 0, -1, 10, 10, 1)));
}

TEST_F(GlContextTest, ABudgetTakesTheNearestCellsSeen) {
    lookAcross();
    const ViewVolume view = ViewVolume::current();
    // Along the line of sight at growing distance, and one behind the eye.
    const std::vector<CellBox> boxes = {box(100, 50, -1, 102, 52, 1), box(50, 35, -1, 52, 37, 1),
                                        box(0, 0, -1, 2, 2, 1), box(70, 40, -1, 72, 42, 1)};
    // Ten faces in each cell, so the budgets below can be counted in tens.
    const std::vector<size_t> faces = {10, 10, 10, 10};
    struct Case {
        size_t budget;
        // One byte for each box, in the order of the boxes and not of their distance.
        std::vector<uint8_t> chosen;
    };
    // From the eye the order is box 1, 3, 0. A cell is taken while the faces so far are below the
    // budget, so the last may overrun it: with 15, box 1 makes 10, box 3 makes 20 and box 0 is
    // left out. Box 2, behind the eye, is 0 in every row, even without a budget.
    const Case cases[] = {
        {0, {1, 1, 0, 1}},   // no budget: all seen
        {1, {0, 1, 0, 0}},   // the nearest, even past the budget
        {15, {0, 1, 0, 1}},
        {30, {1, 1, 0, 1}},  // the budget holds all seen
    };
    for (const Case& c : cases) EXPECT_EQ(chooseCells(view, boxes, faces, c.budget), c.chosen) << c.budget;
}

TEST(CellGridTest, EveryPointFallsInACell) {
    CellGrid flat;
    // The bounds have no height, as in a flat drawing, so the grid must cope with an extent of
    // zero in z.
    const float lo[3] = {0, 0, 5}, hi[3] = {100, 50, 5};
    flat.cover(lo, hi, 200);
    // The count asked for is a goal, not a promise: between half and double of 200 is accepted.
    EXPECT_GE(flat.count(), 100u);
    EXPECT_LE(flat.count(), 400u);
    struct Case {
        const char* name;
        float point[3];
    };
    // The answer serves as an index, so points beyond the bounds need a cell too. NaN and infinity
    // cannot be converted to an integer with a defined result, so they have to be dealt with
    // before any such conversion.
    const Case cases[] = {{"a corner", {0, 0, 5}}, {"the far corner", {100, 50, 5}}, {"outside", {-10, 80, 9}},
                          {"not a number", {NAN, NAN, NAN}}, {"infinite", {INFINITY, -INFINITY, 0}}};
    for (const Case& c : cases) EXPECT_LT(flat.cellOf(c.point), flat.count()) << c.name;

    CellGrid many;
    const float big[3] = {1e6f, 1e6f, 1e6f};
    // Asks for about a thousand million cells; the grid must stop at its own limit.
    many.cover(lo, big, 1u << 30);
    EXPECT_LE(many.count(), CellGrid::MAX_CELLS);
}

// A rolling terrain of many cells with posts and dots on it, in two layers of stripes, lit from both sides with a depth
// test as the viewer draws it.
class CulledPictureTest : public GlContextTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (IsSkipped()) return;
        model = std::make_unique<DxfModel>(OpenRequest{"no-such-model.dxf"});
        model->layers.emplace_back();
        model->layers.emplace_back();
        constexpr int SIDE = 160;
        // Neighbouring faces call this with the same whole coordinates at their common corners, so
        // the surface has no cracks.
        auto height = [](int x, int y) { return 2.0f * std::sin(x * 0.15f) * std::cos(y * 0.11f); };
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                const float fx = float(x), fy = float(y);
                Face face = {{{fx, fy, height(x, y)}, {fx + 1, fy, height(x + 1, y)},
                              {fx + 1, fy + 1, height(x + 1, y + 1)}, {fx, fy + 1, height(x, y + 1)}},
                             {0, 0, 0}};
                // The face is built with a zero normal, and the lighting needs a real one.
                computeNormal(face);
                // The colour changes from face to face, the blue part as a chequerboard of 200 and
                // 40, so a missing or misplaced face shows up in the pixels.
                const FaceLook look = {{uint8_t(x * 3 % 256), uint8_t(y * 5 % 256), uint8_t((x + y) % 2 ? 200 : 40)}, 0};
                // Layers change every eight rows: y = 0 to 7 go to layer 0, 8 to 15 to layer 1, 16
                // to 23 to layer 0 again. The posts are striped the same way along x.
                ASSERT_TRUE(model->layers[size_t(y / 8 % 2)].addFace(face, look));
                // Posts standing on the terrain, and a dot on every other one.
                const float top = height(x, y) + 1 + (x % 2 ? 0 : 2);
                model->layers[size_t(x / 8 % 2)].segments.push_back({{{fx, fy, height(x, y)}, {fx, fy, top}}, {255, 255, 0}});
                // A dot is a segment whose two ends are the same point. All dots are in layer 0.
                if (x % 2 == 0) model->layers[0].segments.push_back({{{fx, fy, top}, {fx, fy, top}}, {255, 0, 255}});
            }
        }
        // With the parameter false the GL procedures are hidden while the arrays are built, which
        // makes the ClientArrays case. They are visible again before anything is drawn.
        platform::setGlProceduresHidden(!GetParam());
        ASSERT_TRUE(arrays->build(model->layers, textures));
        ASSERT_TRUE(lines->build(model->layers));
        platform::setGlProceduresHidden(false);
        // With only a few cells, culling would have little to drop and equal pictures would prove
        // little.
        ASSERT_GT(arrays->cellCount(), 4u);
        ASSERT_GT(lines->cellCount(), 4u);
        lookAcross();
        const GLfloat direction[] = {0.3f, 0.4f, 0.866f, 0.0f};
        // GL transforms a light's position by the model-view matrix current at this call, so the
        // view must be set first. The last component, 0, makes it a direction.
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnable(GL_LIGHT0);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        // Without this, lighting would ignore the faces' own colours and use the fixed material.
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override {
        arrays.reset();  // their buffers go while the context is current
        lines.reset();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        GlContextTest::TearDown();
    }

    // Draws one frame and returns its RGBA bytes. A null shown stands for all layers; otherwise it
    // holds one byte per layer, zero for hidden. Lines come first and unlit, and the depth test
    // settles what covers what. Lighting is on only around the solid faces.
    std::vector<unsigned char> picture(bool wire, const uint8_t* shown = nullptr, size_t shownCount = 0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        lines->draw(shown, shownCount);
        if (wire) {
            // The wire-frame is drawn in the current colour, so it is set here, after the lines.
            glColor3f(0.2f, 1.0f, 0.4f);
            arrays->drawWire(shown, shownCount);
        } else {
            glEnable(GL_LIGHTING);
            arrays->drawSolid(shown, shownCount);
            glDisable(GL_LIGHTING);
        }
        std::vector<unsigned char> pixels(size_t(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static size_t drawnPixels(const std::vector<unsigned char>& pixels) {
        size_t drawn = 0;
        // Alpha is left out because the background is cleared to alpha 1: a background pixel (0,
        // 0, 0, 255) counts as 0.
        for (size_t i = 0; i < pixels.size(); i += 4) drawn += pixels[i] | pixels[i + 1] | pixels[i + 2] ? 1 : 0;
        return drawn;
    }

    std::unique_ptr<DxfModel> model;
    LayerTextures textures;
    std::unique_ptr<FaceArrays> arrays = std::make_unique<FaceArrays>();
    std::unique_ptr<LineArrays> lines = std::make_unique<LineArrays>();
};

INSTANTIATE_TEST_SUITE_P(Paths, CulledPictureTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BufferObjects" : "ClientArrays"; });

TEST_P(CulledPictureTest, TheCulledFrameIsThePictureOfTheWholeModel) {
    // Layer 0 shown, layer 1 hidden.
    const uint8_t secondHidden[2] = {1, 0};
    struct Case {
        const char* name;
        bool wire;
        const uint8_t* shown;
    };
    const Case cases[] = {{"solid", false, nullptr}, {"wire-frame", true, nullptr},
                          {"solid, a layer hidden", false, secondHidden}, {"wire-frame, a layer hidden", true, secondHidden}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame without culling is the reference. Nothing but the culling switch changes
        // between the two, so they must agree byte for byte.
        arrays->cullCells(false);
        lines->cullCells(false);
        const std::vector<unsigned char> whole = picture(c.wire, c.shown, c.shown ? 2 : 0);
        arrays->cullCells(true);
        lines->cullCells(true);
        const std::vector<unsigned char> culled = picture(c.wire, c.shown, c.shown ? 2 : 0);
        // Two blank frames would be equal as well, so at least a twentieth of the window, 24000
        // pixels, has to be drawn.
        EXPECT_GT(drawnPixels(whole), size_t(WIDTH) * HEIGHT / 20) << "the view shows the model";
        EXPECT_TRUE(culled == whole);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CulledPictureTest, ABudgetDrawsLessUntilItIsLifted) {
    for (bool wire : {false, true}) {
        SCOPED_TRACE(wire ? "wire-frame" : "solid");
        const std::vector<unsigned char> whole = picture(wire);
        // The model has 160 x 160 = 25600 faces, so 2000 forces most of them out.
        arrays->limitFaces(2000);
        const size_t budgeted = drawnPixels(picture(wire));
        EXPECT_GT(budgeted, 0u) << "the nearest cells are drawn";
        EXPECT_LT(budgeted, drawnPixels(whole)) << "the lines are all drawn, the faces not";
        // Zero means no budget, as it does for chooseCells.
        arrays->limitFaces(0);
        EXPECT_TRUE(picture(wire) == whole) << "at rest the whole picture again";
    }
}

}  // namespace
