// Splines as the NURBS curves they are: clamped ends on the end control points, an unclamped
// curve over its valid range only, a rational curve exact where a polynomial cannot be (the
// circle), and fit points passed through with the end tangents given.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/fit_spline.h"
#include "geometry/nurbs_curve.h"

namespace {

void expectNear(const Point3& actual, const Point3& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Projects the point on the line and clamps t to the segment: for (3, 1) and the segment from (0,
// 0) to (2, 0), t is 1.5, becomes 1, and the distance is taken from (2, 0). Equal ends make t NaN,
// which fmin turns into 1, so the result is the distance to that one point.
double distanceToSegment(const Point3& p, const Point3& a, const Point3& b) {
    const Point3 ab = b - a;
    double t = dot(p - a, ab) / dot(ab, ab);
    t = std::fmax(0, std::fmin(1, t));
    return length(p - (a + ab * t));
}

TEST(NurbsCurve, ExactPoints) {
    const double h = std::sqrt(0.5);
    struct Case {
        const char* name;
        NurbsCurve curve;
        double t;
        Point3 expected;
    } cases[] = {
        {"clamped cubic, start", {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {}}, 0, {0, 0, 0}},
        {"clamped cubic, middle", {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {}}, 0.5, {2, 1.5, 0.125}},
        {"clamped cubic, end", {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {}}, 1, {4, 0, 1}},
        // Uniform and unclamped: the range is [3, 4], where it starts at (P0 + 4 P1 + P2) / 6.
        {"unclamped cubic, start", {3, {0, 1, 2, 3, 4, 5, 6, 7}, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}}, {}}, 3, {5, 1, 0}},
        {"unclamped cubic, end", {3, {0, 1, 2, 3, 4, 5, 6, 7}, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}}, {}}, 4, {5, 5, 0}},
        {"rational quarter circle", {2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, h, 1}}, 0.5, {h, h, 0}},
        {"degree 1, second span", {1, {0, 0, 1, 3, 3}, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, {}}, 2, {1, 1, 0}},
    };
    // The clamped cubic's middle is (P0 + 3 P1 + 3 P2 + P3) / 8 = (2, 1.5, 0.125). The quarter
    // circle's middle is (0.25 + 0.5 h) / (0.5 + 0.5 h) = h in x and y; without the weights it
    // would be 0.75, off the circle. In the degree 1 curve t = 2 is halfway through the span from
    // 1 to 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before evaluating, so that a curve refused by mistake ends the test here instead
        // of giving a misleading point.
        ASSERT_TRUE(usable(c.curve));
        expectNear(evaluate(c.curve, c.t), c.expected);
    }
}

TEST(NurbsCurve, RationalCircleSampledWithinTheDeviation) {
    // A whole circle of radius 10 as the usual nine-point rational quadratic.
    const double h = std::sqrt(0.5);
    const NurbsCurve circle = {2,
                               {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
                               {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-10, 10, 0}, {-10, 0, 0},
                                {-10, -10, 0}, {0, -10, 0}, {10, -10, 0}, {10, 0, 0}},
                               {1, h, 1, h, 1, h, 1, h, 1}};
    std::vector<Point3> points;
    ASSERT_TRUE(appendSpline(points, circle, 0.01));
    expectNear(points.front(), {10, 0, 0});
    expectNear(points.back(), {10, 0, 0});
    for (size_t i = 0; i < points.size(); ++i) {
        // The weights put the curve itself on the circle, so the sampled points are held to
        // rounding error and not to the deviation, which applies to the chords between them.
        EXPECT_NEAR(length(points[i]), 10, 1e-9);
        if (i > 0) {
            // The chord's sagitta, with one percent allowed above the deviation asked for.
            EXPECT_LE(10 - length((points[i - 1] + points[i]) * 0.5), 0.01 * 1.01);
        }
    }
}

TEST(NurbsCurve, UnusableCurvesAppendNothing) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Point3> four = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    struct Case {
        const char* name;
        NurbsCurve curve;
    } cases[] = {
        {"too few knots", {3, {0, 0, 0, 0, 1, 1, 1}, four, {}}},
        {"knots going back", {3, {0, 0, 0, 0, 1, 1, 0.5, 1}, four, {}}},
        {"empty range", {3, {0, 0, 0, 0, 0, 0, 0, 0}, four, {}}},
        {"NaN knot", {3, {0, 0, 0, 0, NaN, 1, 1, 1}, four, {}}},
        {"degree 0", {0, {0, 1, 2, 3, 4}, four, {}}},
        {"degree above the points", {4, {0, 0, 0, 0, 0, 1, 1, 1, 1}, four, {}}},
        {"zero weight", {3, {0, 0, 0, 0, 1, 1, 1, 1}, four, {1, 0, 1, 1}}},
        {"weights short", {3, {0, 0, 0, 0, 1, 1, 1, 1}, four, {1, 1}}},
        {"NaN point", {3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {NaN, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}}},
    };
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, and the curve's range runs from
    // the fourth knot to the fifth, which is empty when both are 0. Degree 4 would need a fifth
    // control point. Weights are either left out altogether or given for each point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point3> points;
        EXPECT_FALSE(usable(c.curve));
        // Sampling has to refuse the same curves by itself and leave the caller's points as they
        // were.
        EXPECT_FALSE(appendSpline(points, c.curve, 0.01));
        EXPECT_TRUE(points.empty());
    }
}

TEST(NurbsCurve, ClampedUniformKnotsMakeAUsableCurve) {
    NurbsCurve curve = {3, clampedUniformKnots(3, 6), {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}}, {}};
    ASSERT_TRUE(usable(curve));
    // Six points of degree 3 take ten knots: four at each end to clamp the curve, and 6 - 3 - 1 =
    // 2 between them, at equal steps.
    EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 0, 1 / 3.0, 2 / 3.0, 1, 1, 1, 1}));
    // The last parameter closes the final span, so it must give the last control point and not
    // fall outside the curve.
    expectNear(evaluate(curve, 1), {5, 1, 0});
    // A cubic needs at least four control points.
    EXPECT_TRUE(clampedUniformKnots(3, 3).empty());
    EXPECT_TRUE(clampedUniformKnots(2000000000, 2000000001).empty());  // no knots made for a degree out of range
}

TEST(FitSpline, PassesThroughEveryPointWithTheTangentsGiven) {
    const std::vector<Point3> points = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {6, 1, 1}, {7, -2, 0}};
    const Point3 startTangent = {0, 1, 0}, endTangent = {1, 0, 0};
    struct Case {
        const char* name;
        // A null pointer means that no tangent is given at that end.
        const Point3 *start, *end;
    } cases[] = {{"both tangents", &startTangent, &endTangent}, {"no tangents", nullptr, nullptr},
                 {"start only", &startTangent, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NurbsCurve curve;
        ASSERT_TRUE(interpolateSpline(points, c.start, c.end, curve));
        std::vector<Point3> drawn;
        ASSERT_TRUE(appendSpline(drawn, curve, 1e-4));
        expectNear(drawn.front(), points.front());
        expectNear(drawn.back(), points.back());
        for (const Point3& p : points) {
            // Starting at infinity makes the check fail if the curve was drawn with fewer than two
            // points.
            double nearest = INFINITY;
            for (size_t i = 1; i < drawn.size(); ++i) nearest = std::fmin(nearest, distanceToSegment(p, drawn[i - 1], drawn[i]));
            // This is a hundred times tighter than the 1e-4 the chords may deviate, so in effect
            // the sampling must put a point at, or very close to, each fit point.
            EXPECT_LT(nearest, 1e-6);
        }
        if (c.start) {
            // The first control points lie along the start tangent.
            const Point3 d = curve.controls[1] - curve.controls[0];
            // A clamped curve leaves its first control point towards the second. The test holds
            // that leg to the direction of (0, 1, 0), not to a length.
            EXPECT_NEAR(d.x, 0, 1e-12);
            EXPECT_GT(d.y, 0);
        }
        if (c.end) {
            // Taken from the last but one control point to the last, so the end tangent points the
            // way the curve runs, onwards and out of it.
            const Point3 d = curve.controls.back() - curve.controls[curve.controls.size() - 2];
            EXPECT_NEAR(d.y, 0, 1e-12);
            EXPECT_GT(d.x, 0);
        }
    }
}

TEST(FitSpline, FewOrBadPoints) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    NurbsCurve curve;
    EXPECT_FALSE(interpolateSpline({{1, 1, 1}}, nullptr, nullptr, curve));
    // Equal neighbours count as one point, which leaves too few for a curve.
    EXPECT_FALSE(interpolateSpline({{1, 1, 1}, {1, 1, 1}}, nullptr, nullptr, curve));
    EXPECT_FALSE(interpolateSpline({{0, 0, 0}, {NaN, 1, 1}, {2, 2, 2}}, nullptr, nullptr, curve));
    ASSERT_TRUE(interpolateSpline({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, nullptr, nullptr, curve));
    // With the repeated point dropped two are left, and without tangents they give a straight line
    // over the parameters 0 to 1, whose middle is (1, 0, 0).
    EXPECT_EQ(curve.degree, 1);
    expectNear(evaluate(curve, 0.5), {1, 0, 0});
}

}  // namespace
