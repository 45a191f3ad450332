// An unbounded line (a ray from its base, or a line both ways) cut to a box, as viewers show
// construction lines: the piece inside the box.
//
// Contract: a pure function; false (nothing to draw) for a direction of zero length or not
// finite, a base that is not finite, an empty box, or a line that misses the box.
#pragma once

#include "geometry/point3.h"

bool clipLineToBox(const Point3& base, const Point3& direction, bool bothWays, const Point3& low, const Point3& high,
                   Point3& from, Point3& to);
