// The SDL backend against a real display (Xvfb) or SDL's offscreen driver: window classes,
// window sizes, display modes, the cursor, the tools' switches, event translation and the
// message box without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/backend.h"
#include "platform/tool_controls.h"

using namespace platform;

namespace {

constexpr const char* testClass = "PlexaraPlatformTest";
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

std::vector<Message> received;  // what the test window's procedure was handed

// Records every message; system keys and commands go on to the default handling, as the
// program's window procedure does with them.
intptr_t recordingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCOMMAND)
        return defWindowProc(window, message, wParam, lParam);
    return 0;
}

WindowClass testWindowClass(int smallIcon = PROGRAM_ICON) {
    return {CS_HREDRAW | CS_VREDRAW | CS_OWNDC, recordingProc, moduleInstance(), IDI_WINLOGO,
            smallIcon, testClass};
}

bool displayPossible() { return std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER"); }

bool onX11() { return sdl::startVideo() && SDL_GetCurrentVideoDriver() == std::string("x11"); }

std::vector<Message> drain() {
    std::vector<Message> messages;
    Message message;
    while (peekMessage(message)) messages.push_back(message);
    return messages;
}

// The non-empty passes of the queue (each up to a peek that reports empty) until two passes in
// a row come out empty (a pass may end before its first message).
std::vector<std::vector<Message>> drainPasses() {
    std::vector<std::vector<Message>> passes;
    int emptyInARow = 0;
    while (emptyInARow < 2) {
        std::vector<Message> pass = drain();
        emptyInARow = pass.empty() ? emptyInARow + 1 : 0;
        if (!pass.empty()) passes.push_back(pass);
    }
    return passes;
}

WindowHandle createWindowed(int width, int height) {
    Rect rect = {0, 0, width, height};
    adjustWindowRectEx(rect, WS_OVERLAPPEDWINDOW, false, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    return createWindow(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, testClass, "Skúšobné okno",
                        WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        rect.right - rect.left, rect.bottom - rect.top, moduleInstance());
}

// A registered test class and one hidden windowed 800 x 600 window of it.
class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!displayPossible()) GTEST_SKIP() << "no display (set DISPLAY or SDL_VIDEODRIVER)";
        setWindowsHidden(true);
        ASSERT_TRUE(registerClass(testWindowClass()));
        window = createWindowed(800, 600);
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
        drain();
        received.clear();
    }
    void TearDown() override {
        if (window) {
            EXPECT_TRUE(destroyWindow(window));
        }
        unregisterClass(testClass, moduleInstance());
        received.clear();
    }
    uint32_t sdlId() const { return SDL_GetWindowID(window->sdl); }
    WindowHandle window = nullptr;
};

// ---- Window class and windows ----------------------------------------------------------------

TEST(PlatformClass, RegistersOnceAndUnregistersOnlyWhatIsRegistered) {
    EXPECT_TRUE(registerClass(testWindowClass()));
    EXPECT_FALSE(registerClass(testWindowClass())) << "a second registration must fail";
    EXPECT_TRUE(unregisterClass(testClass, moduleInstance()));
    EXPECT_FALSE(unregisterClass(testClass, moduleInstance())) << "unknown class";
    EXPECT_FALSE(unregisterClass(nullptr, moduleInstance()));
    EXPECT_TRUE(registerClass(testWindowClass())) << "registering again after unregistering";
    EXPECT_TRUE(unregisterClass(testClass, moduleInstance()));
}

TEST(PlatformClass, WindowOfAnUnknownClassIsNotMade) {
    EXPECT_EQ(createWindow(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           moduleInstance()),
              nullptr);
}

TEST_F(PlatformWindow, ClassStaysRegisteredWhileItsWindowExists) {
    EXPECT_FALSE(unregisterClass(testClass, moduleInstance()));
    EXPECT_TRUE(destroyWindow(window));
    EXPECT_FALSE(destroyWindow(window)) << "a destroyed window is no window";
    window = nullptr;
    EXPECT_TRUE(unregisterClass(testClass, moduleInstance()));
    EXPECT_TRUE(registerClass(testWindowClass()));  // for TearDown
}

// F1 destroys the window and makes another; the program's window is always the live one.
TEST_F(PlatformWindow, ProgramWindowIsTheNewestLiveWindow) {
    EXPECT_EQ(programWindow(), window);
    WindowHandle second = createWindowed(320, 240);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(programWindow(), second);
    ASSERT_TRUE(destroyWindow(second));
    EXPECT_EQ(programWindow(), window);
    ASSERT_TRUE(destroyWindow(window));
    window = nullptr;
    EXPECT_EQ(programWindow(), nullptr);
}

TEST_F(PlatformWindow, ScreenSaverIsOffWhileAWindowExists) {
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(destroyWindow(window));
    window = nullptr;
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(PlatformFrame, WindowedStylesGrowThePopupDoesNot) {
    Rect windowed = {0, 0, 800, 600};
    adjustWindowRectEx(windowed, WS_OVERLAPPEDWINDOW, false, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    EXPECT_LT(windowed.left, 0);
    EXPECT_LT(windowed.top, windowed.left) << "the caption sits above the client area";
    EXPECT_GT(windowed.right, 800);
    EXPECT_GT(windowed.bottom, 600);
    Rect popup = {0, 0, 800, 600};
    adjustWindowRectEx(popup, WS_POPUP, false, WS_EX_APPWINDOW);
    EXPECT_EQ(popup.left, 0);
    EXPECT_EQ(popup.top, 0);
    EXPECT_EQ(popup.right, 800);
    EXPECT_EQ(popup.bottom, 600);
}

TEST_F(PlatformWindow, ClientAreaIsExactlyTheSizeAskedForAtTheOrigin) {
    Rect client = {};
    ASSERT_TRUE(getClientRect(window, client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    int x = -1, y = -1;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    Uint32 flags = SDL_GetWindowFlags(window->sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "Skúšobné okno");  // UTF-8 as given
}

TEST_F(PlatformWindow, CreationSendsTheClientSizeToTheProcedureAtOnce) {
    WindowHandle second = createWindowed(320, 200);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(received.empty()) << "WM_SIZE must arrive inside createWindow";
    EXPECT_EQ(received[0].window, second);
    EXPECT_EQ(received[0].message, WM_SIZE);
    EXPECT_EQ(lowWord(received[0].lParam), 320u);
    EXPECT_EQ(highWord(received[0].lParam), 200u);
    EXPECT_TRUE(destroyWindow(second));
}

TEST_F(PlatformWindow, ResizingSendsTheNewDrawableSize) {
    SDL_SetWindowSize(window->sdl, 640, 480);
    bool seen = false;
    for (int tries = 0; tries < 200 && !seen; ++tries) {
        for (const Message& message : drain())
            seen = seen || (message.message == WM_SIZE && lowWord(message.lParam) == 640 &&
                            highWord(message.lParam) == 480);
        if (!seen) SDL_Delay(10);
    }
    EXPECT_TRUE(seen) << "no WM_SIZE 640 x 480 within 2 s";
    Rect client = {};
    getClientRect(window, client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

TEST_F(PlatformWindow, ShowingSendsActivationAndTeardownDeactivation) {
    setWindowsHidden(false);
    showWindow(window);
    setWindowsHidden(true);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().message, WM_ACTIVATE);
    EXPECT_EQ(received.back().wParam, WA_ACTIVE);
    EXPECT_TRUE(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN);
    received.clear();
    EXPECT_TRUE(destroyWindow(window));
    window = nullptr;
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_ACTIVATE);
    EXPECT_EQ(received[0].wParam, WA_INACTIVE);
    EXPECT_TRUE(drain().empty()) << "events of a destroyed window must be dropped";
}

TEST_F(PlatformWindow, HiddenWindowsStayHidden) {
    showWindow(window);
    EXPECT_FALSE(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(setForegroundWindow(window));
    EXPECT_TRUE(received.empty()) << "a window that is not shown is not activated";
}

// ---- Device context, pixel format, rendering context ----------------------------------------

PixelFormatDescriptor request(uint8_t colorBits) {
    PixelFormatDescriptor descriptor = {};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = colorBits;
    descriptor.cDepthBits = 16;
    return descriptor;
}

TEST_F(PlatformWindow, PixelFormatThenContextInTheProgramsOrder) {
    DeviceContext device = getDC(window);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(getDC(window), device) << "a window keeps its own device context";
    EXPECT_EQ(createContext(device), nullptr) << "no context before a pixel format";
    PixelFormatDescriptor noGl = request(24);
    noGl.dwFlags &= ~PFD_SUPPORT_OPENGL;
    EXPECT_EQ(choosePixelFormat(device, noGl), 0);
    PixelFormatDescriptor wanted = request(24);
    int format = choosePixelFormat(device, wanted);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(setPixelFormat(device, format, wanted));
    int other = choosePixelFormat(device, request(16));
    EXPECT_EQ(other, 0) << "the window cannot be remade once its format is set";
    RenderingContext context = createContext(device);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "creating leaves nothing current";
    ASSERT_TRUE(makeCurrent(device, context));
    int red = 0, depth = 0, doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_GE(red, 8);
    EXPECT_GE(depth, 16);
    if (onX11()) {
        EXPECT_EQ(doubleBuffer, 1);  // the offscreen driver's surfaces have one buffer
    }
    EXPECT_TRUE(swapBuffers(device));
    EXPECT_TRUE(makeCurrent(nullptr, nullptr));
    EXPECT_TRUE(deleteContext(context));
    EXPECT_FALSE(deleteContext(context)) << "a deleted context is no context";
    EXPECT_FALSE(makeCurrent(device, context));
    EXPECT_TRUE(releaseDC(window, device));
}

// ---- Display modes ---------------------------------------------------------------------------

// Xvfb started as the tests expect (-screen 0 1280x1024x24) offers that one mode only.
bool onTheTestScreen() {
    SDL_DisplayMode desktop;
    return onX11() && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == 1280 &&
           desktop.h == 1024 && SDL_GetNumDisplayModes(0) == 1;
}

TEST(PlatformDisplayMode, OnlyAnExactModeIsAccepted) {
    if (!displayPossible() || !onTheTestScreen()) GTEST_SKIP() << "needs Xvfb 1280x1024";
    struct Case {
        int width, height, bits;
        long result;
    } cases[] = {
        {800, 600, 16, DISP_CHANGE_BADMODE},
        {800, 600, 32, DISP_CHANGE_BADMODE},
        {1280, 1000, 32, DISP_CHANGE_BADMODE},
        {0, 0, 32, DISP_CHANGE_BADMODE},
        {1280, 1024, 32, DISP_CHANGE_SUCCESSFUL},
        {1280, 1024, 16, DISP_CHANGE_SUCCESSFUL},  // colour depth is matched as closely as may be
    };
    for (const Case& c : cases) {
        DisplayMode mode = {c.width, c.height, c.bits};
        EXPECT_EQ(changeDisplaySettings(&mode, CDS_FULLSCREEN), c.result)
            << c.width << " x " << c.height << " x " << c.bits;
    }
    EXPECT_EQ(changeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

TEST(PlatformDisplayMode, PopupTakesTheModeSetAndRestoringLeavesFullScreen) {
    if (!displayPossible() || !onTheTestScreen()) GTEST_SKIP() << "needs Xvfb 1280x1024";
    setWindowsHidden(true);
    ASSERT_TRUE(registerClass(testWindowClass()));
    DisplayMode mode = {1280, 1024, 32};
    ASSERT_EQ(changeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    Rect rect = {0, 0, 1280, 1024};
    adjustWindowRectEx(rect, WS_POPUP, false, WS_EX_APPWINDOW);
    WindowHandle popup = createWindow(WS_EX_APPWINDOW, testClass, "Skúšobné okno",
                                      WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top,
                                      moduleInstance());
    ASSERT_NE(popup, nullptr);
    Uint32 flags = SDL_GetWindowFlags(popup->sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    Rect client = {};
    getClientRect(popup, client);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 1024);
    EXPECT_EQ(changeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(SDL_GetWindowFlags(popup->sdl) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(destroyWindow(popup));
    EXPECT_TRUE(unregisterClass(testClass, moduleInstance()));
}

TEST(PlatformDisplayMode, UnknownFlagsAreRefused) {
    DisplayMode mode = {1280, 1024, 32};
    EXPECT_EQ(changeDisplaySettings(&mode, 0x40000000), DISP_CHANGE_BADFLAGS);
}

// ---- Cursor, pointer and clock ---------------------------------------------------------------

TEST(PlatformCursor, DisplayCountDecidesVisibility) {
    if (!displayPossible()) GTEST_SKIP() << "no display";
    int start = showCursor(true) - 1;  // whatever earlier tests left, it is balanced below
    EXPECT_EQ(showCursor(false), start);
    EXPECT_EQ(showCursor(false), start - 1);
    EXPECT_EQ(showCursor(false), start - 2);
    if (start - 2 < 0) {
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    showCursor(true);
    showCursor(true);
    EXPECT_EQ(showCursor(true), start + 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), start + 1 >= 0 ? SDL_ENABLE : SDL_DISABLE);
    EXPECT_EQ(showCursor(false), start);
}

TEST(PlatformCursor, RealPointerGoesWhereItIsPut) {
    if (!displayPossible() || !onX11()) GTEST_SKIP() << "needs X";
    ASSERT_TRUE(setCursorPos(123, 234));
    Point point = {};
    ASSERT_TRUE(getCursorPos(point));
    EXPECT_EQ(point.x, 123);
    EXPECT_EQ(point.y, 234);
}

// Exit code 0 when the virtual pointer and the stepped clock behave.
[[noreturn]] void tryToolControls() {
    useVirtualPointer(400, 300);
    Point point = {};
    bool ok = getCursorPos(point) && point.x == 400 && point.y == 300;
    ok = ok && setCursorPos(-5, 7) && getCursorPos(point) && point.x == -5 && point.y == 7;
    useSteppedClock();
    int64_t frequency = 0, before = 0, still = 0, after = 0;
    ok = ok && queryPerformanceFrequency(frequency) && frequency == 1000000000;
    queryPerformanceCounter(before);
    SDL_Delay(20);
    queryPerformanceCounter(still);
    ok = ok && still == before;  // the stepped clock does not run by itself
    uint32_t millisecondsBefore = timeGetTime();
    advanceClock(1.0 / 60.0);
    queryPerformanceCounter(after);
    ok = ok && after - before == 16666667;
    advanceClock(0.5);
    ok = ok && timeGetTime() - millisecondsBefore == 516;
    std::_Exit(ok ? 0 : 1);
}

// The tools' switches stay on once set, so they are tried in a child process.
TEST(PlatformToolControls, VirtualPointerAndSteppedClock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tryToolControls(), ::testing::ExitedWithCode(0), "");
}

TEST(PlatformClock, RealCounterRuns) {
    int64_t frequency = 0, before = 0, after = 0;
    ASSERT_TRUE(queryPerformanceFrequency(frequency));
    EXPECT_GT(frequency, 0);
    queryPerformanceCounter(before);
    uint32_t milliseconds = timeGetTime();
    SDL_Delay(20);
    queryPerformanceCounter(after);
    EXPECT_GE(after - before, frequency / 100);
    EXPECT_GE(timeGetTime() - milliseconds, 15u);
}

// ---- Event translation -----------------------------------------------------------------------

struct KeyCase {
    SDL_Scancode scancode;
    uint16_t mod;
    uint32_t message;  // of the key-down
    unsigned virtualKey;
};

void pushKey(uint32_t windowId, SDL_Scancode scancode, uint16_t mod, bool down, bool repeat = false) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

TEST_F(PlatformWindow, KeysBecomeVirtualKeyMessages) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, 0, WM_KEYDOWN, 65},          {SDL_SCANCODE_Z, 0, WM_KEYDOWN, 90},
        {SDL_SCANCODE_H, KMOD_LSHIFT, WM_KEYDOWN, 72}, {SDL_SCANCODE_0, 0, WM_KEYDOWN, 48},
        {SDL_SCANCODE_1, 0, WM_KEYDOWN, 49},          {SDL_SCANCODE_9, 0, WM_KEYDOWN, 57},
        {SDL_SCANCODE_F1, 0, WM_KEYDOWN, 112},        {SDL_SCANCODE_F12, 0, WM_KEYDOWN, 123},
        {SDL_SCANCODE_LEFT, 0, WM_KEYDOWN, 37},       {SDL_SCANCODE_UP, 0, WM_KEYDOWN, 38},
        {SDL_SCANCODE_RIGHT, 0, WM_KEYDOWN, 39},      {SDL_SCANCODE_DOWN, 0, WM_KEYDOWN, 40},
        {SDL_SCANCODE_PAGEUP, 0, WM_KEYDOWN, 33},     {SDL_SCANCODE_PAGEDOWN, 0, WM_KEYDOWN, 34},
        {SDL_SCANCODE_ESCAPE, 0, WM_KEYDOWN, 27},     {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, WM_KEYDOWN, 16},
        {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, WM_KEYDOWN, 16}, {SDL_SCANCODE_LCTRL, KMOD_LCTRL, WM_KEYDOWN, 17},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, WM_KEYDOWN, 17}, {SDL_SCANCODE_L, KMOD_LCTRL, WM_KEYDOWN, 76},
        {SDL_SCANCODE_SPACE, 0, WM_KEYDOWN, 32},      {SDL_SCANCODE_RETURN, 0, WM_KEYDOWN, 13},
        {SDL_SCANCODE_TAB, 0, WM_KEYDOWN, 9},         {SDL_SCANCODE_BACKSPACE, 0, WM_KEYDOWN, 8},
        {SDL_SCANCODE_HOME, 0, WM_KEYDOWN, 36},       {SDL_SCANCODE_END, 0, WM_KEYDOWN, 35},
        {SDL_SCANCODE_INSERT, 0, WM_KEYDOWN, 45},     {SDL_SCANCODE_DELETE, 0, WM_KEYDOWN, 46},
        {SDL_SCANCODE_KP_8, KMOD_NUM, WM_KEYDOWN, 0x68}, {SDL_SCANCODE_KP_0, KMOD_NUM, WM_KEYDOWN, 0x60},
        {SDL_SCANCODE_KP_8, 0, WM_KEYDOWN, 38},       {SDL_SCANCODE_KP_3, 0, WM_KEYDOWN, 34},
        {SDL_SCANCODE_KP_ENTER, 0, WM_KEYDOWN, 13},   {SDL_SCANCODE_KP_PLUS, 0, WM_KEYDOWN, 0x6B},
        {SDL_SCANCODE_COMMA, 0, WM_KEYDOWN, 0xBC},    {SDL_SCANCODE_MINUS, 0, WM_KEYDOWN, 0xBD},
        {SDL_SCANCODE_SLASH, 0, WM_KEYDOWN, 0xBF},    {SDL_SCANCODE_GRAVE, 0, WM_KEYDOWN, 0xC0},
        // System keys: Alt itself, F10, and anything while Alt is held.
        {SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN, 18}, {SDL_SCANCODE_RALT, KMOD_RALT, WM_SYSKEYDOWN, 18},
        {SDL_SCANCODE_F10, 0, WM_SYSKEYDOWN, 121},    {SDL_SCANCODE_A, KMOD_LALT, WM_SYSKEYDOWN, 65},
        {SDL_SCANCODE_UP, KMOD_RALT, WM_SYSKEYDOWN, 38},
    };
    for (const KeyCase& c : cases) {
        pushKey(sdlId(), c.scancode, c.mod, true);
        pushKey(sdlId(), c.scancode, c.mod, false);
        std::vector<Message> messages;
        for (const auto& pass : drainPasses()) messages.insert(messages.end(), pass.begin(), pass.end());
        const char* name = SDL_GetScancodeName(c.scancode);
        ASSERT_EQ(messages.size(), 2u) << name;
        uint32_t up = c.message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP;
        EXPECT_EQ(messages[0].message, c.message) << name;
        EXPECT_EQ(messages[0].wParam, c.virtualKey) << name;
        EXPECT_EQ(messages[0].window, window) << name;
        EXPECT_EQ(messages[1].message, up) << name;
        EXPECT_EQ(messages[1].wParam, c.virtualKey) << name;
    }
}

// Without a window manager X never tells SDL which window has the keyboard.
TEST_F(PlatformWindow, KeysWithoutAFocusedWindowGoToTheProgramsWindow) {
    pushKey(0, SDL_SCANCODE_ESCAPE, 0, true);
    std::vector<Message> messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].window, window);
    EXPECT_EQ(messages[0].wParam, 27u);
}

TEST_F(PlatformWindow, KeysWithoutACodeGiveNoMessage) {
    pushKey(sdlId(), SDL_SCANCODE_AUDIONEXT, 0, true);
    pushKey(sdlId(), SDL_SCANCODE_VOLUMEUP, 0, true);
    EXPECT_TRUE(drain().empty());
}

TEST_F(PlatformWindow, AutoRepeatGivesFurtherKeyDowns) {
    pushKey(sdlId(), SDL_SCANCODE_P, 0, true);
    pushKey(sdlId(), SDL_SCANCODE_P, 0, true, true);
    pushKey(sdlId(), SDL_SCANCODE_P, 0, true, true);
    std::vector<Message> messages = drain();
    ASSERT_EQ(messages.size(), 3u);
    for (const Message& message : messages) {
        EXPECT_EQ(message.message, WM_KEYDOWN);
        EXPECT_EQ(message.wParam, 80u);
    }
    EXPECT_FALSE(messages[0].lParam & (1 << 30)) << "first press: key was up";
    EXPECT_TRUE(messages[1].lParam & (1 << 30)) << "repeat: key was down";
}

TEST_F(PlatformWindow, AltF4ClosesThroughTheDefaultHandling) {
    pushKey(sdlId(), SDL_SCANCODE_LALT, KMOD_LALT, true);
    pushKey(sdlId(), SDL_SCANCODE_F4, KMOD_LALT, true);
    for (const Message& message : drain()) dispatchMessage(message);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(received[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(received[1].wParam, 115u);
    EXPECT_EQ(received[2].message, WM_CLOSE);
    for (const Message& message : received) EXPECT_NE(message.message, WM_KEYDOWN);
}

TEST_F(PlatformWindow, F4WithoutAltIsAnOrdinaryKey) {
    pushKey(sdlId(), SDL_SCANCODE_F4, 0, true);
    for (const Message& message : drain()) dispatchMessage(message);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_KEYDOWN);
    EXPECT_EQ(received[0].wParam, 115u);
}

void pushButton(uint32_t windowId, uint8_t button, bool down, uint8_t clicks) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = 10;
    event.button.y = 20;
    SDL_PushEvent(&event);
}

TEST_F(PlatformWindow, ButtonsGiveDownAndUpEvenOnADoubleClick) {
    pushButton(sdlId(), SDL_BUTTON_LEFT, true, 1);
    pushButton(sdlId(), SDL_BUTTON_LEFT, false, 1);
    pushButton(sdlId(), SDL_BUTTON_LEFT, true, 2);
    pushButton(sdlId(), SDL_BUTTON_RIGHT, true, 1);
    pushButton(sdlId(), SDL_BUTTON_RIGHT, false, 1);
    pushButton(sdlId(), SDL_BUTTON_MIDDLE, true, 1);
    std::vector<Message> messages;
    for (const auto& pass : drainPasses()) messages.insert(messages.end(), pass.begin(), pass.end());
    const uint32_t expected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                                 WM_RBUTTONUP};
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].message, expected[i]) << i;
    EXPECT_EQ(lowWord(messages[0].lParam), 10u);
    EXPECT_EQ(highWord(messages[0].lParam), 20u);
}

void pushWheel(uint32_t windowId, int x, int y, uint32_t direction) {
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.direction = direction;
    SDL_PushEvent(&event);
}

// A notch away from the user is +WHEEL_DELTA in the high word, whichever way the system
// scrolls; a sideways turn gives nothing.
TEST_F(PlatformWindow, WheelNotchesBecomeWheelMessages) {
    pushWheel(sdlId(), 0, 1, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(sdlId(), 0, -2, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(sdlId(), 0, 1, SDL_MOUSEWHEEL_FLIPPED);
    pushWheel(sdlId(), 3, 0, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(sdlId(), 0, 1000, SDL_MOUSEWHEEL_NORMAL);
    const std::vector<Message> messages = drain();
    const int16_t expected[] = {120, -240, -120, 32760};
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, WM_MOUSEWHEEL) << i;
        EXPECT_EQ(messages[i].window, window) << i;
        EXPECT_EQ(static_cast<int16_t>(highWord(messages[i].wParam)), expected[i]) << i;
    }
}

void pushDrop(uint32_t windowId, const char* path) {
    SDL_Event event = {};
    event.type = SDL_DROPFILE;
    event.drop.windowID = windowId;
    event.drop.file = SDL_strdup(path);
    SDL_PushEvent(&event);
}

// The path a drop message names is the program's to read while it handles the message; the
// next peek frees it, whether the program read it or not.
TEST_F(PlatformWindow, DroppedFilesBecomeDropMessagesHeldUntilTheNextPeek) {
    pushDrop(sdlId(), "/tmp/my house.dxf");
    pushDrop(0, "/tmp/second.dxf");  // SDL names no window: the program's
    pushDrop(sdlId() + 1000, "/tmp/nowhere.dxf");  // a window that is not there
    Message first = {}, second = {};
    ASSERT_TRUE(peekMessage(first));
    EXPECT_EQ(first.message, WM_DROPFILES);
    EXPECT_EQ(first.window, window);
    EXPECT_STREQ(droppedPath(first.wParam), "/tmp/my house.dxf");
    ASSERT_TRUE(peekMessage(second));
    EXPECT_EQ(second.message, WM_DROPFILES);
    EXPECT_EQ(second.window, window);
    EXPECT_EQ(droppedPath(first.wParam), nullptr) << "freed by the next peek";
    EXPECT_STREQ(droppedPath(second.wParam), "/tmp/second.dxf");
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(droppedPath(second.wParam), nullptr);

    const uintptr_t made = makeDrop("/tmp/scripted.dxf");
    EXPECT_STREQ(droppedPath(made), "/tmp/scripted.dxf");
    drain();
    EXPECT_EQ(droppedPath(made), nullptr);
}

TEST_F(PlatformWindow, TheTitleFollowsWhatIsShown) {
    EXPECT_TRUE(setWindowTitle(window, "Plexara - dům.dxf"));
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "Plexara - dům.dxf");
    EXPECT_FALSE(setWindowTitle(nullptr, "Plexara"));
}

void pushWindowEvent(uint32_t windowId, uint8_t kind) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

TEST_F(PlatformWindow, WindowEventsBecomeActivationWithTheMinimisedFlag) {
    struct Case {
        uint8_t event;
        uintptr_t wParam;  // low word active state, high word minimised
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, WA_INACTIVE},
        {SDL_WINDOWEVENT_FOCUS_GAINED, WA_ACTIVE},
        {SDL_WINDOWEVENT_MINIMIZED, WA_INACTIVE | 0x10000},
        {SDL_WINDOWEVENT_FOCUS_LOST, WA_INACTIVE | 0x10000},  // still minimised
        {SDL_WINDOWEVENT_RESTORED, WA_ACTIVE},
        {SDL_WINDOWEVENT_SHOWN, WA_ACTIVE},
    };
    for (const Case& c : cases) {
        pushWindowEvent(sdlId(), c.event);
        std::vector<Message> messages = drain();
        ASSERT_EQ(messages.size(), 1u) << int(c.event);
        EXPECT_EQ(messages[0].message, WM_ACTIVATE) << int(c.event);
        EXPECT_EQ(messages[0].wParam, c.wParam) << int(c.event);
    }
}

TEST_F(PlatformWindow, CloseAndQuitBecomeCloseMessages) {
    pushWindowEvent(sdlId(), SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<Message> messages = drain();
    ASSERT_EQ(messages.size(), 2u);
    for (const Message& message : messages) {
        EXPECT_EQ(message.message, WM_CLOSE);
        EXPECT_EQ(message.window, window);
    }
}

TEST_F(PlatformWindow, PostedQuitComesOutOfTheNextPeek) {
    pushKey(sdlId(), SDL_SCANCODE_A, 0, true);
    postQuitMessage(3);
    Message message = {};
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(dispatchMessage(message), 0);
    ASSERT_TRUE(peekMessage(message)) << "what was queued is still there";
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_FALSE(peekMessage(message));
}

// The program reads its key state between passes, so a press and release that arrive together
// (a busy machine, a slow first frame of a new window) must not come out in one pass.
TEST_F(PlatformWindow, AReleaseComesOutOnePassAfterItsPress) {
    struct Case {
        const char* what;
        std::vector<std::pair<SDL_Scancode, bool>> keys;  // pushed in order: key, down
        std::vector<std::vector<uint32_t>> passes;        // what comes out, pass by pass
    } cases[] = {
        {"tap", {{SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}},
         {{WM_KEYDOWN}, {WM_KEYUP}}},
        {"two keys overlapping",
         {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_B, true}, {SDL_SCANCODE_A, false},
          {SDL_SCANCODE_B, false}},
         {{WM_KEYDOWN, WM_KEYDOWN}, {WM_KEYUP, WM_KEYUP}}},
        {"tap twice",
         {{SDL_SCANCODE_F1, true}, {SDL_SCANCODE_F1, false}, {SDL_SCANCODE_F1, true},
          {SDL_SCANCODE_F1, false}},
         {{WM_KEYDOWN}, {WM_KEYUP, WM_KEYDOWN}, {WM_KEYUP}}},
        {"release of a key pressed before", {{SDL_SCANCODE_C, false}, {SDL_SCANCODE_D, true}},
         {{WM_KEYUP, WM_KEYDOWN}}},
        // Ctrl went down in an earlier pass and comes up before the L it held.
        {"modifier let go before its key",
         {{SDL_SCANCODE_L, true}, {SDL_SCANCODE_LCTRL, false}, {SDL_SCANCODE_L, false}},
         {{WM_KEYDOWN}, {WM_KEYUP, WM_KEYUP}}},
        {"system key", {{SDL_SCANCODE_F10, true}, {SDL_SCANCODE_F10, false}},
         {{WM_SYSKEYDOWN}, {WM_SYSKEYUP}}},
    };
    for (const Case& c : cases) {
        for (const auto& [scancode, down] : c.keys) pushKey(sdlId(), scancode, 0, down);
        std::vector<std::vector<Message>> passes = drainPasses();
        ASSERT_EQ(passes.size(), c.passes.size()) << c.what;
        for (size_t p = 0; p < passes.size(); ++p) {
            ASSERT_EQ(passes[p].size(), c.passes[p].size()) << c.what << ", pass " << p;
            for (size_t m = 0; m < passes[p].size(); ++m)
                EXPECT_EQ(passes[p][m].message, c.passes[p][m]) << c.what << ", pass " << p;
        }
    }
}

TEST_F(PlatformWindow, AClickComesOutInTwoPasses) {
    pushButton(sdlId(), SDL_BUTTON_LEFT, true, 1);
    pushButton(sdlId(), SDL_BUTTON_LEFT, false, 1);
    std::vector<std::vector<Message>> passes = drainPasses();
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_EQ(passes[0].size(), 1u);
    EXPECT_EQ(passes[0][0].message, WM_LBUTTONDOWN);
    ASSERT_EQ(passes[1].size(), 1u);
    EXPECT_EQ(passes[1][0].message, WM_LBUTTONUP);
}

// F1's path: the window goes, a full-screen pop-up is made in its place, and the first key the
// new window gets arrives, as X gives it, together with its release.
TEST_F(PlatformWindow, KeysReachAFullScreenWindowMadeAfterTheFirstWent) {
    pushKey(sdlId(), SDL_SCANCODE_F1, 0, true);
    Message message = {};
    ASSERT_TRUE(peekMessage(message));
    pushKey(sdlId(), SDL_SCANCODE_F1, 0, false);
    ASSERT_TRUE(destroyWindow(window));
    window = nullptr;

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    DisplayMode mode = {desktop.w, desktop.h, 32};
    ASSERT_EQ(changeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    window = createWindow(WS_EX_APPWINDOW, testClass, "Skúšobné okno",
                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, desktop.w,
                          desktop.h, moduleInstance());
    ASSERT_NE(window, nullptr);
    drainPasses();  // F1's release, which X gives the window that has the keyboard now
    received.clear();

    for (uint32_t id : {sdlId(), 0u}) {  // the focused window's id, or none without a manager
        pushKey(id, SDL_SCANCODE_ESCAPE, 0, true);
        pushKey(id, SDL_SCANCODE_ESCAPE, 0, false);
        // Going full-screen also gives window events; only the keys matter here.
        std::vector<std::vector<Message>> passes;
        for (const auto& pass : drainPasses()) {
            passes.emplace_back();
            for (const Message& m : pass)
                if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) passes.back().push_back(m);
        }
        ASSERT_EQ(passes.size(), 2u) << id;
        ASSERT_EQ(passes[0].size(), 1u) << id;
        EXPECT_EQ(passes[0][0].window, window) << id;
        EXPECT_EQ(passes[0][0].message, WM_KEYDOWN) << id;
        EXPECT_EQ(passes[0][0].wParam, 27u) << id;
        ASSERT_EQ(passes[1].size(), 1u) << id;
        EXPECT_EQ(passes[1][0].message, WM_KEYUP) << id;
    }
    EXPECT_EQ(changeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

// Translated messages of a destroyed window stay out of the queue even when the next window
// is given the same address.
TEST_F(PlatformWindow, QueuedMessagesOfADestroyedWindowReachNoLaterWindow) {
    pushKey(sdlId(), SDL_SCANCODE_A, 0, true);
    pushKey(sdlId(), SDL_SCANCODE_B, 0, true);
    Message message = {};
    ASSERT_TRUE(peekMessage(message));  // translates both
    ASSERT_TRUE(destroyWindow(window));
    window = createWindowed(640, 480);
    ASSERT_NE(window, nullptr);
    for (const Message& left : drain()) EXPECT_NE(left.message, WM_KEYDOWN);
}

TEST_F(PlatformWindow, MessagesOfADestroyedWindowAreDropped) {
    pushKey(sdlId(), SDL_SCANCODE_A, 0, true);
    Message stale = {window, WM_KEYDOWN, 65, 0};
    EXPECT_TRUE(destroyWindow(window));
    window = nullptr;
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(dispatchMessage(stale), 0);
    EXPECT_TRUE(received.empty()) << "a stale handle must not reach any procedure";
}

// ---- Message box -----------------------------------------------------------------------------

// Shows a box where there is no display; the answer is the exit code.
[[noreturn]] void showBoxWithoutDisplay(Buttons buttons) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Answer answer = showSystemMessageBox("Nejde nájst PixelFormat.", "ERROR", buttons,
                                         Icon::warning, Owner::window);
    std::_Exit(static_cast<int>(answer));
}

TEST(PlatformMessageBox, WithoutADisplayTheTextGoesToStandardErrorAnsweredOk) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(showBoxWithoutDisplay(Buttons::ok),
                ::testing::ExitedWithCode(static_cast<int>(Answer::ok)),
                "ERROR: Nejde nájst PixelFormat\\.");
}

TEST(PlatformMessageBox, WithoutADisplayAQuestionIsAnsweredNo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(showBoxWithoutDisplay(Buttons::yesNo),
                ::testing::ExitedWithCode(static_cast<int>(Answer::no)),
                "ERROR: Nejde nájst PixelFormat\\.");
}

// Two boxes where none can be shown: SDL's reason once, before the first text.
[[noreturn]] void showTwoBoxesWithoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    showSystemMessageBox("one", "First", Buttons::ok, Icon::none, Owner::none);
    showSystemMessageBox("two", "Second", Buttons::ok, Icon::none, Owner::none);
    std::_Exit(0);
}

TEST(PlatformMessageBox, WithoutADisplayTheReasonIsGivenOnceBeforeTheTexts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(showTwoBoxesWithoutDisplay(), ::testing::ExitedWithCode(0),
                "^plexara: no message box could be shown \\([^)]+\\); the messages follow here\n"
                "First: one\nSecond: two\n$");
}

}  // namespace
