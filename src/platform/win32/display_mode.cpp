// Win32 backend: display-mode changes.
//
// Implements: changeDisplaySettings as ChangeDisplaySettingsW with the width, height and colour
// depth asked for, and the system's result code; no mode restores the registry's mode. The
// desktop's size is that of the registry's mode (the desktop's own, whatever mode a full-screen
// program set), else the primary screen's.
// Does not: pick a refresh rate (the system takes the mode's default). A mode set with
// CDS_FULLSCREEN is temporary: the system gives the desktop its own mode back when the process
// ends, however it ends.
#include "platform/win32/backend.h"

namespace platform {

long changeDisplaySettings(const DisplayMode* mode, uint32_t flags) {
    if (!mode) return ChangeDisplaySettingsW(nullptr, flags);
    DEVMODEW native = {};
    native.dmSize = sizeof native;
    native.dmPelsWidth = static_cast<DWORD>(mode->width);
    native.dmPelsHeight = static_cast<DWORD>(mode->height);
    native.dmBitsPerPel = static_cast<DWORD>(mode->bitsPerPixel);
    native.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (mode->width <= 0 || mode->height <= 0) return DISP_CHANGE_BADMODE;
    return ChangeDisplaySettingsW(&native, flags);
}

bool desktopSize(int& width, int& height) {
    DEVMODEW desktop = {};
    desktop.dmSize = sizeof desktop;
    if (EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &desktop) && desktop.dmPelsWidth > 0) {
        width = static_cast<int>(desktop.dmPelsWidth);
        height = static_cast<int>(desktop.dmPelsHeight);
        return true;
    }
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    return width > 0 && height > 0;
}

}  // namespace platform
