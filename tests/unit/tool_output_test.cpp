#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/tool_json.h"
#include "app/tool_messages.h"

namespace {

TEST(FloatToJson, ShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},      {1.0f, "1"},         {-3.0f, "-3"},    {0.0f, "0"},
                 {-0.0f, "-0.0"},    {1e-45f, "1e-45"},   {123.456f, "123.456"},
                 {INFINITY, "\"inf\""}, {-INFINITY, "\"-inf\""}, {NAN, "\"nan\""}};
    for (const Case& c : cases) EXPECT_EQ(floatToJson(c.value).dump(), c.text) << c.value;
}

TEST(FloatToJson, RandomFloatsReadBackExactly) {
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        std::string text = floatToJson(value).dump();
        float back = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

TEST(ToolMessages, RecordsBoxesAndWritesThemAsJson) {
    startRecordingMessages();
    EXPECT_EQ(platform::messageBox("Run full screen?", "Start", platform::Buttons::yesNo,
                                   platform::Icon::question, platform::Owner::none),
              platform::Answer::no);
    platform::messageBox("Chyba \"x\"", "ERROR", platform::Buttons::ok, platform::Icon::error,
                         platform::Owner::focus);
    platform::setMessageBoxSink(nullptr);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(messageToJsonLine(recordedMessages()[0]),
              R"({"text":"Run full screen?","caption":"Start","buttons":"yesno","icon":"question","owner":"none"})");
    EXPECT_EQ(messageToJsonLine(recordedMessages()[1]),
              R"({"text":"Chyba \"x\"","caption":"ERROR","buttons":"ok","icon":"error","owner":"focus"})");
    startRecordingMessages();
    EXPECT_TRUE(recordedMessages().empty()) << "a record started again begins empty";
    platform::setMessageBoxSink(nullptr);
}

}  // namespace
