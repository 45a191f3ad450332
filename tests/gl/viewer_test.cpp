// The Viewer on a real GL context: the fixed state it sets, size changes, the perspective
// projection and the state a frame leaves behind.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "camera/camera.h"
#include "gl_context.h"
#include "platform/tool_controls.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/settings.h"
#include "test_scene_folder.h"

namespace {

platform::Answer ignoreBox(const char*, const char*, platform::Buttons buttons, platform::Icon,
                           platform::Owner) {
    return buttons == platform::Buttons::yesNo ? platform::Answer::no : platform::Answer::ok;
}

class ViewerTest : public GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (IsSkipped()) return;
        platform::setMessageBoxSink(ignoreBox);
        Settings = StartupSettings();
        fullscreen = false;
        sceneError = false;
        useEnglish = 1;
        std::memset(keys, 0, sizeof keys);
    }
    void TearDown() override {
        viewer.reset();
        platform::setMessageBoxSink(nullptr);
        GlContextTest::TearDown();
    }
    Viewer& makeViewer() {
        viewer.emplace();
        EXPECT_FALSE(sceneError);
        return *viewer;
    }

    SceneFolder folder;
    std::optional<Viewer> viewer;
};

struct Matrix {
    float m[16];
};

Matrix matrixOf(GLenum which) {
    Matrix result;
    glGetFloatv(which, result.m);
    return result;
}

void expectMatrix(const Matrix& actual, const Matrix& expected, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

const Matrix IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Column-major glOrtho(0, w, 0, h, -1, 1).
Matrix overlayProjection(float w, float h) {
    return {{2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}};
}

Matrix perspective(float aspect) {
    const double nearPlane = 0.09f, farPlane = 100.0;
    const double f = 1.0 / std::tan(22.5 * std::numbers::pi / 180.0);
    Matrix m = {};
    m.m[0] = static_cast<float>(f / aspect);
    m.m[5] = static_cast<float>(f);
    m.m[10] = static_cast<float>((farPlane + nearPlane) / (nearPlane - farPlane));
    m.m[11] = -1;
    m.m[14] = static_cast<float>(2 * farPlane * nearPlane / (nearPlane - farPlane));
    return m;
}

struct Vec4 {
    float v[4];
};

Vec4 floats4(void (*get)(GLenum, GLfloat*), GLenum name) {
    Vec4 out = {};
    get(name, out.v);
    return out;
}

void expectVec4(const float* actual, std::initializer_list<float> expected, const char* what) {
    int i = 0;
    for (float e : expected) EXPECT_NEAR(actual[i++], e, 1e-6f) << what << " component " << i;
}

int integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(ViewerTest, InitialStateIsTheFixedOne) {
    makeViewer();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    expectVec4(floats4(glGetFloatv, GL_COLOR_CLEAR_VALUE).v, {0, 0, 0, 0}, "clear colour");
    float depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);

    expectVec4(floats4(glGetFloatv, GL_LIGHT_MODEL_AMBIENT).v, {0.3f, 0.3f, 0.3f, 1}, "ambient");
    Vec4 diffuse = {}, position = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse.v);
    glGetLightfv(GL_LIGHT0, GL_POSITION, position.v);
    expectVec4(diffuse.v, {1, 1, 1, 1}, "diffuse");
    expectVec4(position.v, {0, 0, 1, 0}, "light position");
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    expectVec4(floats4(glGetFloatv, GL_CURRENT_COLOR).v, {1, 1, 1, 1}, "colour");

    // Sized from the client rectangle.
    expectVec4(floats4(glGetFloatv, GL_VIEWPORT).v, {0, 0, 800, 600}, "viewport");
    EXPECT_EQ(viewer->viewportWidth, 800);
    EXPECT_EQ(viewer->viewportHeight, 600);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    expectMatrix(matrixOf(GL_PROJECTION_MATRIX), overlayProjection(800, 600), "projection");
    expectMatrix(matrixOf(GL_MODELVIEW_MATRIX), IDENTITY, "model-view");
}

TEST_F(ViewerTest, FullscreenSizeComesFromTheSettingsNotTheWindow) {
    fullscreen = true;
    Settings.width = 640;
    Settings.height = 480;
    makeViewer();
    expectVec4(floats4(glGetFloatv, GL_VIEWPORT).v, {0, 0, 640, 480}, "viewport");
}

TEST_F(ViewerTest, NoGlStateIsSetWhenTheSceneFailed) {
    folder.removeData("1.dxf");
    glDisable(GL_TEXTURE_2D);
    viewer.emplace();
    EXPECT_TRUE(sceneError);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    sceneError = false;
}

TEST_F(ViewerTest, ResizeFollowsTheSizeWhileTheOverlaySpansTheSettings) {
    Settings.width = 1024;
    Settings.height = 768;
    makeViewer();
    struct Row {
        int width, height, viewportHeight;
    };
    for (Row row : {Row{400, 300, 300}, Row{800, 0, 1}, Row{1280, 1024, 1024}}) {
        glMatrixMode(GL_PROJECTION);
        viewer->resize(row.width, row.height);
        EXPECT_EQ(viewer->viewportWidth, row.width);
        EXPECT_EQ(viewer->viewportHeight, row.height);  // unclamped
        expectVec4(floats4(glGetFloatv, GL_VIEWPORT).v,
                   {0, 0, float(row.width), float(row.viewportHeight)}, "viewport");
        expectMatrix(matrixOf(GL_PROJECTION_MATRIX), overlayProjection(1024, 768), "projection");
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        expectMatrix(matrixOf(GL_MODELVIEW_MATRIX), IDENTITY, "model-view");
    }
}

TEST_F(ViewerTest, PerspectiveIs45DegreesWithTheViewportAspect) {
    makeViewer();
    struct Row {
        int width, height;
        float aspect;
    };
    for (Row row : {Row{800, 600, 800.0f / 600.0f}, Row{300, 500, 0.6f}, Row{640, 0, 640.0f}}) {
        viewer->resize(row.width, row.height);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        viewer->setPerspective();
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        expectMatrix(matrixOf(GL_PROJECTION_MATRIX), perspective(row.aspect), "perspective");
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        expectMatrix(matrixOf(GL_MODELVIEW_MATRIX), IDENTITY, "model-view");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The state between frames, whatever the toggles and the help panel did inside.
TEST_F(ViewerTest, FrameLeavesTheDocumentedState) {
    makeViewer();
    struct Row {
        const char* name;
        int key;  // pressed before the frame; 0 for none
    };
    for (Row row : {Row{"plain", 0}, Row{"lighting", KEY_L}, Row{"wire-frame", KEY_P},
                    Row{"normals", KEY_N}, Row{"help", KEY_H}}) {
        SCOPED_TRACE(row.name);
        if (row.key) keys[row.key] = 1;
        viewer->drawFrame();
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        expectVec4(floats4(glGetFloatv, GL_CURRENT_COLOR).v, {1, 1, 1, 1}, "colour");
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        expectMatrix(matrixOf(GL_MODELVIEW_MATRIX), IDENTITY, "model-view");
        expectMatrix(matrixOf(GL_PROJECTION_MATRIX), perspective(800.0f / 600.0f), "projection");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(viewer->lighting);
    EXPECT_TRUE(viewer->wireframe);
    EXPECT_TRUE(viewer->showNormals);
}

// The light is given under the view matrix alone, so in eye space it sits at the eye.
TEST_F(ViewerTest, LightSitsAtTheEyeWhereverTheCameraGoes) {
    makeViewer();
    viewer->camera->position = {3, -2, 7};
    viewer->camera->turn(0.4f, 0.2f);
    viewer->drawFrame();
    Vec4 position = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, position.v);
    expectVec4(position.v, {0, 0, 0, 1}, "light in eye space");
}

TEST_F(ViewerTest, CursorFieldsAreReadBeforeTheCameraRecentresAndFlippedBySettings) {
    Settings.height = 500;  // the flip uses the configured height, not the client area
    // The screen's pointer is shared with tests running beside this one.
    platform::useVirtualPointer(0, 0);
    makeViewer();
    platform::setCursorPos(123, 45);
    viewer->drawFrame();
    EXPECT_EQ(viewer->cursorPoint.x, 123);
    EXPECT_EQ(viewer->cursorPoint.y, 45);
    EXPECT_EQ(viewer->cursorX, 123);
    EXPECT_EQ(viewer->cursorY, 500 - 45 - 1);
    platform::Point now = {};
    platform::getCursorPos(now);
    EXPECT_EQ(now.x, 400);
    EXPECT_EQ(now.y, 250);
}

}  // namespace
