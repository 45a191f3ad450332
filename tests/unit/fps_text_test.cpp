#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "fake_platform.h"
#include "render/fps_text.h"
#include "render/frame_timer.h"

namespace {

std::string textOf(float value) {
    char out[30];
    std::memset(out, 'x', sizeof out);
    formatFps(value, out);
    EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr);
    return out;
}

struct TextCase {
    float value;
    const char* text;
};

TEST(FpsText, FourSignificantDigitsInFixedOrExponentNotation) {
    const TextCase cases[] = {
        {0.0f, "0."},
        {0.5f, "0.5"},
        {59.94f, "59.94"},
        {60.0f, "60."},
        {123.456f, "123.5"},
        {999.96f, "1000."},   // carry into a new digit keeps one digit after the point
        {1234.5f, "1235"},    // the fifth digit 5 rounds up
        {9999.7f, "10000"},
        {12345.6f, "1.235e+004"},
        {10000.0f, "1.e+004"},
        {0.05f, "5.e-002"},
        // Around the edges of fixed notation.
        {0.1f, "0.1"},
        {0.12345f, "0.1235"},
        {0.099996f, "1.e-001"},  // the notation is chosen before rounding
        {0.99996f, "1."},
        {1.0f, "1."},
        {9.99949f, "9.999"},
        {25.0f, "25."},
        {200.0f, "200."},
        {1000.0f, "1000"},
        {99999.6f, "1.e+005"},
        {3.4028235e38f, "3.403e+038"},
        {1.0e-40f, "1.e-040"},       // subnormal
        {1.4e-45f, "1.401e-045"},    // the smallest float
        {std::numeric_limits<float>::infinity(), "inf"},
        {std::nanf(""), "nan"},
        {-60.0f, "-60."},
    };
    for (const TextCase& c : cases) EXPECT_EQ(textOf(c.value), c.text) << c.value;
}

// The frame-rate fields of a new Viewer.
struct FrameRate : ::testing::Test {
    void SetUp() override { fake::reset(); }

    void frameOf(FrameTimer& timer, int64_t ticks) {
        fake::state().counter += ticks;
        updateFrameRate(timer, fps, windowTime, windowFrames, displayed, text);
    }

    float fps = 200.0f;
    float windowTime = 0;
    float windowFrames = 0;
    float displayed = 0;
    char text[30] = {};
};

TEST_F(FrameRate, ASlowFrameIsShownAtOnceAndDiscardsTheWindow) {
    fake::state().frequency = 1000;
    FrameTimer timer;
    frameOf(timer, 10);  // fast: counted in the window
    EXPECT_FLOAT_EQ(fps, 100.0f);
    EXPECT_FLOAT_EQ(windowFrames, 1.0f);
    frameOf(timer, 500);  // the first frame after loading, say
    EXPECT_FLOAT_EQ(fps, 2.0f);
    EXPECT_EQ(windowTime, 0.0f);
    EXPECT_EQ(windowFrames, 0.0f);
    EXPECT_FLOAT_EQ(displayed, 2.0f);
    EXPECT_STREQ(text, "2.");
}

TEST_F(FrameRate, FastFramesAreAveragedOverWindowsOfMoreThanAFifthOfASecond) {
    fake::state().frequency = 1000;
    FrameTimer timer;
    for (int frame = 0; frame < 19; ++frame) {
        frameOf(timer, 10);
        EXPECT_EQ(displayed, 0.0f) << frame;  // nothing shown until a window closes
        EXPECT_STREQ(text, "0.");
    }
    frameOf(timer, 30);  // 0.19 + 0.03 > 0.2: the window closes
    EXPECT_NEAR(displayed, 20.0f / 0.22f, 1e-3);
    EXPECT_EQ(windowTime, 0.0f);
    EXPECT_EQ(windowFrames, 0.0f);
    EXPECT_STREQ(text, "90.91");
}

TEST_F(FrameRate, ThresholdsAreStrict) {
    // A frame of exactly 0.04 s is averaged, not shown at once.
    fake::state().frequency = 25;
    FrameTimer timer;
    frameOf(timer, 1);
    ASSERT_EQ(1.0f / fps, 0.04f);
    EXPECT_FLOAT_EQ(windowFrames, 1.0f);
    EXPECT_EQ(displayed, 0.0f);

    // A window that reaches exactly 0.2 stays open (the sum below is exact in single precision).
    fake::state().frequency = 32;
    FrameTimer exact;
    fps = 200.0f, windowTime = 0.2f - 0.03125f, windowFrames = 5, displayed = 0;
    frameOf(exact, 1);
    EXPECT_EQ(windowTime, 0.2f);
    EXPECT_FLOAT_EQ(windowFrames, 6.0f);
    EXPECT_EQ(displayed, 0.0f);
    frameOf(exact, 1);
    EXPECT_FLOAT_EQ(displayed, 7.0f / (0.2f + 0.03125f));
}

TEST_F(FrameRate, TwoFramesInOneMillisecondCountWithNoTime) {
    fake::state().hasCounter = false;
    fake::state().milliseconds = 1000;
    FrameTimer timer;
    updateFrameRate(timer, fps, windowTime, windowFrames, displayed, text);
    EXPECT_TRUE(std::isinf(fps));
    EXPECT_GT(fps, 0.0f);
    EXPECT_EQ(windowTime, 0.0f);
    EXPECT_FLOAT_EQ(windowFrames, 1.0f);
    EXPECT_STREQ(text, "0.");
}

TEST_F(FrameRate, TheClockIsReadAfreshForTheRestart) {
    fake::state().frequency = 1000;
    FrameTimer timer;
    frameOf(timer, 50);
    EXPECT_EQ(timer.startCount, fake::state().counter);
    EXPECT_EQ(timer.elapsed(), 0.0);
}

}  // namespace
