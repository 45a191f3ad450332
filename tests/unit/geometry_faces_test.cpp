// Widths and thickness as faces: bands as wide as the polyline says at each end, along
// straight and bulged segments, and walls and prisms swept by the thickness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curve_steps.h"
#include "geometry/extrusion.h"
#include "geometry/width_band.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double area(const std::vector<Quad>& faces) {
    double sum = 0;
    for (const Quad& q : faces) {
        const Point3 n = cross(q.corners[2] - q.corners[0], q.corners[3] - q.corners[1]);
        sum += length(n) / 2;
    }
    return sum;
}

TEST(WidthBand, BandsOfTheWidthsGiven) {
    struct Case {
        const char* name;
        std::vector<PolylineVertex> vertices;
        bool closed;
        double area;
        size_t faces;
    } cases[] = {
        {"constant", {{{0, 0, 0}, 0, 1, 1}, {{4, 0, 0}, 0, 1, 1}}, false, 4, 1},
        {"tapered", {{{0, 0, 0}, 0, 0, 2}, {{4, 0, 0}, 0, 0, 0}}, false, 4, 1},
        {"negative is its size", {{{0, 0, 0}, 0, -1, -1}, {{4, 0, 0}, 0, 0, 0}}, false, 4, 1},
        {"one segment of two", {{{0, 0, 0}, 0, 0, 0}, {{4, 0, 0}, 0, 2, 2}, {{4, 3, 0}, 0, 0, 0}}, false, 6, 1},
        {"closed, the last segment too", {{{0, 0, 0}, 0, 0, 0}, {{4, 0, 0}, 0, 0, 0}, {{4, 3, 0}, 0, 1, 1}}, true, 5, 1},
        // A half ring: radius 1 centre line, 0.5 wide: (1.25^2 - 0.75^2) pi / 2.
        {"half circle", {{{0, 0, 0}, 1, 0.5, 0.5}, {{2, 0, 0}, 0, 0, 0}}, false, 0.5 * PI, 0},
        {"none", {{{0, 0, 0}, 0, 0, 0}, {{2, 0, 0}, 0, 0, 0}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Quad> faces;
        const bool any = appendWidthBand(faces, c.vertices, c.closed, 0);
        EXPECT_EQ(any, c.area > 0);
        EXPECT_NEAR(area(faces), c.area, c.area * 2 * CURVE_DEVIATION);
        if (c.faces) {
            EXPECT_EQ(faces.size(), c.faces);
        }
    }
}

TEST(WidthBand, StraightBandCorners) {
    std::vector<Quad> faces;
    appendWidthBand(faces, {{{1, 1, 3}, 0, 2, 4}, {{1, 5, 3}, 0, 0, 0}}, false, 0);
    ASSERT_EQ(faces.size(), 1u);
    double xs[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = faces[0].corners[i].x;
        EXPECT_EQ(faces[0].corners[i].z, 3);
    }
    std::sort(xs, xs + 4);
    EXPECT_DOUBLE_EQ(xs[0], -1);  // 4 wide at the end
    EXPECT_DOUBLE_EQ(xs[1], 0);   // 2 wide at the start
    EXPECT_DOUBLE_EQ(xs[2], 2);
    EXPECT_DOUBLE_EQ(xs[3], 3);
}

// An L of width 2 turning at (4, 0): the outer corner at (5, -1), the inner at (3, 1); a hairpin
// turn is too sharp and stays cut square.
TEST(WidthBand, StraightBandsAreMitred) {
    std::vector<Quad> faces;
    appendWidthBand(faces, {{{0, 0, 0}, 0, 2, 2}, {{4, 0, 0}, 0, 2, 2}, {{4, 4, 0}, 0, 0, 0}}, false, 0);
    ASSERT_EQ(faces.size(), 2u);
    auto has = [](const Quad& q, double x, double y) {
        for (const Point3& p : q.corners)
            if (std::fabs(p.x - x) < 1e-12 && std::fabs(p.y - y) < 1e-12) return true;
        return false;
    };
    for (const Quad& q : faces) {
        EXPECT_TRUE(has(q, 5, -1));
        EXPECT_TRUE(has(q, 3, 1));
    }
    EXPECT_NEAR(area(faces), 4 * 2 + 4 * 2, 1e-9);  // the two 2 x 5 legs less their shared square

    faces.clear();
    appendWidthBand(faces, {{{0, 0, 0}, 0, 2, 2}, {{4, 0, 0}, 0, 2, 2}, {{0, 0.1, 0}, 0, 0, 0}}, false, 0);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_FALSE(has(faces[0], 5, -1));
    for (const Quad& q : faces)
        for (const Point3& p : q.corners) EXPECT_LT(p.x, 4.5);
}

TEST(Extrusion, WallsAndPrisms) {
    std::vector<Quad> faces;
    appendWall(faces, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 3, 0}}, {0, 0, 5});
    ASSERT_EQ(faces.size(), 2u);  // the repeated point makes no face
    EXPECT_NEAR(area(faces), 25, 1e-12);
    EXPECT_EQ(faces[1].corners[2].z, 5);
    EXPECT_EQ(faces[1].corners[2].y, 3);

    faces.clear();
    const Quad base = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    appendPrism(faces, base, {0, 0, -2});
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NEAR(area(faces), 2 + 4 * 2, 1e-12);
    EXPECT_EQ(faces[1].corners[0].z, -2);

    faces.clear();
    appendWall(faces, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0});
    appendPrism(faces, base, {NAN, 0, 0});
    EXPECT_TRUE(faces.empty());
}

}  // namespace
