// A 2D polyline's widths as a flat band of faces: each segment with a start or end width is a
// strip that widens linearly from one to the other, across its straight line or along its arc.
// Straight bands that meet are mitred (their edges run on to where they cross) unless the turn
// is so sharp that the corner would lie more than four widths from the vertex. Segments of zero
// width are left to be drawn as lines.
//
// Contract: pure; faces are appended in the polyline's plane (its object coordinates, z the
// elevation); widths are taken as their size (a negative one is its magnitude), a vertex or
// width that is not finite makes no face for its segments. Returns whether any segment had a
// width (so that the caller draws only the others as lines).
#pragma once

#include <vector>

#include "geometry/point3.h"
#include "geometry/polyline_path.h"

bool appendWidthBand(std::vector<Quad>& faces, const std::vector<PolylineVertex>& vertices, bool closed,
                     double modelSize);
// Whether the segment from vertex i has a width of its own.
bool hasWidth(const PolylineVertex& vertex);
