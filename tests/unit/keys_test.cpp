#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "state/keys.h"

namespace {

struct KeysTest : ::testing::Test {
    void SetUp() override { std::memset(keys, 0, sizeof keys); }
};

struct InputCase {
    uint32_t message;
    uintptr_t wParam;
    int entry;
    unsigned char before;
    unsigned char after;
};

TEST_F(KeysTest, TheSixMessagesSetAndClearTheirEntries) {
    const InputCase cases[] = {
        {platform::WM_KEYDOWN, KEY_P, KEY_P, 0, 1},
        {platform::WM_KEYDOWN, KEY_P, KEY_P, 1, 1},  // automatic repeat sets it again
        {platform::WM_KEYUP, KEY_P, KEY_P, 1, 0},
        {platform::WM_KEYDOWN, 255, 255, 0, 1},
        {platform::WM_KEYDOWN, 0, 0, 0, 1},
        {platform::WM_LBUTTONDOWN, 0, VK_LBUTTON, 0, 1},
        {platform::WM_LBUTTONUP, 0, VK_LBUTTON, 1, 0},
        {platform::WM_RBUTTONDOWN, 0, VK_RBUTTON, 0, 1},
        {platform::WM_RBUTTONUP, 0, VK_RBUTTON, 1, 0},
        // The button messages carry key-state flags in wParam; only the button's entry changes.
        {platform::WM_LBUTTONDOWN, 0x0005, VK_LBUTTON, 0, 1},
    };
    for (const InputCase& c : cases) {
        std::memset(keys, 0, sizeof keys);
        keys[c.entry] = c.before;
        EXPECT_TRUE(handleInputMessage(c.message, c.wParam)) << c.message;
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(keys[code], code == c.entry ? c.after : 0) << c.message << " code " << code;
        }
    }
}

TEST_F(KeysTest, OtherMessagesAreLeftToTheDefaultAndNotRecorded) {
    const uint32_t others[] = {platform::WM_SYSKEYDOWN, platform::WM_SYSKEYUP, platform::WM_SIZE,
                               platform::WM_ACTIVATE, platform::WM_CLOSE, 0x0207 /* middle */,
                               0x020A /* wheel */};
    for (uint32_t message : others) {
        EXPECT_FALSE(handleInputMessage(message, platform::VK_F10)) << message;
        EXPECT_FALSE(handleInputMessage(message, 18)) << message;
    }
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
}

TEST_F(KeysTest, CodesOutsideTheTableAreTakenButRecordNothing) {
    // The bytes around the table must stay untouched as well; keys is the only thing written.
    const uintptr_t codes[] = {256, 257, 0xFFFF, ~uintptr_t{0}};
    for (uintptr_t code : codes) {
        EXPECT_TRUE(handleInputMessage(platform::WM_KEYDOWN, code));
        EXPECT_TRUE(handleInputMessage(platform::WM_KEYUP, code));
        EXPECT_TRUE(handleInputMessage(platform::WM_KEYDOWN, code));
    }
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
}

TEST_F(KeysTest, PressAndReleaseBeforeAReaderLeavesNoTrace) {
    handleInputMessage(platform::WM_KEYDOWN, VK_UP);
    handleInputMessage(platform::WM_KEYDOWN, VK_SHIFT);
    handleInputMessage(platform::WM_KEYUP, VK_UP);
    EXPECT_EQ(keys[VK_UP], 0);
    EXPECT_EQ(keys[VK_SHIFT], 1);
}

// wParam of WM_MOUSEWHEEL: the turn in its high word, as a signed 16-bit number.
uintptr_t wheel(int turn) {
    return static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(turn))) << 16;
}

TEST_F(KeysTest, TheWheelIsTakenInWholeNotchesAndTouchesNoKey) {
    const struct {
        const char* name;
        std::vector<int> turns;
        int notches;  // the first take
        int later;    // a second take, after one more half notch away from the user
    } cases[] = {
        {"one away", {120}, 1, 0},
        {"one towards", {-120}, -1, 0},
        {"three in one message", {360}, 3, 0},
        {"halves add up", {60, 60}, 1, 0},
        {"a half waits for the next", {60}, 0, 1},
        {"back and forth", {120, -240}, -1, 0},
        {"the largest turn a message holds", {-32768}, -273, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wheelTurn = 0;
        for (int turn : c.turns) EXPECT_TRUE(handleWheelMessage(platform::WM_MOUSEWHEEL, wheel(turn) | 0x0008));
        EXPECT_EQ(takeWheelNotches(), c.notches);
        handleWheelMessage(platform::WM_MOUSEWHEEL, wheel(60));
        EXPECT_EQ(takeWheelNotches(), c.later);
    }
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
    EXPECT_FALSE(handleWheelMessage(platform::WM_KEYDOWN, wheel(120)));
    EXPECT_FALSE(handleWheelMessage(platform::WM_LBUTTONDOWN, 0));
    wheelTurn = 0;
}

TEST_F(KeysTest, AWheelSpunWhileNobodyTakesItStaysBounded) {
    wheelTurn = 0;
    for (int i = 0; i < 100000; ++i) handleWheelMessage(platform::WM_MOUSEWHEEL, wheel(32767));
    const int notches = takeWheelNotches();
    EXPECT_GT(notches, 0);
    EXPECT_LE(notches, 1000);
    wheelTurn = 0;
}

}  // namespace
