#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "camera/face_bvh.h"

namespace {

using Corners = float[4][3];

struct Quad {
    float corners[4][3];
};

// A square of side `size` in the plane of axes a and b, at `level` along the third.
Quad square(int normalAxis, float level, float u, float v, float size) {
    Quad quad = {};
    const int a = (normalAxis + 1) % 3, b = (normalAxis + 2) % 3;
    const float us[4] = {u, u + size, u + size, u};
    const float vs[4] = {v, v, v + size, v + size};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i][normalAxis] = level;
        quad.corners[i][a] = us[i];
        quad.corners[i][b] = vs[i];
    }
    return quad;
}

// The nearest hit by testing every quad: what the tree must agree with.
bool bruteForce(const std::vector<Quad>& quads, const BvhRay& ray, float& distance, uint32_t& index) {
    bool found = false;
    distance = ray.maxDistance;
    for (uint32_t i = 0; i < quads.size(); ++i) {
        FaceBvh single;
        single.add(quads[i].corners, 0, i);
        single.build();
        BvhRay shorter = ray;
        shorter.maxDistance = distance;
        BvhHit hit;
        if (single.cast(shorter, hit)) {
            found = true;
            distance = hit.distance;
            index = i;
        }
    }
    return found;
}

std::vector<Quad> randomQuads(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> place(-50, 50), size(0.1f, 5);
    std::uniform_int_distribution<int> axis(0, 2);
    std::vector<Quad> quads;
    for (int i = 0; i < count; ++i)
        quads.push_back(square(axis(random), place(random), place(random), place(random), size(random)));
    return quads;
}

}  // namespace

TEST(FaceBvh, AgreesWithTestingEveryFaceOnRandomRays) {
    std::mt19937 random(7);
    const std::vector<Quad> quads = randomQuads(random, 3000);
    FaceBvh bvh;
    for (uint32_t i = 0; i < quads.size(); ++i) ASSERT_TRUE(bvh.add(quads[i].corners, i % 5, i));
    ASSERT_TRUE(bvh.build());
    EXPECT_EQ(bvh.faceCount(), quads.size());

    std::uniform_real_distribution<float> place(-60, 60), turn(-1, 1);
    int hits = 0;
    for (int r = 0; r < 300; ++r) {
        BvhRay ray = {{place(random), place(random), place(random)},
                      {turn(random), turn(random), turn(random)},
                      r % 3 == 0 ? 20.0f : INFINITY};
        float want = 0;
        uint32_t wantIndex = 0;
        const bool expected = bruteForce(quads, ray, want, wantIndex);
        BvhHit hit = {};
        ASSERT_EQ(bvh.cast(ray, hit), expected) << "ray " << r;
        if (!expected) continue;
        ++hits;
        EXPECT_FLOAT_EQ(hit.distance, want) << "ray " << r;
        EXPECT_EQ(hit.index, wantIndex) << "ray " << r;
        EXPECT_EQ(hit.slot, wantIndex % 5);
        EXPECT_NEAR(std::fabs(hit.normal[0]) + std::fabs(hit.normal[1]) + std::fabs(hit.normal[2]),
                    1.0f, 1e-5f);  // axis-aligned squares: one unit component
    }
    EXPECT_GT(hits, 50);  // the rays do meet faces, so the comparison means something
}

TEST(FaceBvh, HiddenSlotsAreLookedThrough) {
    // Three walls across the x axis, each its own slot.
    FaceBvh bvh;
    for (uint32_t slot = 0; slot < 3; ++slot)
        bvh.add(square(0, 10.0f * (slot + 1), -1, -1, 2).corners, slot, 0);
    ASSERT_TRUE(bvh.build());
    const BvhRay ray = {{0, 0, 0}, {1, 0, 0}, INFINITY};
    struct Case {
        uint8_t shown[3];
        size_t count;
        bool hit;
        uint32_t slot;
    };
    const Case cases[] = {
        {{1, 1, 1}, 3, true, 0}, {{0, 1, 1}, 3, true, 1}, {{0, 0, 1}, 3, true, 2},
        {{0, 0, 0}, 3, false, 0},
        {{0, 0, 0}, 1, true, 1},  // slots past the list are shown
    };
    for (const Case& c : cases) {
        BvhHit hit = {};
        ASSERT_EQ(bvh.cast(ray, hit, c.shown, c.count), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.slot, c.slot);
            EXPECT_FLOAT_EQ(hit.distance, 10.0f * (c.slot + 1));
        }
    }
}

TEST(FaceBvh, RaysAlongBoxPlanesTrianglesAndLimits) {
    FaceBvh bvh;
    bvh.add(square(2, 0, 0, 0, 4).corners, 0, 0);  // the floor z = 0, x and y from 0 to 4
    // A triangle written as a quad with its third corner repeated.
    const Corners triangle = {{10, 0, 0}, {12, 0, 0}, {10, 0, 2}, {10, 0, 2}};
    bvh.add(triangle, 1, 0);
    const Corners notFinite = {{NAN, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    bvh.add(notFinite, 2, 0);
    ASSERT_TRUE(bvh.build());
    EXPECT_EQ(bvh.faceCount(), 2u);  // the face with a NaN corner is left out

    struct Case {
        const char* what;
        BvhRay ray;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"straight down onto the floor", {{1, 1, 5}, {0, 0, -1}, INFINITY}, true, 5},
        {"a direction of two units counts in its lengths", {{1, 1, 5}, {0, 0, -2}, INFINITY}, true, 2.5f},
        {"up, away from the floor", {{1, 1, 5}, {0, 0, 1}, INFINITY}, false, 0},
        {"short of the floor", {{1, 1, 5}, {0, 0, -1}, 4.9f}, false, 0},
        {"in the floor's plane: no area to meet", {{-1, 1, 0}, {1, 0, 0}, INFINITY}, false, 0},
        {"beside the floor", {{5, 1, 5}, {0, 0, -1}, INFINITY}, false, 0},
        {"the triangle's half", {{10.5f, -3, 0.5f}, {0, 1, 0}, INFINITY}, true, 3},
        {"beyond the triangle's slant", {{11.5f, -3, 1.5f}, {0, 1, 0}, INFINITY}, false, 0},
    };
    for (const Case& c : cases) {
        BvhHit hit = {};
        ASSERT_EQ(bvh.cast(c.ray, hit), c.hit) << c.what;
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.what;
        }
    }
}

TEST(FaceBvh, EmptyAndExponentiallySpreadFaces) {
    FaceBvh empty;
    ASSERT_TRUE(empty.build());
    BvhHit hit = {};
    EXPECT_FALSE(empty.cast({{0, 0, 0}, {1, 0, 0}, INFINITY}, hit));

    // Each wall twice as far as the last: surface-area splits peel them off one by one, which
    // must not make the tree deeper than the query can follow.
    FaceBvh spread;
    std::vector<float> levels;
    for (int i = 0; i < 100; ++i) levels.push_back(std::ldexp(1.0f, i));  // to 6e29
    for (uint32_t i = 0; i < levels.size(); ++i)
        spread.add(square(0, levels[i], -1, -1, 2).corners, 0, i);
    ASSERT_TRUE(spread.build());
    for (uint32_t i = 0; i < levels.size(); ++i) {
        // From just before each wall, the next hit is that wall.
        const BvhRay ray = {{levels[i] * 0.999f, 0, 0}, {1, 0, 0}, INFINITY};
        ASSERT_TRUE(spread.cast(ray, hit)) << i;
        EXPECT_EQ(hit.index, i);
    }
}

// A build told to stop (its model went) keeps nothing and says so; told nothing, the same faces
// build as ever.
TEST(FaceBvh, AStoppedBuildKeepsNothing) {
    std::mt19937 random(7);
    const std::vector<Quad> quads = randomQuads(random, 5000);
    for (bool stopped : {true, false}) {
        FaceBvh tree;
        for (uint32_t i = 0; i < quads.size(); ++i) ASSERT_TRUE(tree.add(quads[i].corners, 0, i));
        const std::atomic<bool> stop{stopped};
        EXPECT_EQ(tree.build(&stop), !stopped);
        EXPECT_EQ(tree.faceCount(), stopped ? 0u : quads.size());
        const BvhRay down = {{0, 0, 100}, {0, 0, -1}, 1000};
        BvhHit hit;
        if (stopped) {
            EXPECT_FALSE(tree.cast(down, hit));
        }
    }
}
