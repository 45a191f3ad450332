// Win32 backend: display-mode changes.
//
// Implements: changeDisplaySettings as ChangeDisplaySettingsW with the width, height and colour
// depth asked for, and the system's result code; no mode restores the registry's mode.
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

}  // namespace platform
