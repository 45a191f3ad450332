// A 2D polyline (LWPOLYLINE, or a POLYLINE that is neither 3D nor a mesh) as CAD programs draw
// it: segments and arcs, its widths as flat bands, its thickness as walls (a band with a
// thickness as a solid slab).
#pragma once

#include <vector>

#include "dxf/entities/planar_entity.h"
#include "geometry/polyline_path.h"

// Vertices in object coordinates, z the elevation.
void emitFlatPolyline(EntityContext& c, const Entity& e, const std::vector<PolylineVertex>& vertices, bool closed,
                      const Planar& planar, FaceSource source);
