// Win32 backend: the system's message box.
//
// Implements: showSystemMessageBox as MessageBoxW with the UTF-8 texts made wide, OK or Yes/No,
// the icon asked for, and as owner the program's window (when it is on screen) or the window
// with the keyboard focus. Return picks the default button (OK, Yes); N picks No (the system's
// Yes/No box has no Escape answer). Where no box can be shown, the caption and text go to
// standard error and the answer is OK, or No for a question, as on Linux.
// Does not: place the box (the system centres it on its owner or the screen).
#include <cstdio>

#include "platform/recorded_box.h"
#include "platform/win32/backend.h"

namespace platform {

namespace {

UINT iconFlags(Icon icon) {
    switch (icon) {
    case Icon::error: return MB_ICONERROR;
    case Icon::warning: return MB_ICONWARNING;
    case Icon::information: return MB_ICONINFORMATION;
    case Icon::question: return MB_ICONQUESTION;
    case Icon::none: break;
    }
    return 0;
}

HWND ownerOf(Owner owner) {
    if (owner == Owner::none) return nullptr;
    if (owner == Owner::focus) {
        if (HWND focused = GetFocus()) return focused;
    }
    Window* window = win32::programWindow();
    // An owner that is not on screen would hide the box behind nothing.
    return window && IsWindowVisible(window->hwnd) ? window->hwnd : nullptr;
}

Answer fallback(const char* text, const char* caption, Buttons buttons) {
    static bool reasonGiven = false;
    if (!reasonGiven) {
        std::fprintf(stderr, "plexara: no message box could be shown (error %lu); the messages follow here\n",
                     GetLastError());
        reasonGiven = true;
    }
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return unattendedAnswer(buttons);
}

}  // namespace

Answer showSystemMessageBox(const char* text, const char* caption, Buttons buttons, Icon icon,
                            Owner owner) {
    UINT flags = (buttons == Buttons::yesNo ? MB_YESNO : MB_OK) | iconFlags(icon);
    int pressed = MessageBoxW(ownerOf(owner), win32::wide(text).c_str(), win32::wide(caption).c_str(),
                              flags);
    switch (pressed) {
    case 0: return fallback(text, caption, buttons);
    case IDYES: return Answer::yes;
    case IDNO: return Answer::no;
    case IDOK: return Answer::ok;
    default: return unattendedAnswer(buttons);
    }
}

}  // namespace platform
