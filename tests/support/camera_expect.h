// Comparing camera vectors in tests.
#pragma once

#include <gtest/gtest.h>

#include "camera/camera.h"

constexpr double CAMERA_TOLERANCE = 1e-6;

inline void expectVec(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, CAMERA_TOLERANCE) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, CAMERA_TOLERANCE) << what << ".y";
    EXPECT_NEAR(actual.z, expected.z, CAMERA_TOLERANCE) << what << ".z";
}

inline void expectExactly(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what << ".x";
    EXPECT_EQ(actual.y, expected.y) << what << ".y";
    EXPECT_EQ(actual.z, expected.z) << what << ".z";
}

inline void expectInitialView(const Camera& camera) {
    expectExactly(camera.position, {1, 0.5f, 0}, "position");
    expectExactly(camera.direction, {0, 0, -1}, "direction");
    expectExactly(camera.up, {0, 1, 0}, "up");
    expectExactly(camera.right, {1, 0, 0}, "right");
}
