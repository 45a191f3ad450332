#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
