/*
 * Turns a curve's size into an allowed deviation, and a deviation into a chord count capped in
 * proportion to the sweep.
 */
#include "geometry/curve_steps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TURN = 2 * 3.14159265358979323846;

}  // namespace

double curveTolerance(double radius, double modelSize) {
    double size = std::fabs(radius);
    if (std::isfinite(modelSize) && modelSize > 0) size = std::min(size, modelSize);
    return CURVE_DEVIATION * size;
}

int arcSegments(double radius, double sweep, double maxDeviation) {
    radius = std::fabs(radius);
    sweep = std::fabs(sweep);
    if (!std::isfinite(radius) || !std::isfinite(sweep)) return 0;
    const double turns = std::min(sweep / TURN, 1.0);
    const int most = std::max(1, static_cast<int>(std::ceil(turns * MAX_SEGMENTS_PER_TURN)));
    if (radius == 0 || sweep == 0) return 1;
    if (!(maxDeviation > 0)) return most;
    // From here on the cosine below would be zero or negative; chords of a quarter turn are used
    // instead.
    if (maxDeviation >= radius) return std::max(1, static_cast<int>(std::ceil(sweep / (TURN / 4))));
    const double widest = 2 * std::acos(1 - maxDeviation / radius);
    const double needed = std::ceil(sweep / widest);
    // Compared as a double before the cast: a tiny deviation can make `widest` 0 and `needed`
    // infinite, which no int holds.
    return needed >= most ? most : std::max(1, static_cast<int>(needed));
}
