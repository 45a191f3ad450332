// The platform layer's test double: every function of platform.h over the scriptable State.
#include "fake_platform.h"

#include <algorithm>
#include <cstdio>

namespace fake {

namespace {
State theState;
// Distinct non-null handles; their values mean nothing.
char instanceTag, windowTags[64], deviceTags[64], contextTags[64];
int nextHandle = 0;

bool failing(Step step) { return theState.failing[static_cast<int>(step)]; }
void note(const std::string& call) { theState.calls.push_back(call); }
}  // namespace

State& state() { return theState; }

void reset() {
    theState = State();
    nextHandle = 0;
}

void fail(Step step, bool isFailing) { theState.failing[static_cast<int>(step)] = isFailing; }

void post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    theState.queue.push_back({lastWindow(), message, wParam, lParam});
}

void drop(const std::string& path) {
    theState.drops.push_back(path);
    post(platform::WM_DROPFILES, theState.drops.size());
}

platform::WindowHandle lastWindow() {
    if (theState.windowsCreated == 0) return nullptr;
    return reinterpret_cast<platform::WindowHandle>(&windowTags[(theState.windowsCreated - 1) % 64]);
}

}  // namespace fake

namespace platform {

using fake::Step;
using fake::theState;

InstanceHandle moduleInstance() { return reinterpret_cast<InstanceHandle>(&fake::instanceTag); }

const char* executableFolder() { return theState.executableFolder.c_str(); }

Answer showSystemMessageBox(const char* text, const char* caption, Buttons buttons, Icon icon,
                            Owner owner) {
    theState.boxes.push_back({text ? text : "", caption ? caption : "", buttons, icon, owner});
    fake::note("messageBox(" + std::string(text ? text : "") + ")");
    if (theState.onBox) theState.onBox();
    if (!theState.answers.empty()) {
        Answer answer = theState.answers.front();
        theState.answers.pop_front();
        return answer;
    }
    return buttons == Buttons::yesNo ? theState.defaultQuestionAnswer : Answer::ok;
}

bool readyForGraphics(const char*&) {
    fake::note("readyForGraphics");
    return true;
}

bool visibleDisplay(const char*& why) {
    fake::note("visibleDisplay");
    if (!theState.noDisplay) return true;
    why = theState.noDisplay;
    return false;
}

int showCursor(bool show) {
    theState.cursorCount += show ? 1 : -1;
    fake::note(show ? "showCursor(true)" : "showCursor(false)");
    return theState.cursorCount;
}

bool getCursorPos(Point& point) {
    if (theState.pointerReadFails) return false;
    point = theState.pointer;
    return true;
}

bool setCursorPos(int x, int y) {
    theState.pointer = {x, y};
    theState.pointerMoves.push_back({x, y});
    return true;
}

bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = theState.hasCounter ? theState.frequency : 0;
    return theState.hasCounter;
}

bool queryPerformanceCounter(int64_t& count) {
    theState.counter += theState.counterStep;
    count = theState.counter;
    return theState.hasCounter;
}

uint32_t timeGetTime() { return theState.milliseconds; }

bool peekMessage(Message& message) {
    if (theState.queue.empty() && theState.onQueueEmpty) theState.onQueueEmpty();
    if (theState.queue.empty()) return false;
    message = theState.queue.front();
    theState.queue.pop_front();
    return true;
}

void translateMessage(const Message&) {}

intptr_t dispatchMessage(const Message& message) {
    if (!theState.windowProc) return 0;
    return theState.windowProc(message.window, message.message, message.wParam, message.lParam);
}

void postQuitMessage(int exitCode) {
    fake::note("postQuitMessage");
    theState.queue.push_back({nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0});
}

intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
    fake::note("defWindowProc");
    if (message == WM_SYSKEYDOWN && wParam == 115 && theState.windowProc)  // Alt+F4
        theState.windowProc(window, WM_CLOSE, 0, 0);
    return 0;
}

bool registerClass(const WindowClass& windowClass) {
    fake::note("registerClass");
    std::string name = windowClass.className ? windowClass.className : "";
    auto& classes = theState.registeredClasses;
    if (fake::failing(Step::registerClass) ||
        std::find(classes.begin(), classes.end(), name) != classes.end())
        return false;
    classes.push_back(name);
    theState.lastClass = windowClass;
    theState.windowProc = windowClass.windowProc;
    return true;
}

bool unregisterClass(const char* className, InstanceHandle) {
    fake::note("unregisterClass");
    auto& classes = theState.registeredClasses;
    auto found = std::find(classes.begin(), classes.end(), std::string(className ? className : ""));
    if (fake::failing(Step::unregisterClass) || found == classes.end()) return false;
    classes.erase(found);
    return true;
}

long changeDisplaySettings(const DisplayMode* mode, uint32_t) {
    if (!mode) {
        fake::note("restoreDisplayMode");
        ++theState.displayRestores;
        return DISP_CHANGE_SUCCESSFUL;
    }
    fake::note("changeDisplaySettings");
    ++theState.displayChanges;
    return theState.displayResult;
}

bool desktopSize(int& width, int& height) {
    fake::note("desktopSize");
    if (theState.desktop.right <= 0) return false;
    width = theState.desktop.right;
    height = theState.desktop.bottom;
    return true;
}

bool adjustWindowRectEx(Rect& rect, uint32_t style, bool, uint32_t) {
    // A fixed frame for framed windows, none for pop-ups, so tests can tell them apart.
    if (!(style & WS_POPUP)) {
        rect.left -= 4;
        rect.top -= 24;
        rect.right += 4;
        rect.bottom += 4;
    }
    return true;
}

WindowHandle createWindow(uint32_t exStyle, const char*, const char* title, uint32_t style, int x,
                          int y, int width, int height, InstanceHandle) {
    fake::note("createWindow");
    if (fake::failing(Step::createWindow)) return nullptr;
    ++theState.windowsCreated;
    ++theState.liveWindows;
    theState.lastCreatedRect = {x, y, x + width, y + height};
    theState.lastStyle = style;
    theState.lastExStyle = exStyle;
    theState.lastTitle = title ? title : "";
    return fake::lastWindow();
}

bool destroyWindow(WindowHandle) {
    fake::note("destroyWindow");
    if (fake::failing(Step::destroyWindow)) return false;
    --theState.liveWindows;
    return true;
}

void showWindow(WindowHandle) { fake::note("showWindow"); }
bool setForegroundWindow(WindowHandle) {
    fake::note("setForegroundWindow");
    return true;
}
WindowHandle setFocus(WindowHandle window) {
    fake::note("setFocus");
    return window;
}

bool getClientRect(WindowHandle, Rect& rect) {
    rect = theState.clientRect;
    return true;
}

bool setWindowTitle(WindowHandle, const char* title) {
    fake::note("setWindowTitle");
    if (theState.liveWindows == 0) return false;
    theState.lastTitle = title ? title : "";
    theState.titles.push_back(theState.lastTitle);
    return true;
}

const char* droppedPath(uintptr_t drop) {
    if (drop == 0 || drop > theState.drops.size()) return nullptr;
    return theState.drops[drop - 1].c_str();
}

WindowHandle programWindow() { return theState.liveWindows > 0 ? fake::lastWindow() : nullptr; }

DeviceContext getDC(WindowHandle) {
    fake::note("getDC");
    if (fake::failing(Step::getDC)) return nullptr;
    return reinterpret_cast<DeviceContext>(&fake::deviceTags[fake::nextHandle++ % 64]);
}

bool releaseDC(WindowHandle, DeviceContext) {
    fake::note("releaseDC");
    return !fake::failing(Step::releaseDC);
}

int choosePixelFormat(DeviceContext, const PixelFormatDescriptor& descriptor) {
    fake::note("choosePixelFormat");
    theState.lastDescriptor = descriptor;
    if (descriptor.cDepthBits > theState.deepestDepthBits) return 0;
    return fake::failing(Step::choosePixelFormat) ? 0 : 1;
}

bool setPixelFormat(DeviceContext, int, const PixelFormatDescriptor&) {
    fake::note("setPixelFormat");
    return !fake::failing(Step::setPixelFormat);
}

RenderingContext createContext(DeviceContext) {
    fake::note("createContext");
    if (fake::failing(Step::createContext)) return nullptr;
    return reinterpret_cast<RenderingContext>(&fake::contextTags[fake::nextHandle++ % 64]);
}

bool makeCurrent(DeviceContext device, RenderingContext context) {
    bool releasing = !device && !context;
    fake::note(releasing ? "makeCurrent(none)" : "makeCurrent");
    if (fake::failing(releasing ? Step::releaseCurrent : Step::makeCurrent)) return false;
    theState.contextCurrent = !releasing;
    return true;
}

bool deleteContext(RenderingContext) {
    fake::note("deleteContext");
    return !fake::failing(Step::deleteContext);
}

bool swapBuffers(DeviceContext) {
    fake::note("swapBuffers");
    ++theState.swaps;
    return true;
}

// No GL behind the double: nothing beyond the linked GL 1.1.
void* glProcedure(const char*) { return nullptr; }

}  // namespace platform

// The tools' switches do nothing here: the double is scripted directly.
#include "platform/tool_controls.h"
namespace platform {
void setWindowsHidden(bool) {}
void useSteppedClock() {}
void advanceClock(double) {}
void useVirtualPointer(int, int) {}
void setGlProceduresHidden(bool) {}
uintptr_t makeDrop(const char* path) {
    theState.drops.push_back(path ? path : "");
    return theState.drops.size();
}
}  // namespace platform
