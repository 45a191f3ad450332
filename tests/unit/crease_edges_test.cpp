#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "model/dxf_model.h"
#include "render/crease_edges.h"

namespace {

// A square of side 1 from (0, 0, 0) along x, bent up about the x axis by `degrees` from y.
Face square(float x0, float degrees) {
    const float a = degrees * 3.14159265f / 180;
    Face face = {};
    const float y = std::cos(a), z = std::sin(a);
    const float corners[4][3] = {{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, y, z}, {x0, y, z}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) face.vertices[i][k] = corners[i][k];
    computeFaceNormal(face);
    return face;
}

// The floor square (x0 to x0 + 1, y -1 to 0) that meets square(x0, ...) along its edge on x.
Face floorBefore(float x0) {
    Face face = {};
    const float corners[4][3] = {{x0, -1, 0}, {x0 + 1, -1, 0}, {x0 + 1, 0, 0}, {x0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) face.vertices[i][k] = corners[i][k];
    computeFaceNormal(face);
    return face;
}

size_t linesOf(std::initializer_list<Face> faces) {
    std::deque<Layer> layers(1);
    for (const Face& face : faces) layers[0].addFace(face, FaceLook{{0, 0, 0}, 0});
    CreaseEdges edges;
    edges.build(layers);
    return edges.lineCount();
}

}  // namespace

// Two faces sharing an edge: a line there only where they meet at a crease, whichever way each
// is wound; every edge no other face shares is a line.
TEST(CreaseEdges, LinesWhereFacesMeetAtACreaseAndAlongOpenEdges) {
    struct Case {
        const char* name;
        float degrees;
        size_t lines;  // of the pair: 6 open edges, and the shared one at a crease
    } cases[] = {
        {"flat: one plane", 0, 6},
        {"a slight bend", 20, 6},
        {"a wall on a floor", 90, 7},
        {"folded back", 150, 6},  // 30 degrees apart, either side up: no crease
        {"a sharp fold", 120, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(linesOf({floorBefore(0), square(0, c.degrees)}), c.lines) << c.name;

    // Wound the other way, the wall is the same crease.
    Face reversed = square(0, 90);
    std::swap(reversed.vertices[1], reversed.vertices[3]);
    computeFaceNormal(reversed);
    EXPECT_EQ(linesOf({floorBefore(0), reversed}), 7u);
    // Three faces on one edge always show it; a lone face shows its outline; a triangle three.
    EXPECT_EQ(linesOf({floorBefore(0), square(0, 0), square(0, 90)}), 10u);
    Face triangle = floorBefore(5);
    std::copy(triangle.vertices[2], triangle.vertices[2] + 3, triangle.vertices[3]);
    EXPECT_EQ(linesOf({triangle}), 3u);
}
