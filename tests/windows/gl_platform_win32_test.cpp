// The Win32 backend against a real window system (wine on Xvfb, or Windows): window classes,
// the client size, messages from the system's queue as the program sees them (press and release
// in separate passes, drops one message a file, the posted quit first, Alt+F4 and the system
// menu's keys), keys released when the window loses the keyboard, pixel formats and GL
// procedures, display-mode results and titles in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tool_controls.h"
#include "platform/win32/backend.h"

#include <shellapi.h>
#include <shlobj.h>

using namespace platform;

namespace {

constexpr const char* testClass = "PlexaraWin32Test";

// Shared by all tests here and filled during dispatch and by messages sent directly, so a test
// that counts entries clears it just before the step it checks.
std::vector<Message> received;  // what the test window's procedure was handed

// Records every message; system keys and commands go on to the default handling, as the
// program's window procedure does with them.
intptr_t recordingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCOMMAND)
        return defWindowProc(window, message, wParam, lParam);
    // Everything else ends here, WM_CLOSE included: a close is recorded but does not destroy the
    // window, which stays for TearDown.
    return 0;
}

// The window layer's class (IDI_WINLOGO, 32517, is a macro of <windows.h> here).
WindowClass testWindowClass() {
    return {CS_HREDRAW | CS_VREDRAW | CS_OWNDC, recordingProc, moduleInstance(), 32517, PROGRAM_ICON,
            testClass};
}

// One call is one pass of a program's message loop: it runs until the peek reports nothing more.
// The result holds what came out of the queue, while `received` also holds messages sent straight
// to the procedure, which never pass through the queue.
std::vector<Message> drain() {
    std::vector<Message> messages;
    Message message;
    while (peekMessage(message)) {
        messages.push_back(message);
        translateMessage(message);
        dispatchMessage(message);
    }
    return messages;
}

// Messages of the given codes in what came out of the queue.
std::vector<Message> only(const std::vector<Message>& messages, std::vector<uint32_t> codes) {
    // The order is that of the messages, not of the codes, so callers can check sequences.
    std::vector<Message> kept;
    for (const Message& m : messages)
        for (uint32_t code : codes)
            if (m.message == code) kept.push_back(m);
    return kept;
}

// A registered class and a window of it, windowed, hidden, taken down with the fixture.
class Win32Window : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but TearDown still runs, which is why that one
    // checks `window` for null.
    void SetUp() override {
        received.clear();
        ASSERT_TRUE(registerClass(testWindowClass()));
        Rect rect = {0, 0, 320, 240};
        // The rectangle grows from the client area to the outer frame, and its left and top can
        // turn negative. The size passed on is therefore a difference of edges, not right and
        // bottom alone.
        ASSERT_TRUE(adjustWindowRectEx(rect, WS_OVERLAPPEDWINDOW, false, WS_EX_APPWINDOW));
        window = createWindow(WS_EX_APPWINDOW, testClass, "Plexara test", WS_OVERLAPPEDWINDOW, 0, 0,
                              rect.right - rect.left, rect.bottom - rect.top, moduleInstance());
        ASSERT_NE(window, nullptr);
        hwnd = win32::liveWindow(window)->hwnd;
        // Takes the messages of creation out of the queue, so that a test finds only its own
        // there. They stay in `received`.
        drain();
    }
    void TearDown() override {
        // The window goes first, since a class cannot be unregistered while a window of it exists.
        if (window) destroyWindow(window);
        unregisterClass(testClass, moduleInstance());
        drain();
    }
    // A test may put a new window here, and TearDown destroys whichever one it holds.
    WindowHandle window = nullptr;
    // The system's own handle, for posting and sending past the platform layer. It is set once in
    // SetUp and does not follow a window made anew.
    HWND hwnd = nullptr;
};

TEST(Win32Classes, RegisteringTwiceAndUnregisteringUnknownOrInUseFail) {
    ASSERT_TRUE(registerClass(testWindowClass()));
    EXPECT_FALSE(registerClass(testWindowClass()));
    WindowHandle window = createWindow(0, testClass, "", WS_POPUP, 0, 0, 10, 10, moduleInstance());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(unregisterClass(testClass, moduleInstance())) << "a window of it still exists";
    EXPECT_TRUE(destroyWindow(window));
    // The handle is used again on purpose after its window is gone: both this call and getDC must
    // refuse it.
    EXPECT_FALSE(destroyWindow(window)) << "a stale handle names nothing";
    EXPECT_EQ(getDC(window), nullptr);
    EXPECT_TRUE(unregisterClass(testClass, moduleInstance()));
    EXPECT_FALSE(unregisterClass(testClass, moduleInstance()));
    EXPECT_EQ(createWindow(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, moduleInstance()), nullptr);
}

TEST_F(Win32Window, ClientAreaIsTheAskedSizeAndSizeMessagesSayIt) {
    Rect client = {};
    ASSERT_TRUE(getClientRect(window, client));
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);
    // Made anew: the system sends the size at creation (Windows) or when first shown (wine).
    destroyWindow(window);
    received.clear();
    Rect rect = {0, 0, 200, 100};
    adjustWindowRectEx(rect, WS_OVERLAPPEDWINDOW, false, 0);
    window = createWindow(0, testClass, "", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                          rect.bottom - rect.top, moduleInstance());
    ASSERT_NE(window, nullptr);
    showWindow(window);
    drain();
    // More than one size message may arrive, so the last one is compared with the final size.
    auto sizes = only(received, {WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    // WM_SIZE packs the width into the low 16 bits of lParam and the height into the high 16: 200
    // by 100 is 100 * 65536 + 200 = 6553800.
    EXPECT_EQ(lowWord(static_cast<uintptr_t>(sizes.back().lParam)), 200u);
    EXPECT_EQ(highWord(static_cast<uintptr_t>(sizes.back().lParam)), 100u);
    EXPECT_EQ(sizes.back().window, window);
    EXPECT_FALSE(only(received, {WM_ACTIVATE}).empty()) << "showing activates";
}

TEST_F(Win32Window, AReleaseComesOutOnePassAfterItsPress) {
    PostMessageW(hwnd, WM_KEYDOWN, 'L', 1);
    // The lParam of a real key release: a repeat count of 1, with bit 30 (the key was down before)
    // and bit 31 (it is going up) set.
    PostMessageW(hwnd, WM_KEYUP, 'L', static_cast<LPARAM>(0xC0000001u));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    std::vector<std::vector<uint32_t>> passes;
    // Pass one yields the press of L and holds its release back. Pass two yields that release and
    // the button's press, and pass three the button's release. The remaining passes are spare, and
    // empty ones are dropped, so the test fixes grouping and order but not the number of each
    // pass.
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<uint32_t> codes;
        for (const Message& m : only(drain(), {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}))
            codes.push_back(m.message);
        if (!codes.empty()) passes.push_back(codes);
    }
    const std::vector<std::vector<uint32_t>> expected = {
        {WM_KEYDOWN}, {WM_KEYUP, WM_LBUTTONDOWN}, {WM_LBUTTONUP}};
    EXPECT_EQ(passes, expected);
    // Dispatched, each reached the program's procedure with the system's own parameters.
    auto keys = only(received, {WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, static_cast<uintptr_t>('L'));
    EXPECT_EQ(keys[1].lParam, static_cast<intptr_t>(static_cast<LPARAM>(0xC0000001u)));
}

// A drop as the shell posts it: a DROPFILES block of wide names in movable global memory.
HDROP shellDrop(const std::vector<std::wstring>& names) {
    // Starts at 1 for the extra null that closes the list, and each name adds its length and its
    // own null. The two names used below have 17 and 8 characters, so 1 + 18 + 9 = 28.
    size_t chars = 1;
    for (const auto& name : names) chars += name.size() + 1;
    // The zero fill matters: the copy below writes no terminators, so the nulls after each name
    // and at the end come from here. The block is not freed in this function, since by the shell's
    // convention the receiver of the drop releases it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // A byte offset from the start of the block to the first name, which here follows the header
    // directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const auto& name : names) {
        name.copy(text, name.size());
        text += name.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(Win32Window, ADropOfSeveralFilesIsOneMessageEachWithItsUtf8Path) {
    PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(shellDrop({L"C:\\models\\h\u00e1z.dxf", L"D:\\b.dxf"})), 0);
    Message message;
    std::vector<std::string> paths;
    std::vector<uintptr_t> ids;
    while (peekMessage(message)) {
        if (message.message != WM_DROPFILES) continue;
        ASSERT_EQ(message.window, window);
        const char* path = droppedPath(message.wParam);
        ASSERT_NE(path, nullptr);
        // The text is copied at once, because the pointer does not outlast the next peek.
        paths.push_back(path);
        ids.push_back(message.wParam);
    }
    // Backslashes come out as forward slashes, and the one wide character U+00E1 becomes the two
    // bytes C3 A1.
    EXPECT_EQ(paths, (std::vector<std::string>{"C:/models/h\xc3\xa1z.dxf", "D:/b.dxf"}));
    peekMessage(message);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(droppedPath(ids[0]), nullptr) << "a drop is held only until the next peek";
}

TEST_F(Win32Window, APostedQuitComesOutAheadOfWhatIsQueued) {
    PostMessageW(hwnd, WM_KEYDOWN, 'A', 1);
    // Posted after the key yet expected before it. The 3 is the exit code and travels in wParam.
    postQuitMessage(3);
    Message message;
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, static_cast<uint32_t>(WM_KEYDOWN));
}

TEST_F(Win32Window, AltF4ClosesAndTheSystemMenusKeysDoNothing) {
    received.clear();
    // Bit 29 of lParam says that Alt is held down. The message is sent, so it is handled before
    // the call returns, and the drain then delivers whatever that handling posted.
    SendMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1u << 29));
    drain();
    EXPECT_EQ(only(received, {WM_CLOSE}).size(), 1u) << "Alt+F4 closes through the default handling";
    received.clear();
    // By default this command opens the menu and runs a modal loop that takes the keys itself. A
    // return of 0 and the key arriving below show that it did not.
    EXPECT_EQ(defWindowProc(window, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    // No menu loop was entered: a key posted now comes out of the program's queue.
    PostMessageW(hwnd, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(only(drain(), {WM_KEYDOWN}).size(), 1u);
}

TEST_F(Win32Window, KeysDownWhenTheKeyboardGoesElsewhereAreReleased) {
    SendMessageW(hwnd, WM_KEYDOWN, VK_UP, 1);
    SendMessageW(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
    // Shift is already up again before the focus goes, so Up is the one key left to release.
    SendMessageW(hwnd, WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
    received.clear();
    SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    auto ups = only(received, {WM_KEYUP});
    ASSERT_EQ(ups.size(), 1u) << "only what is still down";
    EXPECT_EQ(ups[0].wParam, static_cast<uintptr_t>(VK_UP));
    received.clear();
    // The first loss of focus must also forget the key, or this second one would release it again.
    SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(only(received, {WM_KEYUP}).empty()) << "released once";
}

TEST_F(Win32Window, PixelFormatContextAndProceduresBeyondGl11) {
    DeviceContext device = getDC(window);
    ASSERT_NE(device, nullptr);
    // The order of the steps is fixed: a window needs its pixel format before a context can be
    // created for it, and procedures can be looked up only while a context is current.
    PixelFormatDescriptor request = pixelFormatRequest(24, 24);
    int format = choosePixelFormat(device, request);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(setPixelFormat(device, format, request));
    RenderingContext context = createContext(device);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(glProcedure("glGenBuffers"), nullptr) << "no context is current yet";
    ASSERT_TRUE(makeCurrent(device, context));
    EXPECT_NE(glProcedure("glGenBuffers"), nullptr);
    EXPECT_EQ(glProcedure("glNoSuchProcedure"), nullptr);
    setGlProceduresHidden(true);
    EXPECT_EQ(glProcedure("glGenBuffers"), nullptr);
    // The switch outlives this test, so it is turned back for whatever looks up procedures later
    // in the same process.
    setGlProceduresHidden(false);
    EXPECT_TRUE(swapBuffers(device));
    // The context is released from the thread before it is deleted.
    EXPECT_TRUE(makeCurrent(nullptr, nullptr));
    EXPECT_TRUE(deleteContext(context));
    EXPECT_FALSE(deleteContext(context)) << "a stale context names nothing";
    EXPECT_TRUE(releaseDC(window, device));
}

TEST_F(Win32Window, TitlesAreUtf8) {
    ASSERT_TRUE(setWindowTitle(window, "Plexara - h\xc3\xa1z.dxf"));
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Plexara - h\u00e1z.dxf");
    // A non-null pointer that is no window's handle must be refused like a stale one.
    EXPECT_FALSE(setWindowTitle(reinterpret_cast<WindowHandle>(&received), "x"));
}

TEST(Win32Display, AModeNoDisplayHasIsRefusedWithItsCode) {
    DisplayMode odd = {123, 45, 32};
    EXPECT_EQ(changeDisplaySettings(&odd, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // A size of zero is refused too, not read as "keep the present size".
    DisplayMode none = {0, 0, 32};
    EXPECT_EQ(changeDisplaySettings(&none, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // A null mode asks for the display's default settings again.
    EXPECT_EQ(changeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    int width = 0, height = 0;
    ASSERT_TRUE(desktopSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST(Win32System, CursorCountDisplayAndExecutableFolder) {
    // The call returns the new display count, so hiding once gives one less and leaves the count
    // where it started.
    int shown = showCursor(true);
    EXPECT_EQ(showCursor(false), shown - 1);
    const char* why = "";
    EXPECT_TRUE(visibleDisplay(why)) << why;
    EXPECT_NE(std::string(executableFolder()).find('/'), std::string::npos);
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(std::string(executableFolder()).back(), '/');
}

}  // namespace
