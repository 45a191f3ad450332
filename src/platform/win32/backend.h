// What the Win32 backend's files share: the objects behind the platform handles, the lookups
// that turn a handle back into a live object (a stale or foreign handle gives null, never a
// dangling pointer), text conversion, and the switches the tools set. Included only by
// src/platform/win32/ and by the backend's own tests.
//
// platform.h comes before <windows.h>: the platform's names (WM_SIZE, VK_F1, ...) are the
// Win32 macros' names with the same values, so after <windows.h> this backend's code uses the
// macros and never spells platform::WM_SIZE and the like.
#pragma once

#include "platform/platform.h"

// The Windows build sets these for GL/gl.h (cmake/windows.cmake); <windows.h> sets its own.
#undef WINGDIAPI
#undef APIENTRY
#undef CALLBACK
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>

namespace platform {

// A window owns its device context (every class is treated as CS_OWNDC).
struct Device {
    Window* window;
    HDC dc = nullptr;
};

struct Window {
    HWND hwnd = nullptr;
    std::string className;
    WindowProc procedure = nullptr;
    bool shown = false;
    Device device{this};
};

struct Context {
    HGLRC gl;
};

namespace win32 {

std::wstring wide(const char* utf8);
std::string utf8(const wchar_t* text);

// Live objects; null for a handle that does not (or no longer) name one.
Window* liveWindow(WindowHandle window);
Window* windowOfDevice(DeviceContext device);
Window* windowOfHwnd(HWND hwnd);
Window* programWindow();  // the newest live window, null when there is none
Context* liveContext(RenderingContext context);

// Forgets the messages the backend holds for a window that is being destroyed.
void dropMessagesOf(const Window* window);

// Calls the program's procedure of a window at once.
intptr_t sendMessage(Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The window procedure every class of the program is registered with: messages of the
// program's vocabulary go to the program's procedure, all others to the system's default.
LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The program's icon, made once from its pixels (program_icon.h); null where it cannot be.
HICON programIcon(int size);

}  // namespace win32
}  // namespace platform
