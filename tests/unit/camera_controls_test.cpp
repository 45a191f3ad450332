#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>

#include "camera/camera.h"
#include "camera_expect.h"
#include "fake_platform.h"
#include "state/keys.h"
#include "state/settings.h"

namespace {

constexpr float INFINITE_FPS = std::numeric_limits<float>::infinity();
constexpr Vec3 START = {1, 0.5f, 0};
constexpr Vec3 AHEAD = {0, 0, -1};

struct ControlCase {
    const char* name;
    float fps;
    std::initializer_list<int> held;
    platform::Point pointer;
    Vec3 wantPosition;
    Vec3 wantDirection;
};

struct CameraControls : ::testing::Test {
    void SetUp() override {
        fake::reset();
        Settings = StartupSettings{};
        std::memset(keys, 0, sizeof keys);
    }
    void TearDown() override {
        Settings = StartupSettings{};
        std::memset(keys, 0, sizeof keys);
    }

    // A new camera, the keys held and the pointer where the user left it; one frame.
    void frame(Camera& camera, const ControlCase& c) {
        std::memset(keys, 0, sizeof keys);
        for (int key : c.held) keys[key] = 1;
        fake::state().pointer = c.pointer;
        fake::state().pointerMoves.clear();
        camera.control(c.fps);
    }
};

TEST_F(CameraControls, KeysAndPointerMoveAndTurnTheCamera) {
    const ControlCase cases[] = {
        {"nothing held", 200, {}, {400, 300}, START, AHEAD},
        {"first frame forward", 200, {VK_UP}, {400, 300}, {1, 0.5f, -0.025f}, AHEAD},
        {"forward", 100, {VK_UP}, {400, 300}, {1, 0.5f, -0.05f}, AHEAD},
        {"forward slowly", 100, {VK_UP, VK_SHIFT}, {400, 300}, {1, 0.5f, -0.01f}, AHEAD},
        {"back", 100, {VK_DOWN}, {400, 300}, {1, 0.5f, 0.05f}, AHEAD},
        {"left button forward", 50, {VK_LBUTTON}, {400, 300}, {1, 0.5f, -0.1f}, AHEAD},
        {"right button back", 50, {VK_RBUTTON}, {400, 300}, {1, 0.5f, 0.1f}, AHEAD},
        {"forward and right button", 100, {VK_UP, VK_RBUTTON}, {400, 300}, START, AHEAD},
        {"forward and back", 100, {VK_UP, VK_DOWN}, {400, 300}, START, AHEAD},
        {"pointer right", 200, {}, {420, 300}, START, {0.099504f, 0, -0.995037f}},
        {"pointer left", 200, {}, {380, 300}, START, {-0.099504f, 0, -0.995037f}},
        {"pointer down", 200, {}, {400, 320}, START, {0, -0.099504f, -0.995037f}},
        {"pointer up", 200, {}, {400, 280}, START, {0, 0.099504f, -0.995037f}},
        {"right arrow", 10, {VK_RIGHT}, {400, 300}, START, {0.14834f, 0, -0.988936f}},
        {"right wins over left", 10, {VK_RIGHT, VK_LEFT}, {400, 300}, START,
         {0.14834f, 0, -0.988936f}},
        {"left arrow", 10, {VK_LEFT}, {400, 300}, START, {-0.14834f, 0, -0.988936f}},
        {"page up tilts down", 10, {VK_PRIOR}, {400, 300}, START, {0, -0.14834f, -0.988936f}},
        {"page down tilts up", 10, {VK_NEXT}, {400, 300}, START, {0, 0.14834f, -0.988936f}},
        {"page down wins over page up", 10, {VK_NEXT, VK_PRIOR}, {400, 300}, START,
         {0, 0.14834f, -0.988936f}},
        {"keys idle at infinite rate, pointer still turns", INFINITE_FPS,
         {VK_UP, VK_RIGHT, VK_NEXT, VK_LBUTTON}, {420, 300}, START, {0.099504f, 0, -0.995037f}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        Camera camera;
        frame(camera, c);
        expectVec(camera.position, c.wantPosition, "position");
        expectVec(camera.direction, c.wantDirection, "direction");
        EXPECT_EQ(camera.right.y, 0.0f);
        ASSERT_EQ(fake::state().pointerMoves.size(), 1u);
        EXPECT_EQ(fake::state().pointerMoves[0].x, 400);
        EXPECT_EQ(fake::state().pointerMoves[0].y, 300);
    }
}

TEST_F(CameraControls, AStillFrameLoadsTheInitialView) {
    Camera camera;
    frame(camera, {"still", 200, {}, {400, 300}, START, AHEAD});
    expectInitialView(camera);
    const LookAt view = camera.lookAt();
    const double eye[3] = {1, 0.5, 0}, centre[3] = {1, 0.5, -1}, up[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.eye[i], eye[i]);
        EXPECT_EQ(view.centre[i], centre[i]);
        EXPECT_EQ(view.up[i], up[i]);
    }
}

TEST_F(CameraControls, ResetComesBeforeTheMoveAndClearsOnlyItsEntry) {
    Camera camera;
    camera.turn(0.8f, 0.3f);
    camera.move(4, 2, -6);
    frame(camera, {"reset and forward", 100, {KEY_R, VK_UP}, {400, 300}, {}, {}});
    expectExactly(camera.direction, {0, 0, -1}, "direction");
    expectVec(camera.position, {1, 0.5f, -0.05f}, "position");
    EXPECT_EQ(keys[KEY_R], 0);
    EXPECT_EQ(keys[VK_UP], 1);
}

TEST_F(CameraControls, KeyTurnsAddToThePointer) {
    // 20 pixels right (0.1) plus the right arrow at 10 fps (0.15): arctan 0.25.
    Camera camera;
    frame(camera, {"both", 10, {VK_RIGHT}, {420, 300}, {}, {}});
    expectVec(camera.direction, {0.242536f, 0, -0.970143f}, "direction");
}

TEST_F(CameraControls, TheCentreIsTheIntegerHalfOfTheConfiguredSize) {
    Settings.width = 801;
    Settings.height = 601;
    Camera camera;
    frame(camera, {"odd size", 200, {}, {400, 300}, {}, {}});
    expectInitialView(camera);
    ASSERT_EQ(fake::state().pointerMoves.size(), 1u);
    EXPECT_EQ(fake::state().pointerMoves[0].x, 400);
    EXPECT_EQ(fake::state().pointerMoves[0].y, 300);
}

TEST_F(CameraControls, AnUnreadablePointerGivesNoTurnButIsStillCentred) {
    Camera camera;
    fake::state().pointerReadFails = true;
    frame(camera, {"unreadable", 200, {}, {420, 280}, {}, {}});
    expectInitialView(camera);
    ASSERT_EQ(fake::state().pointerMoves.size(), 1u);
    EXPECT_EQ(fake::state().pointerMoves[0].x, 400);
    EXPECT_EQ(fake::state().pointerMoves[0].y, 300);
}

TEST_F(CameraControls, FarAwayPointerValuesDoNotOverflow) {
    Camera camera;
    frame(camera, {"extreme", 200, {}, {std::numeric_limits<int>::min(), 300}, {}, {}});
    EXPECT_LT(camera.direction.x, 0.0f);  // a far-left pointer turns left
    EXPECT_NEAR(camera.direction.z, 0.0f, 1e-6);
}

// An opened model's pace: motion follows the camera's speed, turning keeps the scene's, and R
// returns to the model's home instead of the fixed start.
TEST_F(CameraControls, MotionFollowsTheSpeedTurningAndResetDoNot) {
    const CameraPose home = {{0, 40, 90}, {0, -0.6f, -0.8f}, {0, 0.8f, -0.6f}, {1, 0, 0}};
    const ControlCase cases[] = {
        {"forward", 50, {VK_UP}, {400, 300}, {0, 40 - 1.2f, 90 - 1.6f}, home.direction},
        {"forward slowly", 50, {VK_UP, VK_SHIFT}, {400, 300}, {0, 40 - 0.24f, 90 - 0.32f},
         home.direction},
        {"back with the button", 100, {VK_RBUTTON}, {400, 300}, {0, 40 + 0.6f, 90 + 0.8f},
         home.direction},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.home = home;
        camera.speed = 100;
        camera.reset();
        frame(camera, c);
        expectVec(camera.position, c.wantPosition, "position");
        expectVec(camera.direction, c.wantDirection, "direction");
    }

    Camera wandered;
    wandered.home = home;
    wandered.speed = 100;
    wandered.turn(0.5f, 0.2f);
    wandered.move(3, 1, 7);
    EXPECT_FALSE(wandered.atHome());
    frame(wandered, {"reset, then forward", 50, {KEY_R, VK_UP}, {400, 300}, {}, {}});
    expectVec(wandered.position, {0, 40 - 1.2f, 90 - 1.6f}, "position");
    expectExactly(wandered.direction, home.direction, "direction");
    expectExactly(wandered.up, home.up, "up");

    // The right arrow at 10 frames a second turns by arctan 0.15 whatever the speed.
    Camera fast;
    fast.speed = 12345;
    frame(fast, {"turn", 10, {VK_RIGHT}, {400, 300}, {}, {}});
    expectVec(fast.direction, {0.14834f, 0, -0.988936f}, "direction");
}

}  // namespace
