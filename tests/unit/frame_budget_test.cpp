// The faces a frame may draw while the camera moves: none limited at rest, fewer after slow
// frames and more after fast ones, never below the floor, and what was learnt kept over a rest;
// a model's first frame limited as a moving camera's, unless it is to be a picture.
#include <gtest/gtest.h>

#include "render/frame_budget.h"

namespace {

struct Pose {
    float at[9] = {0, 0, 0, 0, 0, -1, 0, 1, 0};
    const float (&moved(float x))[9] {
        at[0] = x;
        return at;
    }
};

TEST(FrameBudgetTest, FollowsTheFrameTimesWhileMovingAndLiftsAtRest) {
    FrameBudget budget;
    Pose pose;
    EXPECT_EQ(budget.next(pose.moved(0), 1.0), FrameBudget::FIRST_FRAME_FACES) << "the first frame, at once";
    EXPECT_EQ(budget.next(pose.moved(0), 1.0), 0u) << "at rest: all drawn";
    EXPECT_EQ(budget.next(pose.moved(0), 1.0), 0u) << "still at rest";
    // The first frame of a move knows no budgeted frame's time yet.
    EXPECT_EQ(budget.next(pose.moved(1), 5.0), FrameBudget::FIRST_FACES);
    const size_t afterSlow = budget.next(pose.moved(2), 4 * FrameBudget::TARGET_SECONDS);
    EXPECT_EQ(afterSlow, FrameBudget::FIRST_FACES / 2);
    const size_t afterFast = budget.next(pose.moved(3), FrameBudget::TARGET_SECONDS / 4);
    EXPECT_GT(afterFast, afterSlow);
    EXPECT_EQ(budget.next(pose.moved(3), 0.5), 0u) << "the camera rests: all drawn";
    EXPECT_EQ(budget.next(pose.moved(4), 0.5), afterFast) << "learnt over the rest, not the rest's frame";

    struct Case {
        const char* name;
        double seconds;
    };
    const Case odd[] = {{"zero", 0.0}, {"infinite", 1.0 / 0.0}, {"not a number", 0.0 / 0.0}, {"negative", -1.0}};
    for (const Case& c : odd) EXPECT_EQ(budget.next(pose.moved(5 + float(&c - odd)), c.seconds), afterFast) << c.name;

    FrameBudget pictures;
    pictures.quickFirstFrame = false;
    EXPECT_EQ(pictures.next(pose.moved(0), 1.0), 0u) << "a first frame kept as a picture is whole";

    for (int i = 0; i < 40; ++i) budget.next(pose.moved(100.0f + float(i)), 10.0);
    EXPECT_EQ(budget.next(pose.moved(200), 10.0), FrameBudget::FEWEST_FACES) << "never below the floor";
}

}  // namespace
