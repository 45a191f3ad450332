// An opened model's frames on a real context: every face inside the frame's own matrices, both
// sides of a face lit and shaded, the frame rate, cross and overlay lines readable over any
// colour, the state a frame leaves, and the depth buffer its window gets.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "gl_fixture.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "platform/tool_controls.h"
#include "render/bitmap_font.h"
#include "render/viewer.h"
#include "shell/gl_window.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "state/settings.h"
#include "test_scene_folder.h"

namespace {

using Corners = std::array<std::array<float, 3>, 4>;

std::string modelOf(const std::vector<Corners>& faces) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const Corners& face : faces) {
        text += "0\n3DFACE\n8\n0\n";
        for (int corner = 0; corner < 4; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                text += std::to_string(10 * (axis + 1) + corner) + "\n" +
                        std::to_string(face[corner][axis]) + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// A model in a folder whose data/ holds a white glyph sheet (every glyph a filled cell).
class OpenedViewGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        // The screen's pointer and clock are shared with tests running beside this one.
        platform::useVirtualPointer(400, 300);
        platform::useSteppedClock();
        Settings = StartupSettings();
        fullscreen = false;
        sceneError = false;
        std::memset(keys, 0, sizeof keys);
        folder.emplace();
    }
    void TearDown() override {
        viewer.reset();
        Files = ProgramFiles();
        folder.reset();
        GlTest::TearDown();
    }
    Viewer& open(const std::string& path) {
        Files.openedModel = path;
        viewer.emplace();
        EXPECT_FALSE(sceneError);
        return *viewer;
    }
    Viewer& open(const std::vector<Corners>& faces) {
        folder->write("model.dxf", modelOf(faces));
        return open("model.dxf");
    }
    void frame() {
        platform::advanceClock(0.02);
        viewer->drawFrame();
    }

    // The frame's matrices for the model: its projection, and the camera's view with the
    // model placed under it, as the frame draws the model.
    struct Matrices {
        GLdouble modelView[16];
        GLdouble projection[16];
        GLint viewport[4];
    };
    Matrices frameMatrices() {
        Matrices m = {};
        glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
        glGetIntegerv(GL_VIEWPORT, m.viewport);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        viewer->camera->apply();
        viewer->placeModel();
        glGetDoublev(GL_MODELVIEW_MATRIX, m.modelView);
        glPopMatrix();
        return m;
    }
    // Where a model point lands in the window: x, y in pixels, z the depth from 0 to 1.
    static std::array<double, 3> windowOf(const Matrices& m, const float* point) {
        std::array<double, 3> w = {};
        gluProject(point[0], point[1], point[2], m.modelView, m.projection, m.viewport, &w[0], &w[1], &w[2]);
        return w;
    }

    std::optional<SceneFolder> folder;
    std::optional<Viewer> viewer;
};

TEST_F(OpenedViewGlTest, EveryFaceIsInsideTheFirstFrame) {
    std::vector<std::string> paths;
    const char* dir = std::getenv("PLEXARA_CORPUS_DIR");
    const std::filesystem::path corpus = std::filesystem::path(dir ? dir : "") / "dxf";
    if (dir && std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) paths.push_back(entry.path().string());
    // Survey coordinates, a flat plan and a tall thin mast.
    folder->write("survey.dxf", modelOf({{{{500000, 5000000, 100}, {500050, 5000000, 100},
                                           {500050, 5000030, 120}, {500000, 5000030, 120}}}}));
    folder->write("plan.dxf", modelOf({{{{0, 0, 0}, {10000, 0, 0}, {10000, 4000, 0}, {0, 4000, 0}}}}));
    folder->write("mast.dxf", modelOf({{{{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 300}, {0, 0, 300}}}}));
    for (const char* made : {"survey.dxf", "plan.dxf", "mast.dxf"}) paths.push_back(made);

    int checked = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        open(path);
        if (viewer->shown->model.report.faces == 0) continue;
        ++checked;
        frame();
        const Matrices m = frameMatrices();
        long outside = 0;
        for (const Layer& layer : viewer->shown->model.layers)
            for (int32_t i = 0; i < layer.faceCount; ++i)
                for (const auto& corner : layer.facesBegin[i].vertices) {
                    const auto w = windowOf(m, corner);
                    if (w[0] < 0 || w[0] > 800 || w[1] < 0 || w[1] > 600 || w[2] < 0 || w[2] > 1) ++outside;
                }
        EXPECT_EQ(outside, 0);
        viewer.reset();
    }
    EXPECT_GE(checked, 3);
}

// The grey of a face, where its centre lands.
int greyAt(const std::array<double, 3>& w) {
    unsigned char rgb[3] = {};
    glReadPixels(static_cast<int>(w[0]), static_cast<int>(w[1]), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(rgb[0], rgb[1]);
    return rgb[0];
}

// Two upright faces towards the camera, wound either way, and one lying flat in front.
TEST_F(OpenedViewGlTest, BothSidesOfAFaceAreLitAndTheShapeIsShaded) {
    const Corners towards = {{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}};
    const Corners away = {{{3, 0, 0}, {3, 0, 2}, {5, 0, 2}, {5, 0, 0}}};
    const Corners flat = {{{6, -2, 0}, {8, -2, 0}, {8, 0, 0}, {6, 0, 0}}};
    open({towards, away, flat});
    EXPECT_TRUE(viewer->lighting);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const float centres[3][3] = {{1, 0, 1}, {4, 0, 1}, {7, -1, 0}};

    frame();
    const Matrices m = frameMatrices();
    int lit[3];
    for (int i = 0; i < 3; ++i) lit[i] = greyAt(windowOf(m, centres[i]));
    // Ambient alone would give 0.3 of the faces' light grey (204): about 61.
    // Seen from 30 degrees up and 30 to the side, the upright faces take the head light at a
    // slant and little of the fill light from above; the flat one takes both.
    EXPECT_GT(lit[0], 100) << "the upright face towards the eye";
    EXPECT_NEAR(lit[1], lit[0], 8) << "its back, wound the other way, as bright";
    EXPECT_GT(lit[2], lit[0] + 30) << "the flat face, lit from above too: the shape shows";

    keys[KEY_L] = 1;
    frame();
    EXPECT_FALSE(viewer->lighting);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(greyAt(windowOf(m, centres[i])), 204) << "unlit, face " << i;
}

// The bright pixels of a region: the overlay drawn over black.
using Pixels = std::set<std::pair<int, int>>;

std::vector<unsigned char> picture() {
    std::vector<unsigned char> rgb(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

int brightness(const std::vector<unsigned char>& rgb, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3;
    return std::max({rgb[at], rgb[at + 1], rgb[at + 2]});
}

struct Region {
    const char* name;
    int x0, y0, x1, y1;
};

TEST_F(OpenedViewGlTest, FrameRateCrossAndLinesStayReadableOverAnyColour) {
    open({{{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}}});
    // Looking straight up, away from the model: the picture is the clear colour and the overlay.
    viewer->camera->direction = {0, 1, 0};
    viewer->camera->up = {0, 0, 1};
    const Region regions[] = {{"frame rate", 0, 570, 120, 600},
                              {"cross", 385, 285, 415, 315},
                              {"opening line", 0, 0, 800, 30}};

    glClearColor(0, 0, 0, 0);
    frame();
    const std::vector<unsigned char> overBlack = picture();
    struct Background {
        const char* name;
        float r, g, b;
    };
    for (Background bg : {Background{"white", 1, 1, 1}, Background{"light grey", 0.8f, 0.8f, 0.8f},
                          Background{"yellow", 1, 1, 0}, Background{"pale blue", 0.6f, 0.8f, 1}}) {
        glClearColor(bg.r, bg.g, bg.b, 1);
        frame();
        const std::vector<unsigned char> over = picture();
        for (const Region& region : regions) {
            SCOPED_TRACE(std::string(bg.name) + ", " + region.name);
            int glyph = 0, ring = 0, darkRing = 0;
            for (int y = region.y0 + 1; y < region.y1 - 1; ++y)
                for (int x = region.x0 + 1; x < region.x1 - 1; ++x) {
                    if (brightness(overBlack, x, y) > 200) {
                        ++glyph;
                        EXPECT_GT(brightness(over, x, y), 200) << x << ", " << y;
                        continue;
                    }
                    bool touches = false;  // next to a bright pixel of the overlay
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) touches |= brightness(overBlack, x + dx, y + dy) > 200;
                    if (!touches) continue;
                    ++ring;
                    darkRing += brightness(over, x, y) < 60;
                }
            EXPECT_GT(glyph, 10);
            EXPECT_GT(darkRing, ring * 9 / 10) << darkRing << " of " << ring << " around it dark";
        }
    }
    glClearColor(0, 0, 0, 0);
}

TEST_F(OpenedViewGlTest, FrameLeavesTheDocumentedStateWithTheModelsDepthRange) {
    open({{{{0, 0, 0}, {40, 0, 0}, {40, 0, 10}, {0, 0, 10}}}});
    EXPECT_EQ(GLint(GL_CW), [] { GLint v = 0; glGetIntegerv(GL_FRONT_FACE, &v); return v; }());
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_TRUE(twoSided);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    for (int key : {0, KEY_L, KEY_P, KEY_N, KEY_H}) {
        SCOPED_TRACE(key);
        if (key) keys[key] = 1;
        frame();
        expectFrameEndState();

        const DepthRange range = depthRange(viewer->modelBox, viewer->camera->position,
                                            viewer->camera->direction, 800.0 / 600.0);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        const double n = range.nearPlane, f = range.farPlane;
        EXPECT_NEAR(projection[10], (f + n) / (n - f), 1e-5);
        EXPECT_NEAR(projection[14], 2 * f * n / (n - f), 1e-4 * std::fabs(2 * f * n / (n - f)));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Through the window layer, as the program makes it: the display gives at least the 24 bits
// asked for (what is asked is checked over the platform double).
TEST_F(OpenedViewGlTest, AnOpenedModelsWindowHasATwentyFourBitDepthBuffer) {
    gl.reset();  // one context at a time
    folder->write("model.dxf", modelOf({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}));
    Files.openedModel = "model.dxf";
    platform::setWindowsHidden(true);
    instanceHandle = platform::moduleInstance();
    ASSERT_TRUE(createGlWindow("Plexara", 800, 600, 24, false));
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
    closeGlWindow();
}

}  // namespace
