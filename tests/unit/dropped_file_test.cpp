// Files dropped on the window, through WinMain over the platform double: in place of an opened
// model (framed anew, the title after it) or of the scene (its window made anew for the model);
// what cannot be read leaves what is shown and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera/camera.h"
#include "fake_platform.h"
#include "model/dxf_model.h"
#include "render/shown_model.h"
#include "render/viewer.h"
#include "shell/gl_window.h"
#include "shell/main_loop.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

using namespace platform;

namespace {

// Run at each pass that finds the queue empty, with the pass's number; the test's look at the
// viewer while it runs.
std::function<void(int)> script;
int passes = 0;
void runScript() {
    if (script) script(passes++);
}

struct Seen {
    std::string file;  // the model's file name, as the report has it
    bool opened = false;
    bool atHome = false;
    std::string lastLine;
};
Seen seen;

void look() {
    const Viewer& v = *currentViewer;
    seen = {v.shown->model.report.fileName, v.shown->model.opened, v.camera->atHome(),
            v.messages.lines.empty() ? std::string() : v.messages.lines.back().text};
}

// Drops path on the window at the first pass, looks once a frame has been drawn, and closes.
void dropThenClose(const std::string& path) {
    static std::string dropped;
    dropped = path;
    script = [](int pass) {
        if (pass == 0) fake::drop(dropped);
        if (pass == 2) {
            look();
            fake::post(WM_CLOSE);
        }
    };
}

class DroppedFileTest : public testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        folder.writeData("init.txt", "fullscreen=n\n");
        folder.write("house.dxf", oneFaceModel());
        folder.write("other.dxf", "0\nSECTION\n2\nENTITIES\n" + face(0) + face(30) + "0\nENDSEC\n0\nEOF\n");
        folder.write("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string("\0\0SECT", 6));
        folder.write("picture.png", "\x89PNG\r\n\x1a\n");
        folder.write("sub/x", "");
        passes = 0;
        seen = Seen();
        fake::state().onQueueEmpty = runScript;
    }
    void TearDown() override {
        script = nullptr;
        closeAnyWindow();
        Files = ProgramFiles();
    }
    static std::string face(int x) {
        const std::string a = std::to_string(x), b = std::to_string(x + 1);
        return "0\n3DFACE\n8\n0\n10\n" + a + "\n20\n0\n30\n0\n11\n" + b + "\n21\n0\n31\n0\n12\n" + b +
               "\n22\n1\n32\n0\n13\n" + a + "\n23\n1\n33\n0\n";
    }
    int run() { return WinMain(moduleInstance(), nullptr, "", 0); }

    SceneFolder folder;
};

TEST_F(DroppedFileTest, AReadableFileTakesThePlaceOfTheOpenedModel) {
    openModel("house.dxf");
    dropThenClose("other.dxf");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seen.file, "other.dxf");
    EXPECT_TRUE(seen.atHome) << "framed anew";
    EXPECT_EQ(seen.lastLine, "other.dxf - 2 faces, 1 layer - H: help");
    EXPECT_EQ(Files.openedModel, "other.dxf");
    const auto& s = fake::state();
    EXPECT_EQ(s.titles, (std::vector<std::string>{"Plexara - other.dxf"}));
    EXPECT_EQ(s.windowsCreated, 1) << "the window stays";
    EXPECT_TRUE(s.boxes.empty());
}

struct UnreadableRow {
    const char* name;
    const char* path;
    const char* reason;
};

TEST_F(DroppedFileTest, WhatCannotBeReadKeepsTheOpenedModelAndSaysWhy) {
    const UnreadableRow rows[] = {
        {"folder", "sub", "Cannot open sub: Is a directory"},
        {"missing", "gone.dxf", "Cannot open gone.dxf: No such file or directory"},
        {"binary", "binary.dxf", "Cannot read binary.dxf: byte 22: the file ends within a group"},
        {"not DXF", "picture.png", "Cannot read picture.png: line 1: not a group code"},
    };
    for (const UnreadableRow& row : rows) {
        resetProgramState();
        fake::state().onQueueEmpty = runScript;
        passes = 0;
        openModel("house.dxf");
        dropThenClose(row.path);
        EXPECT_EQ(run(), 0) << row.name;
        EXPECT_EQ(seen.file, "house.dxf") << row.name;
        EXPECT_EQ(seen.lastLine, std::string(row.reason) + "") << row.name;
        EXPECT_EQ(Files.openedModel, "house.dxf") << row.name;
        EXPECT_TRUE(fake::state().titles.empty()) << row.name;
        EXPECT_TRUE(fake::state().boxes.empty()) << row.name;
    }
}

// Dropped on the scene's window, a model opens as it would have from the command line: its
// window is made anew with a model's depth buffer.
TEST_F(DroppedFileTest, AReadableFileTakesThePlaceOfTheScene) {
    dropThenClose("other.dxf");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.file, "other.dxf");
    EXPECT_EQ(Files.openedModel, "other.dxf");
    const auto& s = fake::state();
    EXPECT_EQ(s.windowsCreated, 2);
    EXPECT_EQ(s.liveWindows, 0) << "closed at the end";
    EXPECT_EQ(s.lastTitle, "Plexara - other.dxf");
    EXPECT_EQ(s.lastDescriptor.cDepthBits, 24);
    EXPECT_TRUE(s.boxes.empty());
}

TEST_F(DroppedFileTest, WhatCannotBeReadKeepsTheSceneWithABox) {
    dropThenClose("sub");
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(seen.opened);
    EXPECT_FALSE(modelOpened());
    const auto& s = fake::state();
    EXPECT_EQ(s.windowsCreated, 1);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].text, "Cannot open sub: Is a directory");
    EXPECT_EQ(s.boxes[0].caption, "Error");
    EXPECT_EQ(s.boxes[0].icon, Icon::error);
    EXPECT_EQ(s.lastTitle, "Plexara");
}

TEST_F(DroppedFileTest, OfADropNoLongerHeldNothingIsOpened) {
    openModel("house.dxf");
    script = [](int pass) {
        if (pass == 0) fake::post(WM_DROPFILES, 99);  // names no drop
        if (pass == 2) {
            look();
            fake::post(WM_CLOSE);
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seen.file, "house.dxf");
    EXPECT_TRUE(fake::state().titles.empty());
}

}  // namespace
