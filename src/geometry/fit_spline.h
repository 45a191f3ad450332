// A spline given by the points it passes through (DXF's fit points) as the cubic NURBS curve
// through them: parameters by chord length, knots by averaging, and the end tangents given, or
// where a file gives none, those of the parabola through the first (last) three points.
//
// Contract: points that repeat the one before are dropped; fewer than two points left, or a
// point that is not finite, gives false. Two points give the straight line between them. A zero
// or non-finite tangent counts as not given. At most MAX_FIT_POINTS points are taken.
#pragma once

#include <vector>

#include "geometry/nurbs_curve.h"
#include "geometry/point3.h"

constexpr size_t MAX_FIT_POINTS = 1 << 16;

bool interpolateSpline(const std::vector<Point3>& points, const Point3* startTangent,
                       const Point3* endTangent, NurbsCurve& curve);
