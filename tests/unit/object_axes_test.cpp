#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dxf/object_axes.h"

namespace {

struct Axes {
    double x[3], y[3], z[3];
};

Axes axesOf(double dx, double dy, double dz) {
    const double extrusion[3] = {dx, dy, dz};
    Axes a;
    objectAxes(extrusion, a.x, a.y, a.z);
    return a;
}

void expectVector(const double* got, double x, double y, double z, const char* what) {
    EXPECT_NEAR(got[0], x, 1e-12) << what;
    EXPECT_NEAR(got[1], y, 1e-12) << what;
    EXPECT_NEAR(got[2], z, 1e-12) << what;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The arbitrary-axis rule's axes for the directions writers use, and +Z for a direction that is
// none (zero, not a number, infinite).
TEST(ObjectAxes, KnownDirectionsAndDirectionsThatAreNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double direction[3];
        double x[3], y[3], z[3];
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // any length
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // a mirrored entity
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{nan, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{inf, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction[0] << " " << c.direction[1] << " " << c.direction[2]);
        Axes a = axesOf(c.direction[0], c.direction[1], c.direction[2]);
        expectVector(a.x, c.x[0], c.x[1], c.x[2], "x");
        expectVector(a.y, c.y[0], c.y[1], c.y[2], "y");
        expectVector(a.z, c.z[0], c.z[1], c.z[2], "z");
    }
}

// Within 1/64 of the world's z axis the x axis comes from world y, beyond it from world z; on
// both sides the axes are unit length, at right angles and right-handed.
TEST(ObjectAxes, TheNearZLimitChoosesTheWorldAxis) {
    for (double lean : {0.015, 0.016}) {
        SCOPED_TRACE(lean);
        Axes a = axesOf(lean, 0, 1);
        const bool nearZ = lean < 1.0 / 64.0;
        if (nearZ)
            EXPECT_NEAR(a.x[1], 0.0, 1e-12) << "world y x N has no y";
        else
            EXPECT_NEAR(a.x[2], 0.0, 1e-12) << "world z x N has no z";
        for (const double* v : {a.x, a.y, a.z}) EXPECT_NEAR(dot(v, v), 1.0, 1e-12);
        EXPECT_NEAR(dot(a.x, a.y), 0.0, 1e-12);
        EXPECT_NEAR(dot(a.y, a.z), 0.0, 1e-12);
        const double cross[3] = {a.x[1] * a.y[2] - a.x[2] * a.y[1], a.x[2] * a.y[0] - a.x[0] * a.y[2],
                                 a.x[0] * a.y[1] - a.x[1] * a.y[0]};
        expectVector(cross, a.z[0], a.z[1], a.z[2], "x cross y is z");
    }
}

TEST(ObjectAxes, ObjectPointsTurnIntoWorldPoints) {
    Axes a = axesOf(0, 0, -1);
    const double point[3] = {2, 3, 4};
    double world[3];
    objectToWorld(a.x, a.y, a.z, point, world);
    expectVector(world, -2, 3, -4, "mirrored in x, the elevation below");
}

}  // namespace
