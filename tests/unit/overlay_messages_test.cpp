// The overlay's timed lines: how long they stay, which replace which, how many are kept, and
// what of their text the font can show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/overlay_messages.h"

namespace {

std::vector<std::string> texts(const OverlayMessages& messages) {
    std::vector<std::string> out;
    for (const OverlayMessages::Line& line : messages.lines) out.push_back(line.text);
    return out;
}

TEST(OverlayMessages, LinesStayForTheirSecondsOldestFirst) {
    OverlayMessages messages;
    messages.show("opened", 8);
    messages.show("a note", 2);
    messages.advance(1.5f);
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"opened", "a note"}));
    messages.advance(0.5f);  // exactly used up
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"opened"}));
    for (float nothing : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) messages.advance(nothing);
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"opened"}));
    messages.advance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(messages.lines.empty());
}

TEST(OverlayMessages, ATopicKeepsOneLineTheNewestAtTheBottom) {
    OverlayMessages messages;
    messages.show("Speed: 10", 2, "speed");
    messages.show("opened", 8);
    messages.show("Speed: 12.5", 2, "speed");
    EXPECT_EQ(texts(messages), (std::vector<std::string>{"opened", "Speed: 12.5"}));
    EXPECT_FLOAT_EQ(messages.lines.back().secondsLeft, 2);
    messages.show("other", 1);
    messages.show("again", 1);  // no topic: never replaces
    EXPECT_EQ(messages.lines.size(), 4u);
}

TEST(OverlayMessages, OnlyTheNewestLinesAreKept) {
    OverlayMessages messages;
    for (int i = 0; i < 30; ++i) messages.show("line " + std::to_string(i), 5);
    ASSERT_EQ(messages.lines.size(), OverlayMessages::LINE_LIMIT);
    EXPECT_EQ(messages.lines.back().text, "line 29");
    EXPECT_EQ(messages.lines.front().text, "line " + std::to_string(30 - OverlayMessages::LINE_LIMIT));
}

// Bytes without a glyph would call other display lists; a line is kept whole.
TEST(OverlayMessages, TextIsMadePrintableAndKeptWhole) {
    const struct {
        std::string given, shown;
    } cases[] = {
        {"house.dxf - 12 faces", "house.dxf - 12 faces"},
        {"d\xc3\xbcm.dxf\ttab\x7f", "d??m.dxf?tab?"},
        {std::string(72, 'b'), std::string(72, 'b')},
    };
    for (const auto& c : cases) {
        OverlayMessages messages;
        messages.show(c.given, 1);
        EXPECT_EQ(messages.lines.back().text, c.shown);
    }
}

// A line wider than the overlay goes on in the rows below it, words whole where they fit.
TEST(OverlayMessages, LinesWrapAtTheOverlaysWidth) {
    const std::string words = "Cannot read drop.dxf: it is a binary DXF; save it as DXF text from the program that made it";
    const struct {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {""}},
        {std::string(71, 'a'), {std::string(71, 'a')}},
        {std::string(150, 'b'), {std::string(71, 'b'), std::string(71, 'b'), std::string(8, 'b')}},
        {words,
         {"Cannot read drop.dxf: it is a binary DXF; save it as DXF text from the",
          "program that made it"}},
        {std::string(70, 'c') + "  d", {std::string(70, 'c'), "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlayRows(c.text), c.rows) << c.text;
        for (const std::string& row : overlayRows(c.text)) EXPECT_LE(row.size(), OVERLAY_COLUMNS);
    }
}

TEST(OverlayMessages, CountsAreGroupedByThousands) {
    const struct {
        int64_t count;
        const char* text;
    } cases[] = {{0, "0"},          {7, "7"},           {999, "999"},
                 {1000, "1,000"},   {12345, "12,345"},  {1234567, "1,234,567"},
                 {-4200, "-4,200"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(groupedCount(c.count), c.text) << c.count;
}

}  // namespace
