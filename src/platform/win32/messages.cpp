// Win32 backend: the message queue and the window procedure behind every class.
//
// Implements: peekMessage over PeekMessageW, translateMessage and dispatchMessage over their
// Win32 calls, the posted quit, the default handling (DefWindowProcW), dropped files, and the
// class procedure that hands the program the messages of its vocabulary (size, activation,
// close, key and system-key messages, system commands, the left and right buttons, the wheel)
// and leaves all others (painting, the frame, the cursor's shape, ...) to the system.
//   - Virtual-key codes, lParam bits, WM_ACTIVATE's and WM_SIZE's words are the system's own.
//   - WM_DROPFILES: a drop of several files becomes one message for each (DragQueryFileW, UTF-8
//     paths with '/' as Windows' C library and the program's own path code take them); the path
//     stays held until the peek after the one that handed the message out.
//   - A posted quit comes out of the next peek, ahead of anything still queued, so WM_CLOSE ends
//     the main loop at once; it is the backend's own flag, not the system's WM_QUIT, which would
//     also end the loop of the first message box shown during the teardown.
//   - A key's or button's release never comes out in the same pass as its press (a pass ends
//     where peekMessage reports the queue empty): the program reads its key state between
//     passes, so such a release waits behind one empty report.
//   - A button pressed in the window captures the pointer until the last one is let go, so the
//     release arrives even outside the window; keys still down when the window loses the
//     keyboard are released then, as they would never be otherwise.
//   - The system menu's keyboard mode (Alt alone, F10) is not entered: those keys do nothing,
//     as on Linux. Alt+F4 and the close box close the window through the default handling.
// Does not: report the middle button, the wheel's sideways turn or pointer motion (the program
// reads the pointer), or characters (WM_CHAR goes to the default handling).
#include <algorithm>
#include <bitset>
#include <deque>
#include <map>
#include <vector>

#include "platform/tool_controls.h"
#include "platform/win32/backend.h"

#include <shellapi.h>

namespace platform {

namespace {

// A message as the program sees it, and the system's own when it came from the system.
struct Queued {
    Message message;
    MSG native;
    bool fromSystem;
};

std::deque<Queued> held;  // drops expanded, and a release held behind a pass break
Queued lastHandedOut = {};
bool quitPosted = false;
int quitCode = 0;
bool pressInThisPass = false;

std::map<uintptr_t, std::string> drops;
uintptr_t nextDrop = 1;
std::vector<uintptr_t> dropsHandedOut;

std::bitset<256> keysDown;  // what the program was told is down

bool isPress(uint32_t message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
           message == WM_RBUTTONDOWN;
}

bool isRelease(uint32_t message) {
    return message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP ||
           message == WM_RBUTTONUP;
}

bool inVocabulary(UINT message) {
    switch (message) {
    case WM_SIZE: case WM_ACTIVATE: case WM_CLOSE: case WM_SYSCOMMAND:
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

void forgetDropOf(const Message& message) {
    if (message.message == WM_DROPFILES) drops.erase(message.wParam);
}

std::string droppedFilePath(HDROP drop, UINT index) {
    UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, index, path.data(), length + 1);
    path.resize(length);
    std::string text = win32::utf8(path.c_str());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// One message for each file, queued behind what is already held; the system's drop is done.
void queueDrop(Window* window, HDROP drop) {
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; window && i < count; ++i) {
        uintptr_t id = nextDrop++;
        drops[id] = droppedFilePath(drop, i);
        held.push_back({{window, WM_DROPFILES, id, 0}, {}, false});
    }
    DragFinish(drop);
}

// The next message from the system, drops turned into the program's; false when none waits.
bool takeSystemMessage(Queued& next) {
    MSG native;
    while (PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE)) {
        Window* window = win32::windowOfHwnd(native.hwnd);
        if (native.message == WM_DROPFILES) {
            queueDrop(window, reinterpret_cast<HDROP>(native.wParam));
            if (held.empty()) continue;
            next = held.front();
            held.pop_front();
            return true;
        }
        next = {{window, native.message, native.wParam, native.lParam}, native, true};
        return true;
    }
    return false;
}

bool takeNext(Queued& next) {
    while (!held.empty()) {
        next = held.front();
        held.pop_front();
        if (!next.message.window || win32::liveWindow(next.message.window)) return true;
        forgetDropOf(next.message);
    }
    return takeSystemMessage(next);
}

void freeDropsHandedOut() {
    for (uintptr_t id : dropsHandedOut) drops.erase(id);
    dropsHandedOut.clear();
}

bool same(const Message& a, const Message& b) {
    return a.window == b.window && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam;
}

// Keys the program holds down when the keyboard goes elsewhere come up, as their releases go
// to the window that has the keyboard then.
void releaseKeysDown(Window& window) {
    for (unsigned key = 0; key < keysDown.size(); ++key) {
        if (!keysDown[key]) continue;
        keysDown[key] = false;
        win32::sendMessage(window, WM_KEYUP, key, static_cast<intptr_t>(0xC0000001u));
    }
}

void noteKey(UINT message, WPARAM key) {
    if (key >= keysDown.size()) return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) keysDown[key] = true;
    if (message == WM_KEYUP || message == WM_SYSKEYUP) keysDown[key] = false;
}

void capturePointer(HWND hwnd, UINT message) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) SetCapture(hwnd);
    bool anyDown = (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000);
    if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && !anyDown) ReleaseCapture();
}

}  // namespace

const char* droppedPath(uintptr_t drop) {
    auto found = drops.find(drop);
    return found == drops.end() ? nullptr : found->second.c_str();
}

uintptr_t makeDrop(const char* path) {
    const uintptr_t id = nextDrop++;
    drops[id] = path ? path : "";
    dropsHandedOut.push_back(id);
    return id;
}

bool peekMessage(Message& message) {
    freeDropsHandedOut();
    if (quitPosted) {
        quitPosted = false;
        message = {nullptr, WM_QUIT, static_cast<uintptr_t>(quitCode), 0};
        lastHandedOut = {message, {}, false};
        return true;
    }
    Queued next;
    if (!takeNext(next)) {
        pressInThisPass = false;
        return false;
    }
    if (isRelease(next.message.message) && pressInThisPass) {
        held.push_front(next);
        pressInThisPass = false;
        return false;
    }
    if (isPress(next.message.message)) pressInThisPass = true;
    if (next.message.message == WM_DROPFILES && !next.fromSystem)
        dropsHandedOut.push_back(next.message.wParam);
    lastHandedOut = next;
    message = next.message;
    return true;
}

void translateMessage(const Message& message) {
    if (lastHandedOut.fromSystem && same(message, lastHandedOut.message))
        TranslateMessage(&lastHandedOut.native);
}

intptr_t dispatchMessage(const Message& message) {
    if (lastHandedOut.fromSystem && same(message, lastHandedOut.message))
        return DispatchMessageW(&lastHandedOut.native);
    Window* window = win32::liveWindow(message.window);
    return window ? win32::sendMessage(*window, message.message, message.wParam, message.lParam) : 0;
}

void postQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

intptr_t defWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Window* window = win32::liveWindow(handle);
    if (!window || message == WM_DROPFILES) return 0;  // a drop's number is the backend's own
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) return 0;
    return DefWindowProcW(window->hwnd, message, wParam, lParam);
}

namespace win32 {

void dropMessagesOf(const Window* window) {
    for (const Queued& queued : held)
        if (queued.message.window == window) forgetDropOf(queued.message);
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const Queued& queued) { return queued.message.window == window; }),
               held.end());
    if (lastHandedOut.message.window == window) lastHandedOut = {};
    keysDown.reset();  // what was held for it is no next window's to release
}

LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* made = static_cast<Window*>(creation->lpCreateParams)) made->hwnd = hwnd;
    }
    Window* window = windowOfHwnd(hwnd);
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_DROPFILES) {  // dispatched by a loop of the system's (a message box's)
        queueDrop(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    if (message == WM_KILLFOCUS) releaseKeysDown(*window);
    if (!inVocabulary(message)) return DefWindowProcW(hwnd, message, wParam, lParam);
    noteKey(message, wParam);
    capturePointer(hwnd, message);
    return sendMessage(*window, message, wParam, lParam);
}

}  // namespace win32
}  // namespace platform
