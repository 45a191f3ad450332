#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera/camera.h"
#include "camera_expect.h"
#include "fake_platform.h"
#include "state/settings.h"

namespace {

struct CameraTest : ::testing::Test {
    void SetUp() override {
        fake::reset();
        Settings = StartupSettings{};
    }
    void TearDown() override { Settings = StartupSettings{}; }
};

TEST_F(CameraTest, ConstructionGivesTheInitialViewAndCentresThePointer) {
    const struct {
        int width, height, x, y;
    } cases[] = {{800, 600, 400, 300}, {801, 601, 400, 300}, {1280, 1024, 640, 512}};
    for (const auto& c : cases) {
        fake::reset();
        Settings.width = c.width;
        Settings.height = c.height;
        Camera camera;
        expectInitialView(camera);
        ASSERT_EQ(fake::state().pointerMoves.size(), 1u);
        EXPECT_EQ(fake::state().pointerMoves[0].x, c.x);
        EXPECT_EQ(fake::state().pointerMoves[0].y, c.y);
    }
}

TEST_F(CameraTest, ResetRestoresTheInitialViewFromAnyState) {
    Camera camera;
    camera.move(3, -2, 7);
    camera.turn(0.7f, 0.4f);
    camera.turn(-2, 9);  // straight up
    camera.reset();
    expectInitialView(camera);
}

struct TurnCase {
    const char* name;
    Vec3 direction, up, right;  // the starting view
    float yaw, pitch;
    Vec3 wantDirection;
    bool exact;  // direction stopped exactly at the vertical
    Vec3 wantUp, wantRight;
    bool checkUp, checkRight;
};

constexpr Vec3 AHEAD = {0, 0, -1};
constexpr Vec3 VERTICAL = {0, 1, 0};
constexpr Vec3 RIGHT = {1, 0, 0};
constexpr Vec3 UP_45 = {0, 0.707107f, -0.707107f};
constexpr Vec3 UP_45_UP = {0, 0.707107f, 0.707107f};
constexpr Vec3 DOWN_45 = {0, -0.707107f, -0.707107f};
constexpr Vec3 DOWN_45_UP = {0, 0.707107f, -0.707107f};

TEST_F(CameraTest, TurnRotatesTiltsAndStopsAtTheVertical) {
    const TurnCase cases[] = {
        {"still", AHEAD, VERTICAL, RIGHT, 0, 0, AHEAD, true, VERTICAL, RIGHT, true, true},
        {"yaw right", AHEAD, VERTICAL, RIGHT, 0.1f, 0, {0.099504f, 0, -0.995037f}, false,
         VERTICAL, {0.995037f, 0, 0.099504f}, true, true},
        {"yaw left", AHEAD, VERTICAL, RIGHT, -0.1f, 0, {-0.099504f, 0, -0.995037f}, false,
         VERTICAL, {0.995037f, 0, -0.099504f}, true, true},
        {"pitch up", AHEAD, VERTICAL, RIGHT, 0, 0.1f, {0, 0.099504f, -0.995037f}, false,
         {0, 0.995037f, 0.099504f}, RIGHT, true, true},
        {"horizontal start is never stopped", AHEAD, VERTICAL, RIGHT, 0, 5,
         {0, 0.980581f, -0.196116f}, false, {}, RIGHT, false, true},
        {"over the vertical from 45 up", UP_45, UP_45_UP, RIGHT, 0, 1.2f, {0, 1, 0}, true,
         {0, 0, 1}, RIGHT, true, true},
        {"short of the vertical from 45 up", UP_45, UP_45_UP, RIGHT, 0, 0.9f,
         {0, 0.998618f, -0.052559f}, false, {}, RIGHT, false, true},
        {"down through the horizontal", UP_45, UP_45_UP, RIGHT, 0, -5, {0, -0.5547f, -0.83205f},
         false, {}, RIGHT, false, true},
        {"under the vertical from 45 down", DOWN_45, DOWN_45_UP, RIGHT, 0, -1.2f, {0, -1, 0}, true,
         {0, 0, -1}, RIGHT, true, true},
        {"straight up stays up", VERTICAL, {0, 0, 1}, RIGHT, 0, 0.1f, {0, 1, 0}, true, {0, 0, 1},
         RIGHT, true, true},
        {"straight up tilts down", VERTICAL, {0, 0, 1}, RIGHT, 0, -0.1f,
         {0, 0.995037f, -0.099504f}, false, {}, RIGHT, false, true},
        {"straight up turns about itself", VERTICAL, {0, 0, 1}, RIGHT, 0.3f, 0, {0, 1, 0}, true,
         {-0.287348f, 0, 0.957826f}, {0.957826f, 0, 0.287348f}, true, true},
        {"straight down stays down", {0, -1, 0}, {0, 0, -1}, RIGHT, 0, -0.1f, {0, -1, 0}, true,
         {0, 0, -1}, RIGHT, true, true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.direction = c.direction;
        camera.up = c.up;
        camera.right = c.right;
        camera.turn(c.yaw, c.pitch);
        if (c.exact) {
            expectExactly(camera.direction, c.wantDirection, "direction");
        } else {
            expectVec(camera.direction, c.wantDirection, "direction");
        }
        if (c.checkUp) expectVec(camera.up, c.wantUp, "up");
        if (c.checkRight) expectVec(camera.right, c.wantRight, "right");
        EXPECT_EQ(camera.right.y, 0.0f);  // never rolls
        expectExactly(camera.position, {1, 0.5f, 0}, "position");
    }
}

TEST_F(CameraTest, UpStaysPerpendicularAndTheViewNeverFlipsOver) {
    // Many small tilts upwards end exactly at the vertical, with the picture still upright.
    Camera camera;
    for (int frame = 0; frame < 400; ++frame) camera.turn(0.01f, 0.02f);
    expectExactly(camera.direction, {0, 1, 0}, "direction");
    const Vec3& u = camera.up;
    const Vec3& d = camera.direction;
    EXPECT_NEAR(u.x * d.x + u.y * d.y + u.z * d.z, 0, 1e-6);
    EXPECT_NEAR(std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), 1, 1e-6);
    for (int frame = 0; frame < 400; ++frame) camera.turn(0, -0.02f);
    expectExactly(camera.direction, {0, -1, 0}, "direction");
}

TEST(Normalize, ScalesToUnitLengthAndZeroOrNaNGivesZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec3 in, out;
    } cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -2, 0}, {0, -1, 0}},
        {{nan, 1, 0}, {0, 0, 0}},
        {{1e-30f, 0, 0}, {0, 0, 0}},  // its square underflows: length 0, no division by zero
    };
    for (const auto& c : cases) {
        Vec3 v = c.in;
        normalize(v);
        expectVec(v, c.out, "normalized");
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    }
}

TEST_F(CameraTest, MoveTranslatesAlongTheCameraAxes) {
    const struct {
        float alongRight, alongUp, alongDirection;
        bool turned;
        Vec3 want;
    } cases[] = {
        {0, 0, 0.05f, false, {1, 0.5f, -0.05f}},
        {0, 0, -0.05f, false, {1, 0.5f, 0.05f}},
        {2, 1, 0, false, {3, 1.5f, 0}},
        // After yaw 0.1: along direction (0.099504, 0, -0.995037).
        {0, 0, 1, true, {1.099504f, 0.5f, -0.995037f}},
    };
    for (const auto& c : cases) {
        Camera camera;
        if (c.turned) camera.turn(0.1f, 0);
        camera.move(c.alongRight, c.alongUp, c.alongDirection);
        expectVec(camera.position, c.want, "position");
    }
}

TEST_F(CameraTest, LookAtIsEyeCentreAndUpInDoublePrecision) {
    Camera camera;
    LookAt view = camera.lookAt();
    const double want[3][3] = {{1, 0.5, 0}, {1, 0.5, -1}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.eye[i], want[0][i]) << i;
        EXPECT_EQ(view.centre[i], want[1][i]) << i;
        EXPECT_EQ(view.up[i], want[2][i]) << i;
    }

    camera.turn(0.1f, 0.1f);
    camera.move(0, 0, 0.3f);
    view = camera.lookAt();
    EXPECT_EQ(view.eye[2], static_cast<double>(camera.position.z));
    EXPECT_EQ(view.centre[0], static_cast<double>(camera.position.x + camera.direction.x));
    EXPECT_EQ(view.up[1], static_cast<double>(camera.up.y));
}

}  // namespace
