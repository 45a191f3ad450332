/*
 * Evaluates NURBS curves and samples them into points. appendSpline walks the knot spans that are
 * not empty and cuts each into pieces, which Sampler halves until they are flat enough; each point
 * comes from evaluate, which finds its span through spanOf. Those two index knots, control points
 * and weights without checking them, so a curve must have passed `usable` before it reaches them.
 */
#include "geometry/nurbs_curve.h"

#include <algorithm>
#include <cmath>

namespace {

// Homogeneous control point: the point times its weight, and the weight.
struct Weighted {
    double x, y, z, w;
};

// Blending happens on these products, so the weights act linearly and evaluate divides by the
// blended weight just once, at the end.
Weighted weighted(const NurbsCurve& curve, size_t i) {
    const double w = curve.weights.empty() ? 1.0 : curve.weights[i];
    const Point3& p = curve.controls[i];
    return {p.x * w, p.y * w, p.z * w, w};
}

// The knot span holding t: the last k in [degree, controls - 1] with knots[k] <= t, so that
// the range's end falls in the last span that is not empty.
size_t spanOf(const NurbsCurve& curve, double t) {
    const size_t p = curve.degree, n = curve.controls.size();
    const auto first = curve.knots.begin() + p, last = curve.knots.begin() + n;
    // With degree 3, five control points and knots 0 0 0 0 0.5 1 1 1 1, only knots 3 and 4 are
    // searched: t = 0.5 and t = 1 both give span 4, t = 0 gives span 3.
    size_t k = std::upper_bound(first, last, t) - curve.knots.begin();
    k = k == p ? p : k - 1;
    while (k > p && curve.knots[k] == curve.knots[k + 1]) --k;
    return std::min(k, n - 1);
}

double distanceToChord(const Point3& p, const Point3& a, const Point3& b) {
    const Point3 ab = b - a, ap = p - a;
    const double ab2 = dot(ab, ab);
    // Both ends can coincide, as on a loop; the distance to that one point then still shows the
    // bend.
    if (!(ab2 > 0)) return length(ap);
    const double along = std::clamp(dot(ap, ab) / ab2, 0.0, 1.0);
    return length(ap - ab * along);
}

// Holds references to the curve and the output, so it must not outlive either. `limit` is a total
// size of `out`, not a number of points to add.
struct Sampler {
    const NurbsCurve& curve;
    double maxDeviation;
    std::vector<Point3>& out;
    size_t limit;

    // Halves [t0, t1] until the middle of each piece lies within the deviation of its chord.
    void refine(double t0, const Point3& a, double t1, const Point3& b, int depth) {
        const double tm = (t0 + t1) / 2;
        const Point3 m = evaluate(curve, tm);
        if (depth > 0 && out.size() < limit && distanceToChord(m, a, b) > maxDeviation) {
            // The left half goes first, which keeps the points in order along the curve.
            refine(t0, a, tm, m, depth - 1);
            refine(tm, m, t1, b, depth - 1);
            return;
        }
        // Only the end is appended: `a` is already in `out`, from the caller or the piece before.
        if (out.size() < limit) out.push_back(b);
    }
};

}  // namespace

bool usable(const NurbsCurve& curve) {
    const size_t n = curve.controls.size();
    if (curve.degree < 1 || curve.degree > MAX_SPLINE_DEGREE || n <= static_cast<size_t>(curve.degree)) return false;
    if (curve.knots.size() != n + curve.degree + 1) return false;
    for (size_t i = 0; i < curve.knots.size(); ++i) {
        if (!std::isfinite(curve.knots[i])) return false;
        if (i > 0 && curve.knots[i] < curve.knots[i - 1]) return false;
    }
    // Guarantees a span that is not empty within the valid range, which spanOf needs in order to
    // settle on one.
    if (!(curve.knots[curve.degree] < curve.knots[n])) return false;
    for (const Point3& p : curve.controls)
        if (!isFinite(p)) return false;
    if (!curve.weights.empty()) {
        if (curve.weights.size() != n) return false;
        for (double w : curve.weights)
            if (!(w > 0) || !std::isfinite(w)) return false;
    }
    return true;
}

std::vector<double> clampedUniformKnots(int degree, size_t controls) {
    std::vector<double> knots;
    if (degree < 1 || degree > MAX_SPLINE_DEGREE || controls <= static_cast<size_t>(degree)) return knots;
    const size_t inner = controls - degree;  // spans
    for (int i = 0; i <= degree; ++i) knots.push_back(0);
    // Five control points of degree 3 make two spans: the one inner knot is 0.5, and the total is
    // nine, as `usable` requires.
    for (size_t i = 1; i < inner; ++i) knots.push_back(static_cast<double>(i) / inner);
    for (int i = 0; i <= degree; ++i) knots.push_back(1);
    return knots;
}

Point3 evaluate(const NurbsCurve& curve, double t) {
    // de Boor's algorithm on the homogeneous points of the span.
    const int p = curve.degree;
    const size_t k = spanOf(curve, t);
    Weighted d[MAX_SPLINE_DEGREE + 1];
    for (int j = 0; j <= p; ++j) d[j] = weighted(curve, k - p + j);
    for (int r = 1; r <= p; ++r) {
        // Downwards, because d[j] needs d[j - 1] from the previous round, before it is
        // overwritten.
        for (int j = p; j >= r; --j) {
            const double left = curve.knots[k - p + j], right = curve.knots[k + 1 + j - r];
            // Repeated knots can leave no width to divide by; the blend then takes d[j - 1] alone.
            const double a = right > left ? (t - left) / (right - left) : 0.0;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    }
    return {d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w};
}

bool appendSpline(std::vector<Point3>& out, const NurbsCurve& curve, double maxDeviation) {
    if (!usable(curve)) return false;
    const size_t n = curve.controls.size();
    // Counted from the size on entry, so points already in `out` do not use up the allowance.
    const size_t limit = out.size() + MAX_SPLINE_POINTS;
    Sampler sampler{curve, maxDeviation, out, limit};
    double t0 = curve.knots[curve.degree];
    Point3 a = evaluate(curve, t0);
    out.push_back(a);
    // Each span starts as degree + 1 pieces, so that one middle point cannot hide a bend.
    for (size_t k = curve.degree; k < n; ++k) {
        const double end = curve.knots[k + 1];
        // A repeated knot makes an empty span; t0 and `a` carry over it unchanged.
        if (!(end > curve.knots[k])) continue;
        const int pieces = curve.degree + 1;
        const double start = curve.knots[k];
        for (int i = 1; i <= pieces; ++i) {
            // The last piece takes the knot itself, so rounding cannot shift where the next span
            // starts.
            const double t1 = i == pieces ? end : start + (end - start) * i / pieces;
            const Point3 b = evaluate(curve, t1);
            // Ten halvings allow at most 1024 chords a piece, which ends the recursion even for a
            // deviation of zero.
            sampler.refine(t0, a, t1, b, 10);
            t0 = t1;
            a = b;
        }
    }
    return true;
}
