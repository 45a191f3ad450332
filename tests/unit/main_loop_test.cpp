// WinMain over the platform double: the start-up question, the loop's frames and swaps,
// Escape, F1, closing, and the exit codes.
#include <gtest/gtest.h>

#include <functional>

#include "fake_platform.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "shell/gl_window.h"
#include "state/keys.h"
#include "shell/main_loop.h"
#include "state/program_files.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

using namespace platform;

namespace {

// What to post when the queue runs dry for the n-th time (n from 0). A call that posts nothing
// lets that pass draw; one that posts is followed by another call once the queue is drained.
std::function<void(int)> script;
int emptyPasses = 0;
void runScript() {
    int pass = emptyPasses++;
    if (script) script(pass);
}

class MainLoopTest : public testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        folder.writeData("init.txt", "fullscreen=n\n");
        emptyPasses = 0;
        script = nullptr;
        fake::state().onQueueEmpty = runScript;
    }
    void TearDown() override {
        script = nullptr;
        closeAnyWindow();
    }
    int run() { return WinMain(moduleInstance(), nullptr, "", 0); }
    // Frames drawn: the camera puts the pointer back once per frame, and once when made.
    int framesOf(int viewers) const {
        return static_cast<int>(fake::state().pointerMoves.size()) - viewers;
    }

    SceneFolder folder;
};

struct QuestionRow {
    const char* name;
    const char* settings;  // null: no init.txt
    Answer answer;
    const char* text;
    const char* caption;
    bool fullscreenAfter;
};

class StartQuestionTest : public MainLoopTest, public testing::WithParamInterface<QuestionRow> {};

TEST_P(StartQuestionTest, AskedInTheSettingsLanguageAndDecidesTheMode) {
    const QuestionRow& row = GetParam();
    if (row.settings)
        folder.writeData("init.txt", row.settings);
    else
        folder.removeData("init.txt");
    fake::state().answers = {row.answer};
    script = [](int) { fake::post(WM_CLOSE); };

    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    ASSERT_FALSE(s.boxes.empty());
    EXPECT_EQ(s.boxes[0].text, row.text);
    EXPECT_EQ(s.boxes[0].caption, row.caption);
    EXPECT_EQ(s.boxes[0].buttons, Buttons::yesNo);
    EXPECT_EQ(s.boxes[0].icon, Icon::question);
    EXPECT_EQ(s.boxes[0].owner, Owner::none);
    EXPECT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(fullscreen, row.fullscreenAfter);
    EXPECT_EQ(s.displayChanges, row.fullscreenAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StartQuestionTest,
    testing::Values(
        QuestionRow{"noSettingsYes", nullptr, Answer::yes,
                    "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", true},
        QuestionRow{"noSettingsNo", nullptr, Answer::no,
                    "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", false},
        QuestionRow{"slovakNo", "fullscreen=m\nlanguage=1\n", Answer::no, "Cela obrazovka?",
                    "Nastavenie obrazovky (pocas behu pomocou F1)", false}),
    [](const testing::TestParamInfo<QuestionRow>& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, NoQuestionWhenTheSettingsDecide) {
    script = [](int) { fake::post(WM_CLOSE); };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(fake::state().boxes.empty());
    EXPECT_FALSE(fullscreen);
}

TEST_F(MainLoopTest, CloseEndsTheLoopAtOnceAndTearsDown) {
    script = [](int pass) {
        if (pass == 2) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_EQ(framesOf(1), 2);
    EXPECT_EQ(s.swaps, 2);
    EXPECT_EQ(currentViewer, nullptr);
    EXPECT_EQ(windowHandle, nullptr);
    EXPECT_EQ(s.liveWindows, 0);
    EXPECT_TRUE(s.registeredClasses.empty());
    EXPECT_TRUE(s.boxes.empty());
}

TEST_F(MainLoopTest, EscapeFrameIsNotPresentedAndTheExitCodeIsZero) {
    script = [](int pass) {
        if (pass == 1) fake::post(WM_KEYDOWN, VK_ESCAPE);
    };
    EXPECT_EQ(run(), 0);  // not the key code of the last message
    EXPECT_EQ(framesOf(1), 2);
    EXPECT_EQ(fake::state().swaps, 1);
    EXPECT_EQ(fake::state().liveWindows, 0);
}

TEST_F(MainLoopTest, WholeQueueIsDrainedBeforeAFrame) {
    // Pressed and released between two frames: the frame sees it released.
    script = [](int pass) {
        if (pass == 1) {
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            fake::post(WM_KEYUP, VK_ESCAPE);
        }
        if (pass == 3) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(framesOf(1), 2);
    EXPECT_EQ(fake::state().swaps, 2);
}

TEST_F(MainLoopTest, MinimisedWindowKeepsSwappingWithoutDrawing) {
    script = [](int pass) {
        if (pass == 1) fake::post(WM_ACTIVATE, static_cast<uintptr_t>(makeLParam(0, 1)));
        if (pass == 4) fake::post(WM_ACTIVATE, static_cast<uintptr_t>(makeLParam(1, 0)));
        if (pass == 6) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(framesOf(1), 2);  // after calls 0 and 5
    EXPECT_EQ(fake::state().swaps, 4);  // after calls 0, 2, 3 and 5
}

TEST_F(MainLoopTest, F1RebuildsInTheOtherModeAndTheCursorCountAddsUp) {
    script = [](int pass) {
        if (pass == 1) fake::post(WM_KEYDOWN, VK_F1);
        if (pass == 4) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_EQ(s.windowsCreated, 2);
    EXPECT_EQ(s.lastStyle, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(s.displayChanges, 1);
    EXPECT_EQ(s.displayRestores, 1);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(keys[VK_F1], 0);
    EXPECT_EQ(framesOf(2), 3);
    EXPECT_EQ(s.swaps, 3);  // the F1 pass is presented before the switch
    // Each window hides once and shows once; each Viewer shows once more.
    EXPECT_EQ(s.cursorCount, 2);
    EXPECT_EQ(s.liveWindows, 0);
}

TEST_F(MainLoopTest, F1WithEscapeSwitchesFirstThenEnds) {
    script = [](int pass) {
        if (pass == 1) {
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            fake::post(WM_KEYDOWN, VK_F1);
        }
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_EQ(s.windowsCreated, 2);
    EXPECT_EQ(s.swaps, 1);
    EXPECT_EQ(s.liveWindows, 0);
    EXPECT_TRUE(s.registeredClasses.empty());
    EXPECT_EQ(s.displayRestores, 1);  // the new, full-screen window was torn down
}

// Where the mode cannot change, Yes to "continue in a window?" gives the window back; a press
// of F1 taken while the boxes were up does not bring them again.
TEST_F(MainLoopTest, F1AcceptedInAWindowComesBackOnce) {
    fake::state().displayResult = DISP_CHANGE_BADMODE;
    fake::state().answers = {Answer::ok, Answer::yes};
    fake::state().onBox = [] { keys[VK_F1] = 1; };
    script = [](int pass) {
        if (pass == 1) fake::post(WM_KEYDOWN, VK_F1);
        if (pass == 4) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_EQ(s.windowsCreated, 2);
    EXPECT_EQ(s.displayChanges, 1);
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_EQ(s.boxes[0].text, "The graphics mode is not supported.");
    EXPECT_EQ(s.boxes[1].text, "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?");
    EXPECT_EQ(s.lastStyle, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(framesOf(2), 3) << "the window came back and drew";
}

TEST_F(MainLoopTest, FailedRecreationAfterF1EndsWithZero) {
    script = [](int pass) {
        if (pass == 1) {
            fake::post(WM_KEYDOWN, VK_F1);
            fake::fail(fake::Step::createWindow);
        }
        if (pass == 3) fake::post(WM_CLOSE);  // never reached
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_EQ(emptyPasses, 3);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].text, "Chyba pri tvorbe okna.");
    EXPECT_EQ(currentViewer, nullptr);
    EXPECT_TRUE(s.registeredClasses.empty());
}

TEST_F(MainLoopTest, FailedStartEndsWithZeroBeforeTheLoop) {
    folder.removeData("1.dxf");
    script = [](int) { fake::post(WM_CLOSE); };  // ends a loop that should not have started
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(emptyPasses, 0);
    EXPECT_EQ(fake::state().swaps, 0);
    ASSERT_EQ(fake::state().boxes.size(), 1u);
    EXPECT_EQ(fake::state().boxes[0].text, "Chyba pri vytvarani sceny.");
}

// ---- A model named on the command line ----------------------------------------------------------

class OpenedModelTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        folder.removeData("init.txt");  // an opened model asks nothing without one
        folder.write("models/house.dxf", oneFaceModel());
    }
    void TearDown() override {
        MainLoopTest::TearDown();
        Files = ProgramFiles();  // the next test, in this process, starts with the scene
    }
};

TEST_F(OpenedModelTest, StartsUnaskedInAWindowTitledAfterTheFile) {
    openModel("models/house.dxf");
    script = [](int pass) {
        if (pass == 1) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(s.lastTitle, "Plexara - house.dxf");
    EXPECT_EQ(s.lastStyle, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(s.swaps, 1);
}

// An opened model's frames can be slow: a key pressed and released within one frame is seen
// all the same (the scene drains its queue first, WholeQueueIsDrainedBeforeAFrame).
TEST_F(OpenedModelTest, ATapWithinOneFrameIsSeen) {
    openModel("models/house.dxf");
    static bool closed;
    closed = false;
    script = [](int pass) {
        if (pass == 1) {
            fake::post(WM_KEYDOWN, VK_ESCAPE);
            fake::post(WM_KEYUP, VK_ESCAPE);
        }
        if (pass == 4) {
            closed = true;  // the tap was not seen
            fake::post(WM_CLOSE);
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(fake::state().swaps, 1) << "the frame that saw Escape is not presented";
}

// An opened model's full screen is the desktop at its own size: no mode is asked for, so no box
// can come where modes cannot change; F1 again gives the window back.
TEST_F(OpenedModelTest, F1FillsTheDesktopWithoutAModeChange) {
    openModel("models/house.dxf");
    fake::state().displayResult = DISP_CHANGE_BADMODE;
    script = [](int pass) {
        if (pass == 1) fake::post(WM_KEYDOWN, VK_F1);
        if (pass == 3) {
            const auto& s = fake::state();
            EXPECT_EQ(s.lastStyle, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            EXPECT_EQ(s.lastCreatedRect.right, 1280);
            EXPECT_EQ(s.lastCreatedRect.bottom, 1024);
            EXPECT_TRUE(fullscreen);
            fake::post(WM_KEYDOWN, VK_F1);
        }
        if (pass == 5) fake::post(WM_CLOSE);
    };
    EXPECT_EQ(run(), 0);
    const auto& s = fake::state();
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(s.displayChanges, 0);
    EXPECT_EQ(s.windowsCreated, 3);
    EXPECT_EQ(s.lastStyle, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_FALSE(fullscreen);
}

TEST_F(MainLoopTest, TheSceneKeepsItsTitle) { EXPECT_EQ(windowTitle(), "Plexara"); }

struct UnreadableRow {
    const char* name;
    const char* path;
    const char* reason;
};

class UnreadableModelTest : public OpenedModelTest, public testing::WithParamInterface<UnreadableRow> {};

// One box that names the file and says why, nothing of the scene's, and a status that says so.
TEST_P(UnreadableModelTest, OneBoxWithTheReasonThenExitOne) {
    folder.write("models/binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string("\0\0SECT", 6));
    folder.write("models/folder.dxf/x", "");
    folder.write("models/empty.dxf", "");
    openModel(GetParam().path);
    script = [](int) { fake::post(WM_CLOSE); };  // ends a loop that should not have started
    EXPECT_EQ(run(), 1);
    const auto& s = fake::state();
    EXPECT_EQ(emptyPasses, 0);
    EXPECT_EQ(s.swaps, 0);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].text, GetParam().reason);
    EXPECT_EQ(s.boxes[0].caption, "Error");
    EXPECT_EQ(s.boxes[0].icon, Icon::error);
    EXPECT_EQ(s.boxes[0].buttons, Buttons::ok);
    EXPECT_FALSE(sceneError);
    // Torn down before the box, as every failed creation is.
    EXPECT_EQ(s.liveWindows, 0);
    EXPECT_TRUE(s.registeredClasses.empty());
    EXPECT_EQ(currentViewer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableModelTest,
    testing::Values(
        UnreadableRow{"missing", "models/missing.dxf",
                      "Cannot open models/missing.dxf: No such file or directory"},
        UnreadableRow{"folder", "models/folder.dxf", "Cannot open models/folder.dxf: Is a directory"},
        UnreadableRow{"empty", "models/empty.dxf", "Cannot read models/empty.dxf: the file is empty"},
        UnreadableRow{"binary", "models/binary.dxf",
                      "Cannot read models/binary.dxf: byte 22: the file ends within a group"}),
    [](const testing::TestParamInfo<UnreadableRow>& info) { return std::string(info.param.name); });

TEST_F(OpenedModelTest, ModelGoneBeforeF1EndsWithItsReasonAndOne) {
    openModel("models/house.dxf");
    script = [](int pass) {
        if (pass == 1) {
            std::remove("models/house.dxf");
            fake::post(WM_KEYDOWN, VK_F1);
        }
        if (pass == 3) fake::post(WM_CLOSE);  // never reached
    };
    EXPECT_EQ(run(), 1);
    const auto& s = fake::state();
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].text, "Cannot open models/house.dxf: No such file or directory");
    EXPECT_EQ(s.liveWindows, 0);
}

}  // namespace
