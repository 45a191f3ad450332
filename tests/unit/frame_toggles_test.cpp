// The frame's keyboard toggles over the platform double (the GL calls go nowhere here).
#include <gtest/gtest.h>

#include <optional>

#include "fake_platform.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "state/keys.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

namespace {

struct ToggleRow {
    const char* name;
    std::vector<int> held;
    bool lighting, wireframe, showNormals;
    int useEnglish;
};

class FrameTogglesTest : public testing::TestWithParam<ToggleRow> {
protected:
    void SetUp() override { resetProgramState(); }
    SceneFolder folder;
};

TEST_P(FrameTogglesTest, EachToggleActsOnceAndClearsOnlyItsOwnEntry) {
    const ToggleRow& row = GetParam();
    Viewer viewer;
    ASSERT_FALSE(sceneError);
    for (int key : row.held) keys[key] = 1;
    viewer.drawFrame();
    EXPECT_EQ(viewer.lighting, row.lighting);
    EXPECT_EQ(viewer.wireframe, row.wireframe);
    EXPECT_EQ(viewer.showNormals, row.showNormals);
    EXPECT_EQ(useEnglish, row.useEnglish);
    for (int key : row.held) {
        bool kept = key == VK_CONTROL || key == KEY_H;  // read, never cleared
        EXPECT_EQ(keys[key], kept ? 1 : 0) << key;
    }
    // Held but not pressed again: the next frame changes nothing.
    viewer.drawFrame();
    EXPECT_EQ(viewer.lighting, row.lighting);
    EXPECT_EQ(viewer.wireframe, row.wireframe);
    EXPECT_EQ(viewer.showNormals, row.showNormals);
    EXPECT_EQ(useEnglish, row.useEnglish);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FrameTogglesTest,
    testing::Values(ToggleRow{"none", {}, false, false, false, 1},
                    ToggleRow{"L", {KEY_L}, true, false, false, 1},
                    ToggleRow{"CtrlL", {VK_CONTROL, KEY_L}, false, false, false, 0},
                    ToggleRow{"CtrlAlone", {VK_CONTROL}, false, false, false, 1},
                    ToggleRow{"P", {KEY_P}, false, true, false, 1},
                    ToggleRow{"N", {KEY_N}, false, false, true, 1},
                    ToggleRow{"LPNH", {KEY_L, KEY_P, KEY_N, KEY_H}, true, true, true, 1}),
    [](const testing::TestParamInfo<ToggleRow>& info) { return std::string(info.param.name); });

TEST(FrameFps, FirstFrameSteersWithTheInitialRateThenTheMeasuredOne) {
    resetProgramState();
    SceneFolder folder;
    Viewer viewer;
    EXPECT_EQ(viewer.fps, 200.0f);
    fake::state().counter += fake::state().frequency / 50;  // 20 ms
    viewer.drawFrame();
    EXPECT_NEAR(viewer.fps, 50.0f, 0.01f);
    EXPECT_STRNE(viewer.fpsText, "");
}

}  // namespace
