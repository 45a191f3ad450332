#include "geometry/fit_spline.h"

#include <cmath>

namespace {

constexpr int DEGREE = 3;

// The non-zero cubic basis functions at t in the span k: N[k-3..k].
void basisFunctions(const std::vector<double>& knots, size_t k, double t, double N[DEGREE + 1]) {
    double left[DEGREE + 1], right[DEGREE + 1];
    N[0] = 1;
    for (int j = 1; j <= DEGREE; ++j) {
        left[j] = t - knots[k + 1 - j];
        right[j] = knots[k + j] - t;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            const double denominator = right[r + 1] + left[j - r];
            const double temp = denominator != 0 ? N[r] / denominator : 0;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

bool usableTangent(const Point3* tangent) {
    return tangent && isFinite(*tangent) && length(*tangent) > 0;
}

// The tangent at an end of the parabola through p0, p1, p2 at parameters 0, u1, u2, as a unit
// direction (Bessel's end condition).
Point3 besselTangent(const Point3& p0, const Point3& p1, const Point3& p2, double u1, double u2) {
    const Point3 d1 = (p1 - p0) * (1 / u1), d2 = (p2 - p1) * (1 / (u2 - u1));
    const double a = (u2 - u1) / u2;
    Point3 d = d1 * (1 + a) - d2 * a;
    if (!(length(d) > 0)) d = p1 - p0;
    return d * (1 / length(d));
}

// Solves the banded system rows * x = rhs in place by elimination without pivoting (collocation
// matrices of B-splines need none). Row i holds its non-zero entries from column first[i].
struct BandedRow {
    size_t first;
    double entry[DEGREE + 1];
};

bool solveBanded(std::vector<BandedRow>& rows, std::vector<Point3>& rhs) {
    const size_t n = rows.size();
    auto at = [&](size_t r, size_t c) -> double& { return rows[r].entry[c - rows[r].first]; };
    auto inRow = [&](size_t r, size_t c) { return c >= rows[r].first && c <= rows[r].first + DEGREE; };
    for (size_t i = 0; i < n; ++i) {
        const double pivot = inRow(i, i) ? at(i, i) : 0;
        if (!(std::fabs(pivot) > 1e-300)) return false;
        for (size_t r = i + 1; r < n && rows[r].first <= i; ++r) {
            if (!inRow(r, i)) continue;
            const double factor = at(r, i) / pivot;
            for (size_t c = i; c <= rows[i].first + DEGREE && c < n; ++c)
                if (inRow(r, c) && inRow(i, c)) at(r, c) -= factor * at(i, c);
            rhs[r] = rhs[r] - rhs[i] * factor;
        }
    }
    for (size_t i = n; i-- > 0;) {
        Point3 sum = rhs[i];
        for (size_t c = i + 1; c <= rows[i].first + DEGREE && c < n; ++c)
            if (inRow(i, c)) sum = sum - rhs[c] * at(i, c);
        rhs[i] = sum * (1 / at(i, i));
    }
    return true;
}

}  // namespace

bool interpolateSpline(const std::vector<Point3>& given, const Point3* startTangent,
                       const Point3* endTangent, NurbsCurve& curve) {
    std::vector<Point3> q;
    for (const Point3& p : given) {
        if (!isFinite(p)) return false;
        if (q.size() >= MAX_FIT_POINTS) break;
        if (q.empty() || length(p - q.back()) > 0) q.push_back(p);
    }
    if (q.size() < 2) return false;
    curve = NurbsCurve{};
    if (q.size() == 2) {
        curve.degree = 1;
        curve.controls = q;
        curve.knots = {0, 0, 1, 1};
        return true;
    }
    // Chord-length parameters u[0] = 0 .. u[m] = 1.
    const size_t m = q.size() - 1;
    std::vector<double> u(m + 1, 0);
    double total = 0;
    for (size_t i = 1; i <= m; ++i) u[i] = total += length(q[i] - q[i - 1]);
    if (!(total > 0) || !std::isfinite(total)) return false;
    for (double& value : u) value /= total;
    u[m] = 1;

    // The end derivatives with respect to the [0, 1] parameter have the size of the whole chord.
    const Point3 d0 = usableTangent(startTangent) ? *startTangent * (1 / length(*startTangent))
                                                  : besselTangent(q[0], q[1], q[2], u[1], u[2]);
    const Point3 dm = usableTangent(endTangent)
                          ? *endTangent * (1 / length(*endTangent))
                          : besselTangent(q[m], q[m - 1], q[m - 2], 1 - u[m - 1], 1 - u[m - 2]) * -1.0;

    // Knots 0 0 0 0 u1 .. u(m-1) 1 1 1 1: m + 3 control points, the two inner end ones fixed
    // by the tangents, the others by the inner points.
    curve.degree = DEGREE;
    curve.knots.assign(DEGREE + 1, 0.0);
    for (size_t i = 1; i < m; ++i) curve.knots.push_back(u[i]);
    curve.knots.insert(curve.knots.end(), DEGREE + 1, 1.0);
    const size_t count = m + 3;
    std::vector<Point3> p(count);
    p[0] = q[0];
    p[1] = q[0] + d0 * (total * u[1] / DEGREE);
    p[count - 1] = q[m];
    p[count - 2] = q[m] - dm * (total * (1 - u[m - 1]) / DEGREE);

    // Unknowns p[2] .. p[count - 3]: one equation for each inner point q[1] .. q[m - 1].
    const size_t unknowns = m - 1;
    std::vector<BandedRow> rows(unknowns);
    std::vector<Point3> rhs(unknowns);
    for (size_t i = 0; i < unknowns; ++i) {
        const size_t k = i + 4;  // u[i + 1] lies in the span [knots[k], knots[k + 1])
        double N[DEGREE + 1];
        basisFunctions(curve.knots, k, u[i + 1], N);
        Point3 right = q[i + 1];
        BandedRow row = {0, {0, 0, 0, 0}};
        // N[j] belongs to control point k - 3 + j, unknown number k - 5 + j.
        const long firstUnknown = static_cast<long>(k) - 5;
        row.first = firstUnknown < 0 ? 0 : static_cast<size_t>(firstUnknown);
        for (int j = 0; j <= DEGREE; ++j) {
            const size_t control = k - 3 + j;
            if (control < 2 || control > count - 3) {
                right = right - p[control] * N[j];
            } else {
                row.entry[control - 2 - row.first] = N[j];
            }
        }
        rows[i] = row;
        rhs[i] = right;
    }
    if (!solveBanded(rows, rhs)) return false;
    for (size_t i = 0; i < unknowns; ++i) p[i + 2] = rhs[i];
    curve.controls = std::move(p);
    return usable(curve);
}
