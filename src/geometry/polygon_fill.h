// Filled regions as triangles: outlines in a plane (a hatch's boundary paths, a concave
// outline) cut into triangles by GLU's tessellator with the odd winding rule, so that a path
// inside another is a hole, and one inside that an island again. GLU's tessellator draws
// nothing and needs no GL context.
//
// Contract: the loops lie in planes parallel to z = 0 (their x and y are what is filled; where
// edges cross, the new corner's z is the mean of the corners it comes from); a loop is closed
// by itself (its last point may repeat its first, or not). Points that are not finite, or further
// from the origin than GLU can take, make the call fail (false, nothing appended); so does the
// tessellator's own failure. Loops of fewer than three points add nothing.
#pragma once

#include <vector>

#include "geometry/point3.h"

bool fillLoops(const std::vector<std::vector<Point3>>& loops, std::vector<Quad>& triangles);
