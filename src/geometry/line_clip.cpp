/*
 * Cuts a line or ray to a box by narrowing one interval of parameters axis by axis, then turning
 * its ends into points.
 */
#include "geometry/line_clip.h"

#include <cmath>

bool clipLineToBox(const Point3& base, const Point3& direction, bool bothWays, const Point3& low, const Point3& high,
                   Point3& from, Point3& to) {
    if (!isFinite(base) || !isFinite(direction) || !(length(direction) > 0)) return false;
    double first = bothWays ? -INFINITY : 0, last = INFINITY;
    // Slab by slab: the parameters where the line is between the box's two planes of an axis.
    for (int axis = 0; axis < 3; ++axis) {
        const double p = (&base.x)[axis], d = (&direction.x)[axis];
        const double lo = (&low.x)[axis], hi = (&high.x)[axis];
        if (!(lo <= hi)) return false;
        // A line parallel to these planes is either outside them for good or not limited by them;
        // dividing by d would tell neither.
        if (d == 0) {
            if (p < lo || p > hi) return false;
            continue;
        }
        double enter = (lo - p) / d, leave = (hi - p) / d;
        // A negative direction meets the high plane first: p = 5, d = -1 and a slab 0 to 2 give 5
        // and 3, swapped to 3 and 5.
        if (enter > leave) std::swap(enter, leave);
        first = std::fmax(first, enter);
        last = std::fmin(last, leave);
    }
    if (!(first <= last) || !std::isfinite(first) || !std::isfinite(last)) return false;
    from = base + direction * first;
    to = base + direction * last;
    return true;
}
