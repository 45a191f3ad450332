// A spline as DXF stores it: a NURBS curve of a degree, control points, a knot vector and,
// for a rational one, a weight per control point; evaluated as the curve it is, clamped or not
// (an unclamped curve is drawn over its valid range, knots[degree] to knots[controls]).
//
// Contract: `usable` says whether a curve can be evaluated at all: degree 1 or more, more
// control points than the degree, knots of the right count, finite and never decreasing over a
// range that is not empty, weights (when given) one per control point, positive and finite.
// `repairedKnots` gives the knots a curve with a wrong knot count is drawn with (clamped and
// uniform, as writers that leave the knots out mean). The sampling functions append nothing
// for an unusable curve and never append more than MAX_SPLINE_POINTS points.
#pragma once

#include <vector>

#include "geometry/point3.h"

struct NurbsCurve {
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point3> controls;
    std::vector<double> weights;  // empty: every weight is 1
};

constexpr int MAX_SPLINE_DEGREE = 16;
constexpr int MAX_SPLINE_POINTS = 1 << 16;

bool usable(const NurbsCurve& curve);
// Clamped uniform knots for the curve's degree and control points; none for a degree the curves
// cannot have (below 1, above MAX_SPLINE_DEGREE) or too few points for it.
std::vector<double> clampedUniformKnots(int degree, size_t controls);

// The point at parameter t, which must lie in [knots[degree], knots[controls]].
Point3 evaluate(const NurbsCurve& curve, double t);

// Points along the curve from its first to its last, each chord straying at most maxDeviation
// from the curve at its middle; false (nothing appended) for an unusable curve.
bool appendSpline(std::vector<Point3>& out, const NurbsCurve& curve, double maxDeviation);
