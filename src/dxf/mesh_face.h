// A face as the entity readers make it, before it is placed: four corners in the entity's own
// coordinates (a triangle repeats its third corner) and the edges the wire-frame leaves out.
#pragma once

#include <cstdint>

struct MeshFace {
    double corners[4][3];
    uint8_t hiddenEdges;  // bit i: the edge from corner i + 1 to the next is not drawn
};

// Bits of a triangle's edges, for the three-corner form: the closing edge (third corner back
// to the first) is the fourth corner's edge, as corner 4 repeats corner 3.
constexpr uint8_t TRIANGLE_EDGE_BITS[3] = {1, 2, 8};
