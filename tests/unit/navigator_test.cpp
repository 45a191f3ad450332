#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "camera/navigator.h"
#include "fake_platform.h"
#include "state/flags.h"
#include "state/keys.h"
#include "state/settings.h"

namespace {

// A ground floor (DXF z = 0) from x 0 to 20, y -5 to 5; a stair of 0.3 up from x 8 and a wall
// of 2 m from x 12; a wall across at x 18 that stands at 45 degrees to nothing (square on).
// World: (x, z, -y). One model unit is a metre unless a case says otherwise.
struct Building {
    FaceBvh faces;
    NavigationScene scene;

    explicit Building(float unit = 1) {
        auto quad = [&](float x0, float y0, float z0, float x1, float y1, float z1, bool upright) {
            float corners[4][3];
            if (upright) {  // a wall from (x0, y0) to (x1, y1), z0 to z1
                const float c[4][3] = {{x0, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y0, z1}};
                std::memcpy(corners, c, sizeof c);
            } else {  // a floor at z0 from (x0, y0) to (x1, y1)
                const float c[4][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};
                std::memcpy(corners, c, sizeof c);
            }
            for (auto& corner : corners)
                for (float& v : corner) v *= unit;
            faces.add(corners, 0, 0);
        };
        quad(0, -5, 0, 8, 5, 0, false);       // ground
        quad(8, -5, 0.3f, 12, 5, 0.3f, false);  // the stair's top
        quad(8, -5, 0, 8, 5, 0.3f, true);     // its riser
        quad(12, -5, 0.3f, 12, 5, 2.3f, true);  // a wall 2 m high
        quad(-40, -40, -10, 40, 40, -10, false);  // far below: what a fall lands on
        faces.build();
        scene.faces = &faces;
        scene.diagonal = 30 * unit;
        scene.unitsPerMetre = unit;
    }
};

Camera standing(float x, float eye, float unit = 1) {
    Camera camera;
    camera.position = {x * unit, eye * unit, 0};
    camera.direction = {1, 0, 0};  // along +x
    camera.up = {0, 1, 0};
    camera.right = {0, 0, 1};
    return camera;
}

struct NavigatorTest : ::testing::Test {
    void SetUp() override {
        fake::reset();
        Settings = StartupSettings{};
        std::memset(keys, 0, sizeof keys);
        focused = true;
    }
    void TearDown() override {
        std::memset(keys, 0, sizeof keys);
        focused = true;
    }
};

}  // namespace

// Walking: eye height over the floor, up a stair, stopped by a wall, off an edge, in any unit.
TEST_F(NavigatorTest, WalkingFollowsFloorsAndStairsAndStopsAtWalls) {
    for (const float unit : {1.0f, 1000.0f}) {
        SCOPED_TRACE(unit == 1 ? "metres" : "millimetres");
        Building building(unit);
        const float tolerance = 1e-4f * unit;
        float fall = 0;

        Camera camera = standing(2, 1.7f, unit);
        walkStep(camera, building.scene, {1.0f * unit, 0, 0}, 0.1f, fall);
        EXPECT_NEAR(camera.position.x, 3 * unit, tolerance) << "a free step is taken whole";
        EXPECT_NEAR(camera.position.y, 1.7f * unit, tolerance) << "at eye height over the ground";

        camera = standing(7.8f, 1.7f, unit);
        walkStep(camera, building.scene, {0.5f * unit, 0, 0}, 0.1f, fall);
        EXPECT_NEAR(camera.position.x, 8.3f * unit, tolerance) << "a stair of 0.3 m is no wall";
        EXPECT_NEAR(camera.position.y, 2.0f * unit, tolerance) << "and the eye is raised by it";

        camera = standing(11, 2.0f, unit);
        walkStep(camera, building.scene, {3.0f * unit, 0, 0}, 0.1f, fall);
        EXPECT_NEAR(camera.position.x, (12 - BODY_METRES) * unit, tolerance) << "stopped short of the wall";

        // Along the wall at a slant: the part into it is dropped, the rest is walked.
        camera = standing(11.5f, 2.0f, unit);
        walkStep(camera, building.scene, {1.0f * unit, 0, -1.0f * unit}, 0.1f, fall);
        EXPECT_NEAR(camera.position.x, (12 - BODY_METRES) * unit, tolerance);
        EXPECT_NEAR(camera.position.z, -1.0f * unit, tolerance) << "slid along the wall";

        // Off the building's edge: a fall with gravity's pace, onto the floor below.
        camera = standing(1, 1.7f, unit);
        camera.position.z = 5.2f * unit;  // just beyond the ground's edge at y = -5
        fall = 0;
        walkStep(camera, building.scene, {0, 0, 0}, 0.1f, fall);
        EXPECT_LT(camera.position.y, 1.7f * unit);
        EXPECT_GT(camera.position.y, 1.5f * unit) << "one tenth of a second falls about 0.1 m";
        for (int i = 0; i < 100; ++i) walkStep(camera, building.scene, {0, 0, 0}, 0.1f, fall);
        EXPECT_NEAR(camera.position.y, -8.3f * unit, tolerance) << "landed at eye height";
        EXPECT_EQ(fall, 0);
    }
}

TEST_F(NavigatorTest, WalkingPaceAndEyeHeightFollowTheUnits) {
    NavigationScene scene;
    scene.unitsPerMetre = 1000;
    EXPECT_FLOAT_EQ(Navigator::eyeHeight(scene), 1700);
    EXPECT_FLOAT_EQ(Navigator::walkSpeed(scene), 1400);

    // Walk mode, one second of the up arrow at 10 frames a second: 1.4 m, no more.
    Building building;
    Camera camera = standing(1, 5);
    Navigator navigator;
    navigator.setMode(NavigationMode::walk, camera, building.scene);
    EXPECT_NEAR(camera.position.y, 1.7f, 1e-5f) << "walking starts on the floor below";
    keys[VK_UP] = 1;
    for (int i = 0; i < 10; ++i) navigator.control(camera, 10, building.scene, 0);
    EXPECT_NEAR(camera.position.x, 2.4f, 1e-4f);
}

TEST_F(NavigatorTest, OrbitingKeepsTheDistanceToThePivotAndStopsShortOfTheVertical) {
    Camera camera = standing(0, 0);
    camera.position = {0, 0, 10};
    camera.direction = {0, 0, -1};
    camera.right = {1, 0, 0};
    const Vec3 pivot = {0, 0, 0};
    orbitAbout(camera, pivot, 0.5f, -0.3f);
    const float distance = std::sqrt(dot(camera.position, camera.position));
    EXPECT_NEAR(distance, 10, 1e-4f);
    // Still looking at the pivot, level (no roll).
    EXPECT_NEAR(dot(camera.direction, scaled(camera.position, -1 / distance)), 1, 1e-5f);
    EXPECT_NEAR(camera.right.y, 0, 1e-5f);
    EXPECT_GT(camera.position.y, 0) << "a pitch down raises the eye over the pivot";

    for (int i = 0; i < 20; ++i) orbitAbout(camera, pivot, 0, -0.3f);
    EXPECT_LT(std::fabs(camera.direction.y), 1.0f) << "never straight down: the view would flip";
    EXPECT_GT(camera.up.y, 0);
}

// Orbit mode through the controls: the pointer is free and shown, a drag turns about the face
// under the pointer, the right button pans, the wheel zooms toward the pointer.
TEST_F(NavigatorTest, OrbitDragsTurnAndPanAndTheWheelZooms) {
    Building building;
    Navigator navigator;
    Camera camera = standing(0, 0);
    camera.position = {4, 20, 0};  // above the ground, looking down
    camera.direction = {0, -1, 0};
    camera.up = {0, 0, -1};
    camera.right = {1, 0, 0};
    navigator.setMode(NavigationMode::orbit, camera, building.scene);
    fake::state().pointer = {400, 300};
    fake::state().pointerMoves.clear();  // the camera's own centring
    navigator.control(camera, 60, building.scene, 0);
    EXPECT_EQ(fake::state().cursorCount, 1) << "shown once";
    EXPECT_TRUE(fake::state().pointerMoves.empty()) << "the pointer is left where it is";

    // Drag 100 pixels right: a turn about the ground point under the pointer, (4, 0, 0).
    keys[VK_LBUTTON] = 1;
    navigator.control(camera, 60, building.scene, 0);
    fake::state().pointer = {500, 300};
    navigator.control(camera, 60, building.scene, 0);
    keys[VK_LBUTTON] = 0;
    navigator.control(camera, 60, building.scene, 0);
    const Vec3 offset = {camera.position.x - 4, camera.position.y, camera.position.z};
    EXPECT_NEAR(std::sqrt(dot(offset, offset)), 20, 1e-3f);

    // The right button: what is under the pointer follows it, the view's way kept.
    const Vec3 before = camera.position;
    const Vec3 direction = camera.direction;
    keys[VK_RBUTTON] = 1;
    navigator.control(camera, 60, building.scene, 0);
    fake::state().pointer = {400, 300};
    navigator.control(camera, 60, building.scene, 0);
    keys[VK_RBUTTON] = 0;
    EXPECT_NE(camera.position.x, before.x);
    EXPECT_EQ(camera.position.y, before.y) << "a pan moves across the view, not along it";
    EXPECT_FLOAT_EQ(camera.direction.y, direction.y);

    // Two notches towards the ground: 0.8 squared of the distance is left.
    const float height = camera.position.y;
    navigator.control(camera, 60, building.scene, 2);
    EXPECT_NEAR(camera.position.y, height * 0.64f, 1e-3f);
    navigator.control(camera, 60, building.scene, -2);
    EXPECT_NEAR(camera.position.y, height, 1e-3f) << "and back out";
}

// Fly mode lets the pointer go on Space and when the window loses the focus, and takes it back
// from the centre, so that where it was meanwhile turns nothing.
TEST_F(NavigatorTest, FlyingLetsThePointerGoAndTakesItBack) {
    Building building;
    Navigator navigator;
    Camera camera = standing(2, 1.7f);
    struct Step {
        const char* what;
        bool letGo;
        bool windowFocused;
        bool held;
    };
    const Step steps[] = {
        {"held", false, true, true},
        {"let go with Space", true, true, false},
        {"taken back", false, true, true},
        {"the window left", false, false, false},
        {"the window back", false, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        navigator.pointerLetGo = step.letGo;
        focused = step.windowFocused;
        const Vec3 direction = camera.direction;
        fake::state().pointer = {600, 300};  // far right of the centre
        fake::state().pointerMoves.clear();
        navigator.control(camera, 60, building.scene, 0);
        EXPECT_EQ(fake::state().cursorCount, step.held ? 0 : 1);
        EXPECT_EQ(fake::state().pointerMoves.empty(), !step.held);
        // Held, the pointer turns the view, but not in the frame it is taken back in.
        const bool turned = camera.direction.x != direction.x || camera.direction.z != direction.z;
        EXPECT_FALSE(!step.held && turned);
    }
    // Sideways and up: A, D along the camera's right, E and Q along the world's vertical.
    camera = standing(2, 1.7f);
    const Vec3 start = camera.position;
    keys[KEY_D] = 1;
    keys[KEY_E] = 1;
    camera.speed = 6;
    fake::state().pointer = {400, 300};
    navigator.control(camera, 2, building.scene, 0);
    EXPECT_FLOAT_EQ(camera.position.z, start.z + 3);
    EXPECT_FLOAT_EQ(camera.position.y, start.y + 3);
}

// In orbit mode the keys turn about the model's centre (until a drag picks a point) and move
// towards it, never onto it.
TEST_F(NavigatorTest, OrbitKeysTurnAboutTheCentreAndZoomTowardsIt) {
    Building building;
    building.scene.centre = {10, 0, 0};
    Navigator navigator;
    Camera camera = standing(0, 0);  // at the world origin looking along +x, 10 from the centre
    navigator.setMode(NavigationMode::orbit, camera, building.scene);
    auto away = [&] {
        const Vec3 d = {camera.position.x - 10, camera.position.y, camera.position.z};
        return std::sqrt(dot(d, d));
    };
    keys[VK_RIGHT] = 1;
    for (int i = 0; i < 10; ++i) navigator.control(camera, 10, building.scene, 0);  // one second
    keys[VK_RIGHT] = 0;
    EXPECT_NEAR(away(), 10, 1e-3f);
    const float turned = std::atan2(camera.position.z, 10 - camera.position.x);
    EXPECT_NEAR(std::fabs(turned), ORBIT_RADIANS_PER_SECOND, 1e-3f);
    EXPECT_NEAR(dot(camera.direction, scaled({10 - camera.position.x, -camera.position.y, -camera.position.z}, 0.1f)), 1, 1e-3f)
        << "still looking at the centre";
    keys[VK_UP] = 1;
    for (int i = 0; i < 100; ++i) navigator.control(camera, 10, building.scene, 0);
    keys[VK_UP] = 0;
    // Each frame a tenth of a second's share (0.06) of what is left: never onto the centre.
    EXPECT_NEAR(away(), 10 * std::pow(1 - ZOOM_PER_SECOND / 10, 100), 1e-3f);
}
