#include <gtest/gtest.h>

#include "fake_platform.h"
#include "render/frame_timer.h"

namespace {

TEST(FrameTimer, UsesTheCounterWhenThereIsOne) {
    fake::reset();
    fake::state().frequency = 3000000;
    fake::state().counter = 5000000000LL;  // beyond 32 bits
    FrameTimer timer;
    EXPECT_TRUE(timer.useCounter);
    EXPECT_EQ(timer.frequency, 3000000);
    EXPECT_EQ(timer.secondsPerTick, static_cast<float>(1.0 / 3000000.0));
    EXPECT_EQ(timer.startCount, 5000000000LL);
    EXPECT_EQ(timer.startMs, 0u);

    fake::state().counter += 1500000;
    EXPECT_NEAR(timer.elapsed(), 0.5, 1e-7);
    EXPECT_NEAR(timer.elapsed(), 0.5, 1e-7);  // elapsed does not restart
    timer.restart();
    EXPECT_EQ(timer.startCount, 5001500000LL);
    EXPECT_EQ(timer.elapsed(), 0.0);
}

struct FallbackCase {
    uint32_t start;
    uint32_t now;
    double seconds;
};

TEST(FrameTimer, FallsBackToTheMillisecondClockAcrossItsWrap) {
    const FallbackCase cases[] = {
        {1000, 1000, 0.0},         // two readings in one millisecond
        {1000, 1016, 0.016},
        {0xFFFFFFF0u, 0x10u, 0.032},  // the clock wrapped between the readings
        {0xFFFFFFFFu, 0u, 0.001},
    };
    for (const FallbackCase& c : cases) {
        fake::reset();
        fake::state().hasCounter = false;
        fake::state().counter = 77;  // must not be used
        fake::state().milliseconds = c.start;
        FrameTimer timer;
        EXPECT_FALSE(timer.useCounter);
        EXPECT_EQ(timer.frequency, 1000);
        EXPECT_EQ(timer.secondsPerTick, 0.001f);
        EXPECT_EQ(timer.startMs, c.start);
        EXPECT_EQ(timer.startCount, 0);
        fake::state().milliseconds = c.now;
        EXPECT_NEAR(timer.elapsed(), c.seconds, 1e-8) << c.start << " -> " << c.now;
        timer.restart();
        EXPECT_EQ(timer.startMs, c.now);
        EXPECT_EQ(timer.elapsed(), 0.0);
    }
}

}  // namespace

namespace {

TEST(FrameTimer, ACounterOfNoFrequencyIsNoCounter) {
    // Dividing by it would make every frame time infinite or NaN.
    fake::reset();
    fake::state().frequency = 0;
    fake::state().milliseconds = 40;
    FrameTimer timer;
    EXPECT_FALSE(timer.useCounter);
    EXPECT_EQ(timer.secondsPerTick, 0.001f);
    fake::state().milliseconds = 50;
    EXPECT_NEAR(timer.elapsed(), 0.01, 1e-8);
}

}  // namespace
