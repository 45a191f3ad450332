// Circles, arcs, ellipses and bulges as points: exact ends, every point on the curve, every
// chord within the deviation allowed, and the direction each DXF convention gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/arc_points.h"
#include "geometry/curve_steps.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180;

// A tolerance of 0 asks for exactly equal coordinates, and a NaN coordinate fails at any
// tolerance.
void expectNear(const Point3& actual, const Point3& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The largest distance from the middle of any chord's arc to the chord, for a circle.
double largestSagitta(const std::vector<Point3>& points, const Point3& centre, double radius) {
    // Takes the radius less the distance from the centre to the chord's middle, which is right
    // only while both ends lie on the circle. On a unit circle a quarter turn's chord has its
    // middle at (0.5, 0.5), 0.707 from the centre, so it gives 0.293. Fewer than two points give
    // 0.
    double largest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point3 middle = (points[i - 1] + points[i]) * 0.5;
        largest = std::fmax(largest, radius - length(middle - centre));
    }
    return largest;
}

TEST(CurveSteps, ChordsStayWithinTheFractionOfTheRadiusAndOfTheModel) {
    // A model size of 0 skips the check against the model. For radius 1000 in a model of 10 the
    // model sets the tighter bound, a hundredth of the radius's; for radius 1 in a model of 1000
    // the radius does.
    struct Case {
        double radius, modelSize;
    } cases[] = {{1, 0}, {1, 1000}, {1000, 10}, {1e-3, 1}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", model " << c.modelSize);
        const double tolerance = curveTolerance(c.radius, c.modelSize);
        EXPECT_LE(tolerance, CURVE_DEVIATION * c.radius * (1 + 1e-12));
        if (c.modelSize > 0) {
            EXPECT_LE(tolerance, CURVE_DEVIATION * c.modelSize * (1 + 1e-12));
        }
        std::vector<Point3> points;
        ASSERT_TRUE(appendArc(points, {{0, 0, 0}, {c.radius, 0, 0}, {0, c.radius, 0}, 0, 2 * PI}, tolerance, true));
        const int chords = static_cast<int>(points.size()) - 1;
        // At the cap the chords may be longer than the tolerance asks for, so the sagitta is
        // checked only below it.
        if (chords < MAX_SEGMENTS_PER_TURN) {
            EXPECT_LE(largestSagitta(points, {0, 0, 0}, c.radius), tolerance * (1 + 1e-9));
        }
        EXPECT_LE(chords, MAX_SEGMENTS_PER_TURN);
        expectNear(points.back(), {c.radius, 0, 0}, 1e-9 * c.radius);
    }
}

TEST(CurveSteps, AnyInputGivesABoundedCount) {
    const double NaN = std::numeric_limits<double>::quiet_NaN(), INF = std::numeric_limits<double>::infinity();
    EXPECT_EQ(arcSegments(NaN, PI, 0.1), 0);
    EXPECT_EQ(arcSegments(1, INF, 0.1), 0);
    // No number of chords meets a tolerance of 0 or NaN, so the cap decides; it is per whole turn,
    // and PI is half of one.
    EXPECT_EQ(arcSegments(1, PI, 0), MAX_SEGMENTS_PER_TURN / 2);
    EXPECT_EQ(arcSegments(1, PI, NaN), MAX_SEGMENTS_PER_TURN / 2);
    EXPECT_EQ(arcSegments(0, PI, 0.1), 1);
    EXPECT_EQ(arcSegments(1, -PI, 2), 2);  // a tolerance beyond the radius: quarter turns
    // The ratio of this radius to this tolerance is beyond the range of a double, and the count
    // must still stop at the cap.
    EXPECT_EQ(arcSegments(1e300, 2 * PI, 1e-300), MAX_SEGMENTS_PER_TURN);
}

TEST(ArcPoints, CounterclockwiseSweepFromStartToEnd) {
    struct Case {
        double start, end, sweep;  // degrees
    } cases[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, 340}, {90, 0, 270}, {30, 30, 360}, {0, 360, 360},
                 {-90, 90, 180}, {720, 45, 45}};
    // From 350 to 10 the difference is -340, and one turn more makes it 20. Equal ends mean a
    // whole turn rather than nothing, and 720 to 45 loses its surplus turns.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        EXPECT_NEAR(counterclockwiseSweep(c.start * DEG, c.end * DEG), c.sweep * DEG, 1e-12);
    }
}

TEST(ArcPoints, EllipseFromItsParameters) {
    // Half axes 2 along x and 1 along y; parameters, not angles: t = 90° is the minor axis' end.
    const EllipticArc arc = {{1, 1, 3}, {2, 0, 0}, {0, 1, 0}, 0, counterclockwiseSweep(0, PI / 2)};
    std::vector<Point3> points;
    ASSERT_TRUE(appendArc(points, arc, 1e-3, true));
    expectNear(points.front(), {3, 1, 3});
    expectNear(points.back(), {1, 2, 3});
    for (const Point3& p : points) {
        // The ellipse's own equation about the centre (1, 1), with half axes 2 and 1; the two
        // bounds after it keep the points in the quarter where x and y both grow away from the
        // centre.
        EXPECT_NEAR((p.x - 1) * (p.x - 1) / 4 + (p.y - 1) * (p.y - 1), 1, 1e-12);
        EXPECT_GE(p.x, 1 - 1e-12);
        EXPECT_GE(p.y, 1 - 1e-12);
    }
}

TEST(ArcPoints, NotFiniteAppendsNothing) {
    std::vector<Point3> points;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(appendArc(points, {{NaN, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1}, 0.01, true));
    EXPECT_FALSE(appendArc(points, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, NaN}, 0.01, true));
    EXPECT_FALSE(appendBulge(points, {0, 0, 0}, {NaN, 0, 0}, 1, 0));
    // The three calls share one vector, so a point left behind by any of them shows here.
    EXPECT_TRUE(points.empty());
}

// Bulges from (0, 0) to (2, 0): positive turns counterclockwise, which passes below the chord.
TEST(ArcPoints, BulgeSignAndSize) {
    // A bulge is the tangent of a quarter of the arc's angle: tan(PI / 8) is a quarter turn, 1 a
    // half circle, and the inverse of the first, tan(3 PI / 8), three quarters. A quarter turn
    // over a chord of 2 has the radius 1 / sin(45°), the square root of 2.
    const double quarter = std::tan(PI / 8);
    struct Case {
        double bulge;
        Point3 centre;
        double radius;
        Point3 farthest;  // the point of the arc furthest from the chord
    } cases[] = {
        {1, {1, 0, 0}, 1, {1, -1, 0}},
        {-1, {1, 0, 0}, 1, {1, 1, 0}},
        {quarter, {1, 1, 0}, std::sqrt(2.0), {1, 1 - std::sqrt(2.0), 0}},
        {-quarter, {1, -1, 0}, std::sqrt(2.0), {1, -1 + std::sqrt(2.0), 0}},
        {1 / quarter, {1, -1, 0}, std::sqrt(2.0), {1, -1 - std::sqrt(2.0), 0}},  // three quarters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bulge " << c.bulge);
        // The start is put in by hand because appendBulge adds only the points after it.
        std::vector<Point3> points = {{0, 0, 5}};
        ASSERT_TRUE(appendBulge(points, {0, 0, 5}, {2, 0, 5}, c.bulge, 0));
        ASSERT_GT(points.size(), 3u);
        expectNear(points.back(), {2, 0, 5}, 0);
        double farthest = 0;
        Point3 at;
        for (const Point3& p : points) {
            EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), c.radius, 1e-12);
            EXPECT_EQ(p.z, 5);
            // The chord lies on the x axis, so the size of y is the distance from it.
            if (std::fabs(p.y) > farthest) farthest = std::fabs(p.y), at = p;
        }
        // The arc's furthest point may fall in the middle of a chord, and then the nearest points
        // are short of it by that chord's sagitta.
        EXPECT_NEAR(at.y, c.farthest.y, c.radius * CURVE_DEVIATION);
        EXPECT_LE(largestSagitta(points, c.centre, c.radius), c.radius * CURVE_DEVIATION * (1 + 1e-9));
    }
}

TEST(ArcPoints, ZeroBulgeOrEqualEndsIsStraight) {
    std::vector<Point3> points;
    ASSERT_TRUE(appendBulge(points, {0, 0, 0}, {2, 0, 0}, 0, 0));
    // Equal ends leave no chord to work a radius out from, whatever the bulge; the end point is
    // still appended, so each of the two calls adds one point.
    ASSERT_TRUE(appendBulge(points, {2, 0, 0}, {2, 0, 0}, 1, 0));
    ASSERT_EQ(points.size(), 2u);
    expectNear(points[0], {2, 0, 0}, 0);
    expectNear(points[1], {2, 0, 0}, 0);
}

}  // namespace
