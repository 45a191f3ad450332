// Win32 backend: whether a window made now can be seen.
//
// Implements: visibleDisplay: the process's window station must be visible (not that of a
// service), and a top-level window must be possible at all (under wine without an X display
// none is). readyForGraphics: always ready (Windows has no address-space limit to fit a driver
// under).
// Does not: start anything; Win32 needs no start.
#include "platform/win32/backend.h"

namespace platform {

namespace {

bool stationVisible() {
    USEROBJECTFLAGS flags = {};
    HWINSTA station = GetProcessWindowStation();
    if (!station || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
        return true;  // a system that cannot tell: the window will say
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool windowPossible() {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

}  // namespace

bool visibleDisplay(const char*& why) {
    if (!stationVisible()) {
        why = "the process runs in a window station nobody sees (a service)";
        return false;
    }
    if (!windowPossible()) {
        why = "no window can be made (no display driver)";
        return false;
    }
    return true;
}

bool readyForGraphics(const char*&) { return true; }

}  // namespace platform
