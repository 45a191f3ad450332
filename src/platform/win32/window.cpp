// Win32 backend: window classes and windows.
//
// Implements: class registration (RegisterClassExW, each class with the backend's own window
// procedure and the program's procedure kept beside it), the module instance, adjustWindowRectEx,
// window creation (CreateWindowExW) and destruction, showing, foreground and focus, the client
// rectangle, the title, the program's window, files accepted for dropping (DragAcceptFiles), the
// display kept awake while a window exists (SetThreadExecutionState), and the icons the class
// names: PROGRAM_ICON is the executable's icon resource or, in a program without one, the
// program's pixels; any other identifier a system icon.
// Also: a GUI program started from a console prints into it (attached before main runs).
// Does not: subclass or own any window but its own; messages of windows it did not make go to
// the system's default procedure.
//
// The system sends messages from inside these calls (WM_SIZE from CreateWindowExW, WM_ACTIVATE
// from ShowWindow and DestroyWindow): the program's procedure gets them there, as on Linux.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/program_icon.h"
#include "platform/tool_controls.h"
#include "platform/win32/backend.h"
#include "platform/backends/tool_switches.h"

#include <shellapi.h>

namespace platform {

namespace {

struct ClassEntry {
    std::string name;
    WindowProc procedure;
};

std::vector<ClassEntry> classes;
std::vector<std::unique_ptr<Window>> windows;

HINSTANCE instanceOf(InstanceHandle instance) {
    return instance ? reinterpret_cast<HINSTANCE>(instance) : GetModuleHandleW(nullptr);
}

int findClass(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i].name == name) return static_cast<int>(i);
    return -1;
}

HICON classIcon(int identifier, int size) {
    if (identifier == 0) return nullptr;
    if (identifier == PROGRAM_ICON) return win32::programIcon(size);
    return LoadIconW(nullptr, MAKEINTRESOURCEW(identifier));
}

// A GUI program has no standard streams of its own; one started from a console prints its
// answers (--version, --help, errors) there. Streams that are already set (redirected to a file
// or a pipe, or a console program's own) stay as they are.
void reopenOnParentConsole(DWORD handle, FILE* stream) {
    HANDLE current = GetStdHandle(handle);
    if (current && current != INVALID_HANDLE_VALUE) return;
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (attached) std::freopen("CONOUT$", "w", stream);
}

struct ParentConsole {
    ParentConsole() {
        reopenOnParentConsole(STD_OUTPUT_HANDLE, stdout);
        reopenOnParentConsole(STD_ERROR_HANDLE, stderr);
    }
} parentConsole;

void keepDisplayAwake(bool awake) {
    SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

}  // namespace

InstanceHandle moduleInstance() { return reinterpret_cast<InstanceHandle>(GetModuleHandleW(nullptr)); }

bool registerClass(const WindowClass& windowClass) {
    if (!windowClass.className || !windowClass.windowProc) return false;
    std::wstring name = win32::wide(windowClass.className);
    WNDCLASSEXW native = {};
    native.cbSize = sizeof native;
    native.style = windowClass.style;
    native.lpfnWndProc = win32::classProcedure;
    native.hInstance = instanceOf(windowClass.instance);
    native.hIcon = classIcon(windowClass.largeIcon, GetSystemMetrics(SM_CXICON));
    native.hIconSm = classIcon(windowClass.smallIcon, GetSystemMetrics(SM_CXSMICON));
    native.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    native.hbrBackground = nullptr;  // GL paints every pixel; an erase would only flicker
    native.lpszClassName = name.c_str();
    if (!RegisterClassExW(&native)) return false;
    classes.push_back({windowClass.className, windowClass.windowProc});
    return true;
}

bool unregisterClass(const char* className, InstanceHandle instance) {
    int index = findClass(className);
    if (index < 0) return false;
    if (!UnregisterClassW(win32::wide(className).c_str(), instanceOf(instance))) return false;
    classes.erase(classes.begin() + index);
    return true;
}

bool adjustWindowRectEx(Rect& rect, uint32_t style, bool menu, uint32_t exStyle) {
    RECT native = {rect.left, rect.top, rect.right, rect.bottom};
    if (!AdjustWindowRectEx(&native, style, menu, exStyle)) return false;
    rect = {native.left, native.top, native.right, native.bottom};
    return true;
}

WindowHandle createWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                          int x, int y, int width, int height, InstanceHandle instance) {
    int index = findClass(className);
    if (index < 0) return nullptr;
    windows.push_back(std::make_unique<Window>());
    Window& window = *windows.back();
    window.className = classes[index].name;
    window.procedure = classes[index].procedure;
    // The window is live from its first message on: classProcedure finds it by the handle
    // that WM_NCCREATE brings.
    HWND made = CreateWindowExW(exStyle, win32::wide(className).c_str(), win32::wide(title).c_str(),
                                style, x, y, width, height, nullptr, nullptr, instanceOf(instance),
                                &window);
    if (!made) {
        win32::dropMessagesOf(&window);
        windows.pop_back();
        return nullptr;
    }
    window.hwnd = made;
    DragAcceptFiles(made, TRUE);
    if (windows.size() == 1) keepDisplayAwake(true);
    return &window;
}

bool destroyWindow(WindowHandle handle) {
    Window* window = win32::liveWindow(handle);
    if (!window) return false;
    bool destroyed = DestroyWindow(window->hwnd) != 0;
    win32::dropMessagesOf(window);
    windows.erase(std::find_if(windows.begin(), windows.end(),
                               [&](const auto& live) { return live.get() == window; }));
    if (windows.empty()) keepDisplayAwake(false);
    return destroyed;
}

void showWindow(WindowHandle handle) {
    Window* window = win32::liveWindow(handle);
    if (!window || tool::windowsHidden()) return;
    window->shown = true;
    ShowWindow(window->hwnd, SW_SHOW);
}

bool setForegroundWindow(WindowHandle handle) {
    Window* window = win32::liveWindow(handle);
    return window && SetForegroundWindow(window->hwnd);
}

WindowHandle setFocus(WindowHandle handle) {
    Window* window = win32::liveWindow(handle);
    if (!window) return nullptr;
    return win32::windowOfHwnd(SetFocus(window->hwnd));
}

bool getClientRect(WindowHandle handle, Rect& rect) {
    Window* window = win32::liveWindow(handle);
    RECT native;
    if (!window || !GetClientRect(window->hwnd, &native)) return false;
    rect = {native.left, native.top, native.right, native.bottom};
    return true;
}

bool setWindowTitle(WindowHandle handle, const char* title) {
    Window* window = win32::liveWindow(handle);
    return window && SetWindowTextW(window->hwnd, win32::wide(title).c_str());
}

WindowHandle programWindow() { return win32::programWindow(); }

namespace win32 {

Window* liveWindow(WindowHandle handle) {
    if (!handle) return nullptr;
    for (auto& window : windows)
        if (window.get() == handle) return window.get();
    return nullptr;
}

Window* windowOfDevice(DeviceContext device) {
    if (!device) return nullptr;
    for (auto& window : windows)
        if (&window->device == device) return window.get();
    return nullptr;
}

Window* windowOfHwnd(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& window : windows)
        if (window->hwnd == hwnd) return window.get();
    return nullptr;
}

Window* programWindow() {
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if ((*window)->hwnd) return window->get();
    return nullptr;
}

intptr_t sendMessage(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window.procedure) return 0;
    return window.procedure(&window, message, wParam, lParam);
}

HICON programIcon(int size) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (HANDLE resource = LoadImageW(module, MAKEINTRESOURCEW(PROGRAM_ICON), IMAGE_ICON, size, size, 0))
        return static_cast<HICON>(resource);
    // No resource (the tools, the tests): the 32 x 32 pixels, which the system scales.
    static HICON made = [] {
        BITMAPV5HEADER header = {};
        header.bV5Size = sizeof header;
        header.bV5Width = iconSize32;
        header.bV5Height = -iconSize32;  // rows from the top
        header.bV5Planes = 1;
        header.bV5BitCount = 32;
        header.bV5Compression = BI_BITFIELDS;
        header.bV5RedMask = 0x00FF0000;
        header.bV5GreenMask = 0x0000FF00;
        header.bV5BlueMask = 0x000000FF;
        header.bV5AlphaMask = 0xFF000000;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                          DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (!colour) return HICON{};
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int i = 0; i < iconSize32 * iconSize32; ++i) {
            uint32_t rgba = programIcon32[i];
            pixels[i] = (rgba >> 8) | (rgba << 24);  // 0xRRGGBBAA to 0xAARRGGBB
        }
        HBITMAP mask = CreateBitmap(iconSize32, iconSize32, 1, 1, nullptr);
        ICONINFO info = {TRUE, 0, 0, mask, colour};
        HICON icon = CreateIconIndirect(&info);
        DeleteObject(mask);
        DeleteObject(colour);
        return icon;
    }();
    return made;
}

}  // namespace win32
}  // namespace platform
