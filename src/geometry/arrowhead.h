// A closed filled arrowhead as CAD programs draw a leader's: a triangle a third as wide as it
// is long, its tip at the leader's first point, pointing away from the next, in the plane of
// `normal`.
//
// Contract: a pure function; false (no arrow) where the two points are one, the size is not
// positive, the leader runs along the normal, or a corner comes out not finite.
#pragma once

#include "geometry/point3.h"

bool arrowheadFace(const Point3& tip, const Point3& next, const Point3& normal, double size, Quad& face);
