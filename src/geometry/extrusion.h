// Thickness (DXF code 39) as faces: a planar entity swept along its extrusion direction by its
// thickness. A line becomes a quad, a path a wall strip (a circle a tube), a face a closed
// prism.
//
// Contract: pure; `offset` is the sweep (thickness times the unit extrusion direction, in the
// same coordinates as the points). A zero or non-finite offset appends nothing; faces are
// appended for consecutive points that differ (a point repeated makes no face).
#pragma once

#include <vector>

#include "geometry/point3.h"

// A quad for each segment of the path: from, to, to + offset, from + offset.
void appendWall(std::vector<Quad>& faces, const std::vector<Point3>& path, const Point3& offset);
// The base face, the base moved by the offset, and a wall for each of its edges.
void appendPrism(std::vector<Quad>& faces, const Quad& base, const Point3& offset);
