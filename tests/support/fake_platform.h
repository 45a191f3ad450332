// The scriptable test double of the platform layer. Unit tests reset it, script the results
// they need (message-box answers, pointer, clock, display-mode result, failing creation steps)
// and then look at what the program did (boxes in order, every platform call in order, the
// cursor display count, pointer moves, swaps). The executable's folder is scripted too.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/recorded_box.h"

namespace fake {

using platform::RecordedBox;

// Creation and teardown steps that a test can make fail.
enum class Step {
    registerClass,
    unregisterClass,
    createWindow,
    destroyWindow,
    getDC,
    releaseDC,
    choosePixelFormat,
    setPixelFormat,
    createContext,
    makeCurrent,      // making a context current
    releaseCurrent,   // making no context current
    deleteContext,
    count
};

struct State {
    // Message boxes: recorded in order, answered from the script, then ok / the default answer.
    std::vector<RecordedBox> boxes;
    std::deque<platform::Answer> answers;
    platform::Answer defaultQuestionAnswer = platform::Answer::no;

    // Every platform call by name, in order ("registerClass", "showCursor(false)", ...).
    std::vector<std::string> calls;

    // Cursor.
    int cursorCount = 0;
    platform::Point pointer = {0, 0};
    bool pointerReadFails = false;

    // Display: none when set (visibleDisplay answers false with this reason).
    const char* noDisplay = nullptr;
    std::vector<platform::Point> pointerMoves;

    // Clock: the counter, or with hasCounter clear the millisecond clock.
    bool hasCounter = true;
    int64_t frequency = 1000000;
    int64_t counter = 0;
    int64_t counterStep = 0;  // added to the counter at each reading of it: time that passes
    uint32_t milliseconds = 0;

    // Display mode: the result of a change to a mode; restoring always succeeds.
    long displayResult = platform::DISP_CHANGE_SUCCESSFUL;
    int displayChanges = 0;
    int displayRestores = 0;
    platform::Rect desktop = {0, 0, 1280, 1024};  // what desktopSize reports; right 0: unknown

    // Steps that fail.
    bool failing[static_cast<int>(Step::count)] = {};

    // Window layer bookkeeping.
    std::vector<std::string> registeredClasses;
    platform::WindowClass lastClass = {};  // the last class registered successfully
    platform::WindowProc windowProc = nullptr;
    int windowsCreated = 0;
    int liveWindows = 0;
    platform::Rect lastCreatedRect = {0, 0, 0, 0};  // x, y, x + width, y + height as created
    uint32_t lastStyle = 0;
    uint32_t lastExStyle = 0;
    std::string lastTitle;
    platform::Rect clientRect = {0, 0, 800, 600};  // what getClientRect reports
    platform::PixelFormatDescriptor lastDescriptor = {};
    int deepestDepthBits = 32;  // choosePixelFormat finds no format with more depth bits
    bool contextCurrent = false;
    int swaps = 0;

    // Message queue: messages peeked in order; a posted quit is appended as WM_QUIT.
    std::deque<platform::Message> queue;
    // Called when the queue runs dry in peekMessage (before it reports empty); a test can post
    // more messages from it, e.g. to press a key after N frames.
    void (*onQueueEmpty)() = nullptr;
    // Called while a box is up, as the window procedure may be entered from inside the call.
    void (*onBox)() = nullptr;

    // What executableFolder reports (with its trailing '/'; empty: the system cannot tell).
    std::string executableFolder;

    // Paths of the drops posted with drop() (or made with makeDrop), by their number less one;
    // the double never frees them, so that a test can look at a drop after the fact.
    std::vector<std::string> drops;
    // Titles set after creation, in order.
    std::vector<std::string> titles;
};

State& state();
void reset();
void fail(Step step, bool failing = true);
void post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Posts WM_DROPFILES for a file dropped on the window.
void drop(const std::string& path);

// The window the fake hands out (tests compare the window layer's handle with it).
platform::WindowHandle lastWindow();

}  // namespace fake
