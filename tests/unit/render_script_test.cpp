// The input script of plexara-render: every event form, ordering by frame, and refusals that
// name their line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/tool_render_script.h"
#include "platform/platform.h"
#include "state/keys.h"

using namespace platform;

namespace {

std::vector<ScriptEvent> parse(const std::string& text, std::string* error = nullptr) {
    std::istringstream in(text);
    std::vector<ScriptEvent> events;
    std::string message;
    bool ok = parseInputScript(in, events, message);
    if (error) *error = ok ? "" : message;
    return events;
}

TEST(RenderScript, EveryEventBecomesItsMessage) {
    struct Row {
        const char* line;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    for (Row row : {Row{"0 keydown UP", WM_KEYDOWN, VK_UP, 0},
                    Row{"0 keyup shift", WM_KEYUP, VK_SHIFT, 0},
                    Row{"0 keydown 38", WM_KEYDOWN, 38, 0},
                    Row{"0 keydown p", WM_KEYDOWN, 'P', 0},
                    Row{"0 keydown 5", WM_KEYDOWN, '5', 0},
                    Row{"0 keydown F1", WM_KEYDOWN, VK_F1, 0},
                    Row{"0 keydown F5", WM_KEYDOWN, VK_F5, 0},
                    Row{"0 keydown f12", WM_KEYDOWN, VK_F12, 0},
                    Row{"0 keydown PageDown", WM_KEYDOWN, VK_NEXT, 0},
                    Row{"0 lbuttondown", WM_LBUTTONDOWN, 0, 0},
                    Row{"0 rbuttonup", WM_RBUTTONUP, 0, 0},
                    Row{"0 size 640 0", WM_SIZE, 0, makeLParam(640, 0)}}) {
        std::string error;
        auto events = parse(row.line, &error);
        ASSERT_EQ(events.size(), 1u) << row.line << ": " << error;
        EXPECT_FALSE(events[0].pointer) << row.line;
        EXPECT_EQ(events[0].message, row.message) << row.line;
        EXPECT_EQ(events[0].wParam, row.wParam) << row.line;
        EXPECT_EQ(events[0].lParam, row.lParam) << row.line;
    }
}

TEST(RenderScript, PointerCommentsBlankLinesAndFrameOrder) {
    auto events = parse("# a comment\n\n5 keydown UP # held from frame 5\n"
                        "2 pointer 420 -3\n2 keydown L\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 2);
    EXPECT_TRUE(events[0].pointer);
    EXPECT_EQ(events[0].x, 420);
    EXPECT_EQ(events[0].y, -3);
    EXPECT_EQ(events[1].frame, 2);
    EXPECT_EQ(events[1].wParam, static_cast<uintptr_t>('L'));
    EXPECT_EQ(events[2].frame, 5);
}

TEST(RenderScript, ADropTakesTheRestOfTheLineAsItsPath) {
    auto events = parse("3 drop  my models/house 2.dxf  # the second version\n1 drop /tmp\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[0].path, "/tmp");
    EXPECT_EQ(events[1].message, WM_DROPFILES);
    EXPECT_EQ(events[1].path, "my models/house 2.dxf");
}

TEST(RenderScript, BadLinesAreRefusedWithTheirNumber) {
    for (const char* bad : {"0 drop", "0 drop   # nothing","x keydown UP", "-1 keydown UP", "0 jump", "0 keydown", "0 keydown NOPE",
                            "0 keydown 300", "0 keydown UP DOWN", "0 pointer 1", "0 pointer a b",
                            "0 size 70000 10", "0 size -1 10", "0 lbuttondown 3", "0"}) {
        std::string error;
        parse(std::string("0 keydown UP\n") + bad + "\n", &error);
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << bad << " gave: " << error;
    }
}

}  // namespace
