#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "camera/segment_tree.h"

namespace {

using Ends = float[2][3];

struct Line {
    float ends[2][3];
};

SegmentRay rayDown(float x, float y, float slope, float maxDistance = INFINITY) {
    return {{x, y, 10}, {0, 0, -1}, maxDistance, slope};
}

TEST(SegmentTree, PicksTheLineNearestTheRayByAngleWithinItsSlope) {
    // Seen from above: two lines along x at y = 0 (z 0) and y = 0.3 (z 5, nearer the eye).
    SegmentTree tree;
    const Line lines[] = {{{{-1, 0, 0}, {1, 0, 0}}}, {{{-1, 0.3f, 5}, {1, 0.3f, 5}}}};
    for (uint32_t i = 0; i < 2; ++i) ASSERT_TRUE(tree.add(lines[i].ends, 7, i));
    ASSERT_TRUE(tree.build());
    struct Case {
        const char* what;
        SegmentRay ray;
        bool found;
        uint32_t index;
    };
    const Case cases[] = {
        {"on the far line", rayDown(0.5f, 0, 0.01f), true, 0},
        {"just off the far line, within the slope", rayDown(0.5f, 0.05f, 0.01f), true, 0},
        // 0.15 off the near line at 5 along: 0.03; off the far one 0.15 at 10: 0.015.
        {"between them, nearer the far one by angle", rayDown(0.5f, 0.15f, 0.05f), true, 0},
        {"near the near line", rayDown(0.5f, 0.28f, 0.01f), true, 1},
        {"off both beyond the slope", rayDown(0.5f, 0.15f, 0.005f), false, 0},
        {"past the lines' ends", rayDown(1.5f, 0, 0.01f), false, 0},
        {"the far line beyond the ray's length", rayDown(0.5f, 0, 0.01f, 9), false, 0},
        {"pointing away", {{0.5f, 0, 10}, {0, 0, 1}, INFINITY, 0.01f}, false, 0},
    };
    for (const Case& c : cases) {
        SegmentHit hit = {};
        EXPECT_EQ(tree.nearest(c.ray, hit), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(hit.index, c.index) << c.what;
        EXPECT_EQ(hit.slot, 7u) << c.what;
        EXPECT_NEAR(hit.point[0], 0.5f, 1e-4f) << c.what;
    }
}

TEST(SegmentTree, HiddenSlotsDotsAndNonFiniteEndsAndEqualAngles) {
    SegmentTree tree;
    const Line lines[] = {
        {{{0, 0, 0}, {2, 0, 0}}},             // 0: slot 0, far
        {{{0, 0, 4}, {2, 0, 4}}},             // 1: slot 1, the same line nearer the eye
        {{{5, 5, 0}, {5, 5, 0}}},             // 2: a dot
        {{{NAN, 0, 0}, {8, 8, 0}}},           // left out
    };
    const uint32_t slots[] = {0, 1, 2, 2};
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(tree.add(lines[i].ends, slots[i], i));
    ASSERT_TRUE(tree.build());
    EXPECT_EQ(tree.segmentCount(), 3u);
    SegmentHit hit = {};
    ASSERT_TRUE(tree.nearest(rayDown(1, 0, 0.01f), hit));
    EXPECT_EQ(hit.index, 1u) << "of lines as near by angle, the nearer along the ray";
    EXPECT_NEAR(hit.distance, 6, 1e-4f);
    const uint8_t shown[] = {1, 0, 1};
    ASSERT_TRUE(tree.nearest(rayDown(1, 0, 0.01f), hit, shown, 3));
    EXPECT_EQ(hit.index, 0u) << "a hidden slot is passed over";
    ASSERT_TRUE(tree.nearest(rayDown(5.02f, 5, 0.01f), hit));
    EXPECT_EQ(hit.index, 2u) << "a dot is picked";
    EXPECT_FALSE(tree.nearest(rayDown(6, 6, 0.01f), hit)) << "nothing where the non-finite line would be";
    // Looking along a line: its nearer end is what is seen.
    SegmentTree endOn;
    const Line upright = {{{3, 3, 1}, {3, 3, 6}}};
    ASSERT_TRUE(endOn.add(upright.ends, 0, 0));
    ASSERT_TRUE(endOn.build());
    ASSERT_TRUE(endOn.nearest(rayDown(3, 3, 0.01f), hit));
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    SegmentTree empty;
    ASSERT_TRUE(empty.build());
    EXPECT_FALSE(empty.nearest(rayDown(0, 0, 1), hit));
}

// Many random lines: the tree must find what testing every line finds, by angle.
TEST(SegmentTree, AgreesWithTestingEveryLine) {
    std::mt19937 random(19);
    std::uniform_real_distribution<float> place(-20, 20), step(-2, 2);
    std::vector<Line> lines(3000);
    SegmentTree tree;
    for (uint32_t i = 0; i < lines.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            lines[i].ends[0][k] = place(random);
            lines[i].ends[1][k] = lines[i].ends[0][k] + step(random);
        }
        ASSERT_TRUE(tree.add(lines[i].ends, 0, i));
    }
    ASSERT_TRUE(tree.build());
    int found = 0;
    for (int r = 0; r < 200; ++r) {
        SegmentRay ray = {{place(random), place(random), 80}, {step(random) / 4, step(random) / 4, -1}, INFINITY, 0.004f};
        // Brute force with the same measure: the nearest points of the ray's line and the line.
        float bestAngle = INFINITY;
        for (const Line& line : lines) {
            SegmentTree one;
            ASSERT_TRUE(one.add(line.ends, 0, 0));
            ASSERT_TRUE(one.build());
            SegmentHit single;
            if (one.nearest(ray, single)) {
                const float* o = ray.origin;
                float off2 = 0, along = 0, d2 = 0;
                for (int k = 0; k < 3; ++k) d2 += ray.direction[k] * ray.direction[k];
                for (int k = 0; k < 3; ++k) along += (single.point[k] - o[k]) * ray.direction[k];
                along /= std::sqrt(d2);
                for (int k = 0; k < 3; ++k) off2 += (single.point[k] - o[k]) * (single.point[k] - o[k]);
                bestAngle = std::min(bestAngle, std::sqrt(std::max(0.0f, off2 - along * along)) / along);
            }
        }
        SegmentHit hit = {};
        const bool hitFound = tree.nearest(ray, hit);
        ASSERT_EQ(hitFound, bestAngle != INFINITY) << "ray " << r;
        if (!hitFound) continue;
        ++found;
        float off2 = 0, along = 0, d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += ray.direction[k] * ray.direction[k];
        for (int k = 0; k < 3; ++k) along += (hit.point[k] - ray.origin[k]) * ray.direction[k];
        along /= std::sqrt(d2);
        for (int k = 0; k < 3; ++k) off2 += (hit.point[k] - ray.origin[k]) * (hit.point[k] - ray.origin[k]);
        EXPECT_NEAR(std::sqrt(std::max(0.0f, off2 - along * along)) / along, bestAngle, 1e-4f) << "ray " << r;
    }
    EXPECT_GT(found, 10) << "the rays should meet some lines";
}

}  // namespace
