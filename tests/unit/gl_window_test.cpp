// The window layer over the platform double: creation in both modes, every creation failure
// with its box and the teardown before it, the display-mode fallback, teardown failures and the
// window procedure.
#include <gtest/gtest.h>

#include <new>

#include "fake_platform.h"
#include "render/viewer.h"
#include "state/flags.h"
#include "shell/gl_window.h"
#include "state/keys.h"
#include "state/program_files.h"
#include "test_allocation.h"
#include "test_scene_folder.h"
#include "unit_program_state.h"

using namespace platform;
using Calls = std::vector<std::string>;

namespace {

class GlWindowTest : public testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override {
        testing_alloc::failNothrowAllocationsOf(0);
        closeAnyWindow();
    }
    bool create(bool full = false) { return createGlWindow("Plexara", 800, 600, 16, full); }

    SceneFolder folder;
};

void expectBox(const fake::RecordedBox& box, const std::string& text, const std::string& caption,
               Icon icon, Buttons buttons = Buttons::ok) {
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.buttons, buttons);
    EXPECT_EQ(box.owner, Owner::none);
}

TEST_F(GlWindowTest, WindowedCreationMakesEverythingInOrder) {
    ASSERT_TRUE(create(false));
    const auto& s = fake::state();
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(s.displayChanges, 0);
    Calls expected = {"registerClass", "showCursor(false)", "createWindow", "getDC",
                      "choosePixelFormat", "setPixelFormat", "createContext", "makeCurrent",
                      "showWindow", "setForegroundWindow", "setFocus"};
    ASSERT_GE(s.calls.size(), expected.size());
    EXPECT_EQ(Calls(s.calls.begin(), s.calls.begin() + expected.size()), expected);

    // The outer window grows by the frame so that the client area is exactly 800 x 600.
    EXPECT_EQ(s.lastTitle, "Plexara");
    EXPECT_EQ(s.lastStyle, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(s.lastExStyle, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    EXPECT_EQ(s.lastCreatedRect.left, 0);
    EXPECT_EQ(s.lastCreatedRect.top, 0);
    EXPECT_EQ(s.lastCreatedRect.right, 808);
    EXPECT_EQ(s.lastCreatedRect.bottom, 628);

    EXPECT_EQ(windowHandle, fake::lastWindow());
    EXPECT_NE(deviceContext, nullptr);
    EXPECT_NE(renderingContext, nullptr);
    ASSERT_NE(currentViewer, nullptr);
    EXPECT_EQ(currentViewer->viewportWidth, 800);  // from the client rectangle
    EXPECT_EQ(s.cursorCount, -1);
}

TEST_F(GlWindowTest, FullscreenCreationSwitchesTheModeAndMakesABorderlessWindow) {
    ASSERT_TRUE(create(true));
    const auto& s = fake::state();
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(s.displayChanges, 1);
    EXPECT_EQ(s.lastStyle, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(s.lastExStyle, WS_EX_APPWINDOW);
    EXPECT_EQ(s.lastCreatedRect.right, 800);
    EXPECT_EQ(s.lastCreatedRect.bottom, 600);
}

TEST_F(GlWindowTest, ClassAndPixelFormatRequestAreTheFixedOnes) {
    ASSERT_TRUE(create(false));
    const WindowClass& windowClass = fake::state().lastClass;
    EXPECT_STREQ(windowClass.className, "OpenGL");
    EXPECT_EQ(windowClass.style, CS_HREDRAW | CS_VREDRAW | CS_OWNDC);
    EXPECT_EQ(windowClass.windowProc, &windowProc);
    EXPECT_EQ(windowClass.instance, moduleInstance());
    EXPECT_EQ(windowClass.largeIcon, IDI_WINLOGO);
    EXPECT_EQ(windowClass.smallIcon, PROGRAM_ICON);

    const PixelFormatDescriptor first = fake::state().lastDescriptor;
    EXPECT_EQ(first.nSize, 40);
    EXPECT_EQ(first.nVersion, 1);
    EXPECT_EQ(first.dwFlags, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
    EXPECT_EQ(first.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(first.cDepthBits, 16);
    EXPECT_EQ(first.cAccumBits + first.cStencilBits + first.cAuxBuffers + first.cAlphaBits, 0);

    // Filled once per run: a later creation with another depth asks for the same format.
    closeAnyWindow();
    ASSERT_TRUE(createGlWindow("Plexara", 800, 600, 32 + first.cColorBits, false));
    EXPECT_EQ(fake::state().lastDescriptor.cColorBits, first.cColorBits);
}

TEST_F(GlWindowTest, ClassRegistrationFailureReportsAndUndoesNothing) {
    fake::fail(fake::Step::registerClass);
    EXPECT_FALSE(create(false));
    const auto& s = fake::state();
    ASSERT_EQ(s.boxes.size(), 1u);
    expectBox(s.boxes[0], "Chyba pri registracii triedy okna.", "ERROR", Icon::warning);
    EXPECT_EQ(s.calls, (Calls{"registerClass", "messageBox(Chyba pri registracii triedy okna.)"}));
}

// Every failure after the class exists: the teardown runs first, then one box.
struct CreationFailure {
    const char* name;
    fake::Step step;  // Step::count: the failure is not a platform step
    const char* text;
    Calls teardown;  // the calls between the failure and the box
};

const Calls CONTEXT_TEARDOWN = {"showCursor(true)", "makeCurrent(none)", "deleteContext",
                                "releaseDC", "destroyWindow", "unregisterClass"};
const Calls DEVICE_TEARDOWN = {"showCursor(true)", "releaseDC", "destroyWindow", "unregisterClass"};

class CreationFailureTest : public GlWindowTest,
                            public testing::WithParamInterface<CreationFailure> {};

TEST_P(CreationFailureTest, TearsDownThenShowsItsBox) {
    const CreationFailure& row = GetParam();
    std::string name = row.name;
    if (name == "viewerMemory") testing_alloc::failNothrowAllocationsOf(sizeof(Viewer));
    if (name == "sceneError") folder.removeData("1.dxf");
    if (row.step != fake::Step::count) fake::fail(row.step);

    EXPECT_FALSE(create(false));
    testing_alloc::failNothrowAllocationsOf(0);

    const auto& s = fake::state();
    ASSERT_EQ(s.boxes.size(), 1u);
    expectBox(s.boxes[0], row.text, "ERROR", Icon::warning);
    Calls expected = row.teardown;
    expected.push_back("messageBox(" + std::string(row.text) + ")");
    EXPECT_EQ(lastCalls(expected.size()), expected);

    EXPECT_EQ(windowHandle, nullptr);
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(renderingContext, nullptr);
    EXPECT_EQ(currentViewer, nullptr);
    EXPECT_EQ(instanceHandle, moduleInstance());
    EXPECT_TRUE(s.registeredClasses.empty());
    EXPECT_EQ(s.liveWindows, 0);
    // The destroyed Viewer shows the cursor once more, on top of the window layer's pair.
    EXPECT_EQ(s.cursorCount, name == "sceneError" ? 1 : 0);
}

Calls withViewerFirst(Calls teardown) {
    teardown.insert(teardown.begin(), "showCursor(true)");
    return teardown;
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, CreationFailureTest,
    testing::Values(
        CreationFailure{"window", fake::Step::createWindow, "Chyba pri tvorbe okna.",
                        {"showCursor(true)", "unregisterClass"}},
        CreationFailure{"deviceContext", fake::Step::getDC, "Nejde vytvorit GL Device Context.",
                        {"showCursor(true)", "destroyWindow", "unregisterClass"}},
        CreationFailure{"choosePixelFormat", fake::Step::choosePixelFormat,
                        "Nejde nájst PixelFormat.", DEVICE_TEARDOWN},
        CreationFailure{"setPixelFormat", fake::Step::setPixelFormat,
                        "Nejde nastavit PixelFormat.", DEVICE_TEARDOWN},
        CreationFailure{"createContext", fake::Step::createContext,
                        "Nejde vytvorit GL Rendering Context.", DEVICE_TEARDOWN},
        CreationFailure{"makeCurrent", fake::Step::makeCurrent,
                        "Nejde aktivovat GL Rendering Context.", CONTEXT_TEARDOWN},
        CreationFailure{"viewerMemory", fake::Step::count, "Chyba pri vytvarani sceny.",
                        CONTEXT_TEARDOWN},
        CreationFailure{"sceneError", fake::Step::count, "Chyba pri vytvarani sceny.",
                        withViewerFirst(CONTEXT_TEARDOWN)}),
    [](const testing::TestParamInfo<CreationFailure>& info) { return std::string(info.param.name); });

TEST_F(GlWindowTest, FullscreenFailureAlsoRestoresTheDisplayMode) {
    fake::fail(fake::Step::createWindow);
    EXPECT_FALSE(create(true));
    EXPECT_EQ(lastCalls(4), (Calls{"showCursor(true)", "restoreDisplayMode", "unregisterClass",
                                   "messageBox(Chyba pri tvorbe okna.)"}));
}

struct DisplayModeRow {
    long result;
    const char* detail;  // null: no detail box
};

class DisplayModeFailureTest : public GlWindowTest,
                               public testing::WithParamInterface<DisplayModeRow> {
protected:
    void answerQuestionWith(Answer answer) {
        if (GetParam().detail) fake::state().answers.push_back(Answer::ok);
        fake::state().answers.push_back(answer);
    }
};

TEST_P(DisplayModeFailureTest, DeclinedQuestionEndsWithTheClassStillRegistered) {
    fake::state().displayResult = GetParam().result;
    answerQuestionWith(Answer::no);
    EXPECT_FALSE(create(true));

    const auto& s = fake::state();
    size_t detailBoxes = GetParam().detail ? 1 : 0;
    ASSERT_EQ(s.boxes.size(), detailBoxes + 2);
    if (detailBoxes)
        expectBox(s.boxes[0], GetParam().detail, "Chyba pri inicializacii grafickeho rezimu",
                  Icon::error);
    expectBox(s.boxes[detailBoxes],
              "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
              Icon::warning, Buttons::yesNo);
    expectBox(s.boxes[detailBoxes + 1], "Program se uzavrie.", "ERROR", Icon::error);
    EXPECT_EQ(s.registeredClasses, (std::vector<std::string>{"OpenGL"}));
    EXPECT_EQ(s.cursorCount, 0);
    EXPECT_EQ(s.windowsCreated, 0);
    EXPECT_EQ(s.displayRestores, 0);
    fake::state().registeredClasses.clear();  // the program would end here
}

TEST_P(DisplayModeFailureTest, AcceptedQuestionGoesOnInAWindow) {
    fake::state().displayResult = GetParam().result;
    answerQuestionWith(Answer::yes);
    ASSERT_TRUE(create(true));
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(fake::state().boxes.size(), GetParam().detail ? 2u : 1u);
    EXPECT_EQ(fake::state().lastStyle, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ASSERT_NE(currentViewer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryResult, DisplayModeFailureTest,
    testing::Values(
        DisplayModeRow{DISP_CHANGE_RESTART,
                       "The computer must be restarted in order for the graphics mode to work."},
        DisplayModeRow{DISP_CHANGE_BADFLAGS, "An invalid set of flags was passed in."},
        DisplayModeRow{DISP_CHANGE_BADMODE, "The graphics mode is not supported."},
        DisplayModeRow{DISP_CHANGE_FAILED, "The display driver failed the specified graphics mode."},
        DisplayModeRow{DISP_CHANGE_NOTUPDATED, nullptr},
        DisplayModeRow{DISP_CHANGE_BADPARAM, nullptr}),
    [](const testing::TestParamInfo<DisplayModeRow>& info) {
        return "result" + std::to_string(info.index);
    });

TEST_F(GlWindowTest, TeardownReportsEveryFailureAndGoesOn) {
    ASSERT_TRUE(create(false));
    delete currentViewer;
    currentViewer = nullptr;
    for (fake::Step step : {fake::Step::releaseCurrent, fake::Step::deleteContext,
                            fake::Step::releaseDC, fake::Step::destroyWindow,
                            fake::Step::unregisterClass})
        fake::fail(step);
    destroyGlWindow();

    const auto& s = fake::state();
    ASSERT_EQ(s.boxes.size(), 5u);
    const char* texts[] = {"DC a RC chyba.", "Chyba: Delete Rendering Context.",
                           "Chyba: Uvolnenia Device Context.", "Chyba: hWnd.",
                           "Nejde odregistrovat okno."};
    for (size_t i = 0; i < 5; ++i) expectBox(s.boxes[i], texts[i], "ERROR", Icon::information);
    EXPECT_EQ(windowHandle, nullptr);
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(renderingContext, nullptr);
    EXPECT_EQ(instanceHandle, nullptr);  // only a failed unregistering clears it
    fake::state().registeredClasses.clear();
}

TEST_F(GlWindowTest, SuccessfulTeardownKeepsTheInstance) {
    ASSERT_TRUE(create(false));
    closeAnyWindow();
    EXPECT_TRUE(fake::state().boxes.empty());
    EXPECT_EQ(instanceHandle, moduleInstance());
    EXPECT_TRUE(fake::state().registeredClasses.empty());
}

// ---- windowProc --------------------------------------------------------------------------------

intptr_t send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return windowProc(fake::lastWindow(), message, wParam, lParam);
}

TEST_F(GlWindowTest, ActivationFollowsTheMinimisedFlagOnly) {
    struct Row {
        unsigned activation, minimised;
        bool active;
    };
    for (Row row : {Row{1, 0, true}, Row{0, 0, true}, Row{1, 1, false}, Row{0, 1, false},
                    Row{2, 0, true}}) {
        active = !row.active;
        EXPECT_EQ(send(WM_ACTIVATE, static_cast<uintptr_t>(makeLParam(row.activation, row.minimised))),
                  0);
        EXPECT_EQ(active, row.active) << row.activation << "," << row.minimised;
    }
    EXPECT_TRUE(fake::state().calls.empty());  // never passed on
}

TEST_F(GlWindowTest, ScreenSaverAndMonitorPowerAreSwallowedOtherCommandsPassOn) {
    send(WM_SYSCOMMAND, SC_SCREENSAVE);
    send(WM_SYSCOMMAND, SC_MONITORPOWER);
    EXPECT_TRUE(fake::state().calls.empty());
    send(WM_SYSCOMMAND, SC_CLOSE);
    send(WM_SYSCOMMAND, SC_SCREENSAVE + 1);
    EXPECT_EQ(fake::state().calls, (Calls{"defWindowProc", "defWindowProc"}));
}

TEST_F(GlWindowTest, CloseOnlyPostsTheQuitMessage) {
    ASSERT_TRUE(create(false));
    fake::state().calls.clear();
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_EQ(fake::state().calls, (Calls{"postQuitMessage"}));
    ASSERT_EQ(fake::state().queue.size(), 1u);
    EXPECT_EQ(fake::state().queue.front().message, WM_QUIT);
    EXPECT_EQ(fake::state().queue.front().wParam, 0u);
    EXPECT_EQ(fake::state().liveWindows, 1);
}

TEST_F(GlWindowTest, SizeReachesTheViewerOnlyWhileOneExists) {
    EXPECT_EQ(send(WM_SIZE, 0, makeLParam(640, 480)), 0);  // no Viewer: ignored
    ASSERT_TRUE(create(false));
    EXPECT_EQ(send(WM_SIZE, 0, makeLParam(640, 0)), 0);
    EXPECT_EQ(currentViewer->viewportWidth, 640);
    EXPECT_EQ(currentViewer->viewportHeight, 0);
    EXPECT_EQ(send(WM_SIZE, 0, makeLParam(65535, 1024)), 0);
    EXPECT_EQ(currentViewer->viewportWidth, 65535);
    EXPECT_EQ(currentViewer->viewportHeight, 1024);
}

TEST_F(GlWindowTest, KeyMessagesAreRecordedSystemKeysAreNot) {
    EXPECT_EQ(send(WM_KEYDOWN, 'P'), 0);
    EXPECT_EQ(keys[KEY_P], 1);
    EXPECT_EQ(send(WM_RBUTTONDOWN), 0);
    EXPECT_EQ(keys[VK_RBUTTON], 1);
    EXPECT_TRUE(fake::state().calls.empty());
    send(WM_SYSKEYDOWN, 'Q');
    EXPECT_EQ(keys[static_cast<unsigned char>('Q')], 0);
    EXPECT_EQ(fake::state().calls, (Calls{"defWindowProc"}));
}

// An opened model asks for 24 depth bits; a display without them gives the scene's 16.
TEST_F(GlWindowTest, AnOpenedModelAsksForADeeperDepthBufferAndFallsBack) {
    folder.write("house.dxf", oneFaceModel());
    const struct {
        const char* name;
        std::string model;
        int deepest;        // what the display offers
        int asks, depth;    // format requests, and the depth of the last
    } cases[] = {
        {"scene", "", 32, 1, 16},
        {"opened", "house.dxf", 32, 1, 24},
        {"opened on a shallow display", "house.dxf", 16, 2, 16},
        {"opened where nothing can be had", "house.dxf", 8, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAnyWindow();
        resetProgramState();
        Files.openedModel = c.model;
        fake::state().deepestDepthBits = c.deepest;
        const bool made = create(false);
        EXPECT_EQ(made, c.deepest >= 16);
        long asks = 0;
        for (const std::string& call : fake::state().calls) asks += call == "choosePixelFormat";
        EXPECT_EQ(asks, c.asks);
        EXPECT_EQ(fake::state().lastDescriptor.cDepthBits, c.depth);
    }
    Files.openedModel.clear();
}

// The wheel is taken by the window procedure, not passed to the default handling.
TEST_F(GlWindowTest, TheWheelIsRecordedForTheFrame) {
    wheelTurn = 0;
    EXPECT_EQ(windowProc(nullptr, WM_MOUSEWHEEL, uintptr_t{120} << 16, 0), 0);
    EXPECT_EQ(wheelTurn, 120);
    EXPECT_TRUE(fake::state().calls.empty());
    wheelTurn = 0;
}

}  // namespace
