#include <gtest/gtest.h>

#include "fake_platform.h"

// The double itself: the bookkeeping the window layer's tests rely on.
TEST(FakePlatform, ClassRegistrationBehavesLikeTheSystem) {
    fake::reset();
    platform::WindowClass windowClass = {};
    windowClass.className = "OpenGL";
    EXPECT_TRUE(platform::registerClass(windowClass));
    EXPECT_FALSE(platform::registerClass(windowClass));
    EXPECT_TRUE(platform::unregisterClass("OpenGL", nullptr));
    EXPECT_FALSE(platform::unregisterClass("OpenGL", nullptr));
}

TEST(FakePlatform, BoxesAreRecordedAndAnsweredFromTheScript) {
    fake::reset();
    fake::state().answers.push_back(platform::Answer::yes);
    EXPECT_EQ(platform::messageBox("q", "c", platform::Buttons::yesNo, platform::Icon::question,
                                   platform::Owner::none),
              platform::Answer::yes);
    EXPECT_EQ(platform::messageBox("q", "c", platform::Buttons::yesNo, platform::Icon::question,
                                   platform::Owner::none),
              platform::Answer::no);
    ASSERT_EQ(fake::state().boxes.size(), 2u);
    EXPECT_EQ(fake::state().boxes[0].text, "q");
}
