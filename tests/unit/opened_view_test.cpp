// An opened model's Viewer over the platform double (the GL calls go nowhere here): the framed
// start, R, size changes, the wheel, the lines it shows and how long, and the scene untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera_expect.h"
#include "fake_platform.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "platform/platform.h"
#include "render/viewer.h"
#include "shell/gl_window.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

namespace {

// How far the eye is from the model's centre.
float away(const Viewer& v, const Vec3& eye) {
    const double d[3] = {eye.x - v.modelBox.centre[0], eye.y - v.modelBox.centre[1], eye.z - v.modelBox.centre[2]};
    return static_cast<float>(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
}

struct Quad {
    const char* layer;
    float x, y, z;  // the corner nearest the origin of a 2 x 2 square in the plane z
};

std::string modelOf(const std::vector<Quad>& quads) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (const Quad& q : quads) {
        text += std::string("0\n3DFACE\n8\n") + q.layer + "\n";
        const float xs[4] = {q.x, q.x + 2, q.x + 2, q.x};
        const float ys[4] = {q.y, q.y, q.y + 2, q.y + 2};
        for (int corner = 0; corner < 4; ++corner) {
            text += "1" + std::to_string(corner) + "\n" + std::to_string(xs[corner]) + "\n";
            text += "2" + std::to_string(corner) + "\n" + std::to_string(ys[corner]) + "\n";
            text += "3" + std::to_string(corner) + "\n" + std::to_string(q.z) + "\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

std::vector<std::string> shown(const Viewer& viewer) {
    std::vector<std::string> texts;
    for (const OverlayMessages::Line& line : viewer.messages.lines) texts.push_back(line.text);
    return texts;
}

class OpenedViewTest : public testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override { resetProgramState(); }

    // Opens house.dxf with these faces in a window of the double's client size.
    Viewer& open(const std::vector<Quad>& quads) {
        folder.write("house.dxf", modelOf(quads));
        Files.openedModel = "house.dxf";
        viewer.emplace();
        EXPECT_FALSE(sceneError);
        return *viewer;
    }
    // One frame after `seconds` on the clock.
    void frameAfter(double seconds) {
        fake::state().counter += static_cast<int64_t>(seconds * static_cast<double>(fake::state().frequency));
        viewer->drawFrame();
    }

    SceneFolder folder;
    std::optional<Viewer> viewer;
};

TEST_F(OpenedViewTest, StartsFramedLitAndSaysWhatItHolds) {
    // Survey-like coordinates: drawn moved so that the box's centre is the world's origin.
    Viewer& v = open({{"walls", 500000, 5000000, 10}, {"walls", 500002, 5000000, 12},
                      {"roof", 500000, 5000002, 14}});
    EXPECT_TRUE(v.framed);
    EXPECT_TRUE(v.lighting);
    EXPECT_DOUBLE_EQ(v.origin[0], 500002);
    EXPECT_DOUBLE_EQ(v.origin[1], 5000002);
    EXPECT_DOUBLE_EQ(v.origin[2], 12);
    for (double c : v.modelBox.centre) EXPECT_EQ(c, 0);
    EXPECT_DOUBLE_EQ(v.modelBox.half[0], 2);  // x 500000 to 500004
    EXPECT_DOUBLE_EQ(v.modelBox.half[1], 2);  // z 10 to 14, up
    EXPECT_DOUBLE_EQ(v.modelBox.half[2], 2);  // y 5000000 to 5000004

    const CameraPose want = framedPose(v.modelBox, 800.0 / 600.0);
    expectExactly(v.camera->position, want.position, "position");
    expectExactly(v.camera->direction, want.direction, "direction");
    EXPECT_TRUE(v.camera->atHome());
    EXPECT_FLOAT_EQ(v.camera->speed, static_cast<float>(2 * std::sqrt(12.0) / 5));
    EXPECT_EQ(shown(v), (std::vector<std::string>{"house.dxf - 3 faces, 2 layers - H: help"}));
}

TEST_F(OpenedViewTest, RReturnsToTheFramedViewAndASizeChangeFramesItAnew) {
    Viewer& v = open({{"0", 0, 0, 0}, {"0", 40, 0, 0}});
    const Vec3 start = v.camera->position;

    // A narrow window: the camera at home steps back to keep the width in view.
    v.resize(300, 600);
    EXPECT_TRUE(v.camera->atHome());
    EXPECT_GT(away(v, v.camera->position), away(v, start));
    const Vec3 narrow = v.camera->position;

    keys[VK_UP] = 1;
    frameAfter(0.5);
    keys[VK_UP] = 0;
    const Vec3 moved = v.camera->position;
    EXPECT_LT(away(v, moved), away(v, narrow));
    v.resize(800, 600);  // a camera the user moved stays
    expectExactly(v.camera->position, moved, "position");

    keys[KEY_R] = 1;
    frameAfter(0.01);
    expectVec(v.camera->position, start, "position after R");
}

TEST_F(OpenedViewTest, TheWheelScalesTheSpeedAndSaysSoInOneLine) {
    Viewer& v = open({{"0", 0, 0, 0}});
    const float start = v.camera->speed;
    const platform::WindowProc proc = windowProc;  // the way the window hands the wheel over
    proc(nullptr, platform::WM_MOUSEWHEEL, uintptr_t{240} << 16, 0);
    frameAfter(0.01);
    EXPECT_FLOAT_EQ(v.camera->speed, start * 1.5625f);
    proc(nullptr, platform::WM_MOUSEWHEEL, uintptr_t{static_cast<uint16_t>(-120)} << 16, 0);
    frameAfter(0.01);
    EXPECT_FLOAT_EQ(v.camera->speed, start * 1.25f);
    const std::vector<std::string> lines = shown(v);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("Speed: ", 0), 0u) << lines[1];
    EXPECT_EQ(wheelTurn, 0);
    frameAfter(2.5);
    EXPECT_EQ(shown(v).size(), 1u) << "the speed line goes after a moment";
}

TEST_F(OpenedViewTest, NotesFollowTheOpeningLineAndGoInTime) {
    // Twelve layers naming images that do not exist: seven notes, then a count of the rest.
    std::vector<Quad> quads;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("missing" + std::to_string(i) + "_bmp");
    for (int i = 0; i < 12; ++i) quads.push_back({names[i].c_str(), float(i), 0, 0});
    Viewer& v = open(quads);
    std::vector<std::string> lines = shown(v);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "house.dxf - 12 faces, 12 layers - H: help");
    EXPECT_EQ(lines[1], "layer missing0_bmp: image missing0.bmp not loaded (no such file)");
    EXPECT_EQ(lines[8], "... and 5 more notes");

    for (int i = 0; i < 17; ++i) frameAfter(0.5);  // 8.5 s
    lines = shown(v);
    ASSERT_EQ(lines.size(), 8u) << "the opening line went first";
    EXPECT_EQ(lines[0].rfind("layer missing0_bmp", 0), 0u);
    for (int i = 0; i < 4; ++i) frameAfter(0.5);  // 10.5 s
    EXPECT_TRUE(shown(v).empty());
}

// Read again in place (a reload): the camera stays, the new extent sets depth, speed and home.
TEST_F(OpenedViewTest, AModelReadAgainKeepsTheCameraAndTakesItsNewSize) {
    Viewer& v = open({{"0", 100, 100, 0}});
    handleWheelMessage(platform::WM_MOUSEWHEEL, uintptr_t{120} << 16);
    frameAfter(0.01);
    const Vec3 eye = v.camera->position;
    const float speed = v.camera->speed;

    folder.write("house.dxf", modelOf({{"0", 100, 100, 0}, {"0", 300, 100, 0}}));
    OpenRequest request;
    request.path = "house.dxf";
    v.show(new ShownModel(request));
    v.remeasureModel();
    expectExactly(v.camera->position, eye, "position");
    EXPECT_FLOAT_EQ(v.camera->speed, static_cast<float>(0.2 * std::hypot(202.0, 2.0) * 1.25))
        << "the wider model's pace, one notch up still";
    EXPECT_GT(v.camera->speed, speed);
    // The new box, in the world the camera already flies in: x 100 to 302 about the old centre 101.
    EXPECT_DOUBLE_EQ(v.modelBox.centre[0], 100);
    EXPECT_DOUBLE_EQ(v.modelBox.half[0], 101);
    const DepthRange range = depthRange(v.modelBox, eye, {1, 0, 0}, 800.0 / 600.0);
    EXPECT_GT(range.farPlane, 200) << "looking along the new part, its far end is not cut";
    keys[KEY_R] = 1;
    frameAfter(0.01);
    EXPECT_GT(away(v, v.camera->position), away(v, eye) * 1.5) << "R frames the wider model from further away";
}

TEST_F(OpenedViewTest, TextsAreCountedWithTheLayersTheyAreOn) {
    folder.write("house.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nNotes\n1\nA\n40\n1\n"
                              "0\nTEXT\n8\nNotes\n1\nB\n10\n5\n40\n1\n0\nENDSEC\n0\nEOF\n");
    Files.openedModel = "house.dxf";
    Viewer& v = viewer.emplace();
    ASSERT_FALSE(shown(v).empty());
    EXPECT_EQ(shown(v)[0], "house.dxf - 0 faces, 2 texts, 1 layer - H: help");
    EXPECT_GT(v.modelBox.half[0], 2) << "framed on the texts";
}

TEST_F(OpenedViewTest, AFileWithoutFacesSaysSoInASaneView) {
    Viewer& v = open({});
    EXPECT_EQ(shown(v), (std::vector<std::string>{"house.dxf - 0 faces, 0 layers - H: help",
                                                  "house.dxf: no 3D faces found"}));
    for (double h : v.modelBox.half) EXPECT_EQ(h, 1);
    const Vec3 p = v.camera->position;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.z, 1);
    frameAfter(0.01);
}

TEST_F(OpenedViewTest, TheSceneKeepsItsFixedStartAndIgnoresTheWheel) {
    viewer.emplace();
    ASSERT_FALSE(sceneError);
    EXPECT_FALSE(viewer->framed);
    EXPECT_FALSE(viewer->lighting);
    expectInitialView(*viewer->camera);
    handleWheelMessage(platform::WM_MOUSEWHEEL, uintptr_t{600} << 16);
    frameAfter(0.01);
    EXPECT_EQ(viewer->camera->speed, START_SPEED);
    EXPECT_TRUE(viewer->messages.lines.empty());
    EXPECT_EQ(wheelTurn, 0) << "what the wheel turned is dropped, not saved for later";
    viewer->resize(300, 600);
    expectInitialView(*viewer->camera);
}

}  // namespace

// The layer panel's keys: Tab opens it and frees the pointer; a number key hides and shows its
// row's layer; End shows the selected one alone, Home all; hidden layers are not picked.
TEST_F(OpenedViewTest, TheLayerPanelShowsAndHidesLayersByKey) {
    // Three layers stacked under the eye of the top view: picking sees the highest shown.
    Viewer& v = open({{"low", 0, 0, 0}, {"middle", 0, 0, 1}, {"high", 0, 0, 2}});
    auto press = [&](int key) {
        keys[key] = 1;
        frameAfter(0.01);
    };
    auto picked = [&]() {
        press(KEY_I);
        return v.pickedThisFrame ? v.lastPick.layer : std::string("nothing");
    };
    press(KEY_T);
    EXPECT_EQ(picked(), "high");
    press(VK_TAB);
    EXPECT_TRUE(v.layerPanelShown);
    EXPECT_TRUE(v.navigator.pointerFree());
    fake::state().pointer = {400, 300};
    press('3');  // the third row: "high"
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(picked(), "middle");
    press('2');
    EXPECT_EQ(picked(), "low");
    press(35);  // End: only the selected, "middle"
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{0, 1, 0}));
    press(36);  // Home: all
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{1, 1, 1}));
    press('9');  // no ninth layer: nothing changes
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{1, 1, 1}));
    // A click on the first row (text row 4 of the 600-unit overlay: window pixels 64 to 80)
    // hides its layer and does not move the camera.
    const Vec3 eye = v.camera->position;
    fake::state().pointer = {200, 72};
    press(VK_LBUTTON);
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{0, 1, 1}));
    frameAfter(0.01);  // no new press: nothing more
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{0, 1, 1}));
    expectExactly(v.camera->position, eye, "position");
    fake::state().pointer = {200, 40};  // the title row: no layer
    press(VK_LBUTTON);
    EXPECT_EQ(v.model->layerShown, (std::vector<uint8_t>{0, 1, 1}));
    press(VK_TAB);
    EXPECT_FALSE(v.layerPanelShown);
    EXPECT_FALSE(v.navigator.pointerFree());
}

// Y shows a model from a Y-up program upright: its y is the height; Z again as DXF has it.
TEST_F(OpenedViewTest, TheUpAxisKeySwitchesWhichAxisIsUp) {
    Viewer& v = open({{"0", 0, 0, 0}, {"0", 0, 8, 0}});  // x 0 to 2, y 0 to 10, z 0
    EXPECT_DOUBLE_EQ(v.modelBox.half[1], 0) << "Z up: flat";
    keys[KEY_Y] = 1;
    frameAfter(0.01);
    EXPECT_EQ(v.upAxis, UpAxis::y);
    EXPECT_DOUBLE_EQ(v.modelBox.half[1], 5) << "Y up: 10 high";
    EXPECT_TRUE(v.camera->atHome());
    keys[KEY_Y] = 1;
    frameAfter(0.01);
    EXPECT_EQ(v.upAxis, UpAxis::z);
    EXPECT_DOUBLE_EQ(v.modelBox.half[1], 0);
}
