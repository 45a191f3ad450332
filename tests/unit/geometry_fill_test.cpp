// Filled outlines: the triangles cover exactly the region the odd winding rule gives (holes
// and islands), whatever way each loop runs; hatch edge paths become one closed outline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/curve_steps.h"
#include "geometry/hatch_boundary.h"
#include "geometry/polygon_fill.h"
#include "geometry/polyline_path.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// The corners run counterclockwise from (lo, lo), without repeating the first at the end. Swapping
// the second and fourth reverses the direction and keeps the starting corner.
std::vector<Point3> square(double lo, double hi, bool clockwise, double z = 0) {
    std::vector<Point3> loop = {{lo, lo, z}, {hi, lo, z}, {hi, hi, z}, {lo, hi, z}};
    if (clockwise) std::swap(loop[1], loop[3]);
    return loop;
}

// Each triangle is a Quad whose first three corners count. Overlapping triangles are counted
// twice, so a sum that matches the region's area also speaks against overlaps.
double area(const std::vector<Quad>& triangles) {
    double sum = 0;
    for (const Quad& t : triangles) {
        const Point3 n = cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
        sum += length(n) / 2;
    }
    return sum;
}

bool inside(const std::vector<Quad>& triangles, double x, double y) {
    for (const Quad& t : triangles) {
        double s[3];
        for (int i = 0; i < 3; ++i) {
            const Point3 &a = t.corners[i], &b = t.corners[(i + 1) % 3];
            s[i] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        }
        if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) return true;
    }
    return false;
}

TEST(PolygonFill, HolesAndIslandsByTheOddRule) {
    struct Case {
        const char* name;
        std::vector<std::vector<Point3>> loops;
        double area;
        std::vector<std::pair<double, double>> filled, empty;
    } cases[] = {
        {"square", {square(0, 10, false)}, 100, {{5, 5}}, {{11, 5}}},
        {"square with a hole", {square(0, 10, false), square(2, 4, false)}, 96, {{1, 1}}, {{3, 3}}},
        {"hole running the other way", {square(0, 10, false), square(2, 4, true)}, 96, {{1, 1}}, {{3, 3}}},
        {"island in the hole", {square(0, 10, true), square(2, 4, false), square(2.5, 3.5, true)}, 97,
         {{1, 1}, {3, 3}}, {{2.2, 2.2}}},
        {"concave L", {{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}, {0, 0, 0}}}, 7,
         {{0.5, 3}, {3, 0.5}}, {{2, 2}}},
        {"loop too short", {{{0, 0, 0}, {1, 1, 0}}}, 0, {}, {}},
    };
    // The areas follow from the nesting: 100 - 4 = 96 with the hole, and 100 - 4 + 1 = 97 with the
    // island. The L is 4 + 3 = 7 and repeats its first point, which the squares do not. A loop of
    // two points is no failure; it just fills nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Quad> triangles;
        ASSERT_TRUE(fillLoops(c.loops, triangles));
        EXPECT_NEAR(area(triangles), c.area, 1e-9);
        for (auto [x, y] : c.filled) EXPECT_TRUE(inside(triangles, x, y)) << x << ", " << y;
        for (auto [x, y] : c.empty) EXPECT_FALSE(inside(triangles, x, y)) << x << ", " << y;
        // The unused fourth corner repeats the third, so that a triangle can pass as a Quad.
        for (const Quad& t : triangles) EXPECT_EQ(t.corners[2].x, t.corners[3].x);
    }
}

TEST(PolygonFill, KeepsThePlaneHeightAndRefusesWhatGluCannotTake) {
    std::vector<Quad> triangles;
    ASSERT_TRUE(fillLoops({square(0, 1, false, 7.5)}, triangles));
    ASSERT_EQ(triangles.size(), 2u);
    for (const Quad& t : triangles)
        for (const Point3& p : t.corners) EXPECT_EQ(p.z, 7.5);

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // 1e200 is finite, but beyond the 1e150 that GLU's tessellator accepts for a coordinate.
    for (double bad : {NaN, 1e200, -std::numeric_limits<double>::infinity()}) {
        triangles.clear();
        std::vector<Point3> loop = square(0, 1, false);
        loop[2].x = bad;
        EXPECT_FALSE(fillLoops({loop}, triangles));
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(PolygonFill, CrossingLoopGetsNewCorners) {
    // A bow tie: two triangles meeting where the edges cross, at (1, 1) between z 0 and z 2.
    std::vector<Quad> triangles;
    // The first edge passes (1, 1) at z 0 and the third at z 2, so the new corner belongs halfway,
    // at z 1. Both triangles have it, hence two crossings in the count.
    ASSERT_TRUE(fillLoops({{{0, 0, 0}, {2, 2, 0}, {2, 0, 2}, {0, 2, 2}}}, triangles));
    ASSERT_EQ(triangles.size(), 2u);
    int crossings = 0;
    for (const Quad& t : triangles)
        for (int i = 0; i < 3; ++i)
            if (length(t.corners[i] - Point3{1, 1, 1}) < 1e-12) ++crossings;
    EXPECT_EQ(crossings, 2);
}

BoundaryEdge line(Point3 a, Point3 b) {
    BoundaryEdge e;
    e.kind = BoundaryEdge::Kind::line;
    e.start = a;
    e.end = b;
    return e;
}

// The angles are in degrees, as the edges of a hatch give them.
BoundaryEdge arc(Point3 centre, double radius, double start, double end, bool ccw) {
    BoundaryEdge e;
    e.kind = BoundaryEdge::Kind::arc;
    e.centre = centre;
    e.radius = radius;
    e.startAngle = start;
    e.endAngle = end;
    e.counterclockwise = ccw;
    return e;
}

// A 2 x 2 square whose right side bulges out into a half circle through (3, 1): the same
// region whether the arc is stored counterclockwise or clockwise (angles mirrored, run from
// (2, 2) back down to (2, 0)).
TEST(HatchBoundary, EdgePathWithArcsEitherWay) {
    struct Case {
        const char* name;
        BoundaryEdge arcEdge;
    } cases[] = {{"counterclockwise", arc({2, 1, 0}, 1, -90, 90, true)},
                 {"clockwise", arc({2, 1, 0}, 1, 270, 90, false)}};
    // Mirrored, the clockwise arc's 270 becomes -270, which is the direction of 90 degrees and so
    // the point (2, 2); its end becomes -90, the point (2, 0).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoundaryEdge> edges = {line({0, 0, 0}, {2, 0, 0}), c.arcEdge, line({2, 2, 0}, {0, 2, 0}),
                                                 line({0, 2, 0}, {0, 0, 0})};
        const std::vector<Point3> outline = edgeOutline(edges, 4, 0);
        // The corners alone would make five points, so more than eight shows that the arc was
        // divided.
        ASSERT_GT(outline.size(), 8u);
        EXPECT_EQ(outline.front().x, outline.back().x);
        EXPECT_EQ(outline.front().y, outline.back().y);
        double furthest = 0;
        for (const Point3& p : outline) {
            EXPECT_EQ(p.z, 4);
            furthest = std::fmax(furthest, p.x);
        }
        // With equal steps a point falls on the middle of the half circle only when their number
        // is even; an odd number would stay short of 3 by a sagitta.
        EXPECT_NEAR(furthest, 3, 1e-12);
        std::vector<Quad> triangles;
        ASSERT_TRUE(fillLoops({outline}, triangles));
        // Short chords lose about four thirds of the relative deviation in area. On the half disc
        // of PI / 2 that is about 2.1 times CURVE_DEVIATION, within the PI times allowed.
        EXPECT_NEAR(area(triangles), 4 + PI / 2, PI * CURVE_DEVIATION);
        EXPECT_TRUE(inside(triangles, 2.8, 1));
        // This point is 1.13 from the arc's centre (2, 1), outside the radius of 1, though it is
        // within the outline's box.
        EXPECT_FALSE(inside(triangles, 2.8, 0.2));
    }
}

TEST(HatchBoundary, EllipseAndSplineEdges) {
    // Half an ellipse (half axes 2 and 1) closed by its diameter, and the same shape with a
    // clamped quadratic spline (its control triangle) for the curved side.
    BoundaryEdge half;
    half.kind = BoundaryEdge::Kind::ellipse;
    half.centre = {0, 0, 0};
    // The major axis is a vector from the centre, and the ratio gives the other half axis, 2 * 0.5
    // = 1. The whole ellipse has the area 2 PI, so the half has PI.
    half.majorAxis = {2, 0, 0};
    half.ratio = 0.5;
    half.startAngle = 0;
    half.endAngle = 180;
    std::vector<Quad> triangles;
    ASSERT_TRUE(fillLoops({edgeOutline({half, line({-2, 0, 0}, {2, 0, 0})}, 0, 0)}, triangles));
    EXPECT_NEAR(area(triangles), PI, PI * 2 * CURVE_DEVIATION);

    BoundaryEdge bow;
    bow.kind = BoundaryEdge::Kind::spline;
    // Degree, knots, control points, and no weights. The control triangle is 4 wide and 2 high, so
    // its area is 4 and the parabola below it encloses 8 / 3.
    bow.spline = {2, {0, 0, 0, 1, 1, 1}, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}}, {}};
    triangles.clear();
    ASSERT_TRUE(fillLoops({edgeOutline({line({-2, 0, 0}, {2, 0, 0}), bow}, 0, 0)}, triangles));
    EXPECT_NEAR(area(triangles), 8.0 / 3, 0.01);  // two thirds of the control triangle
}

TEST(PolylinePath, ClosedWithBulgesEndsWhereItStarts) {
    // A 2-unit slot: two straight sides, two half-circle ends.
    const std::vector<PolylineVertex> slot = {{{0, 0, 1}, 0}, {{4, 0, 1}, 1}, {{4, 2, 1}, 0}, {{0, 2, 1}, 1}};
    // A bulge belongs to the segment that leaves its vertex, so the last vertex's bulge shapes the
    // closing segment. The area is 4 x 2 for the middle and two half discs of radius 1, together 8
    // + PI.
    const std::vector<Point3> points = polylinePoints(slot, true, 0);
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().y, points.back().y);
    std::vector<Quad> triangles;
    ASSERT_TRUE(fillLoops({points}, triangles));
    EXPECT_NEAR(area(triangles), 8 + PI, PI * 2 * CURVE_DEVIATION);

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<PolylineVertex> broken = {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{NaN, 1, 0}, 0}, {{0, 1, 0}, 0}};
    EXPECT_EQ(polylinePoints(broken, true, 0).size(), 2u);  // up to the bad vertex, not closed
}

}  // namespace
