// The input script of plexara-render: one event a line, "FRAME EVENT ARGS", applied before
// frame FRAME (from 0) is drawn.
//
// Events: keydown KEY, keyup KEY (KEY a single letter or digit meaning that key, a virtual-key
// code of two or three digits, or a name such as UP, SHIFT, CONTROL, PRIOR, NEXT, F1, F5, F12,
// TAB, HOME, END, COMMA, PERIOD), lbuttondown, lbuttonup, rbuttondown, rbuttonup,
// pointer X Y (screen coordinates), wheel N (notches, away from the user positive), size W H,
// drop PATH (a file or folder dropped on the window;
// the rest of the line, blanks and all, is the path). "#" starts a comment; blank lines are
// skipped.
// Safe on any text: a line that is not one of these is refused with its line number.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct ScriptEvent {
    int frame;
    bool pointer;      // true: move the pointer to (x, y); false: send the message
    int x, y;
    uint32_t message;  // for the window procedure
    uintptr_t wParam;
    intptr_t lParam;
    std::string path;  // WM_DROPFILES: what was dropped
};

// Reads every line; false with "line N: what" in error at the first bad one. Events come out
// ordered by frame, in file order within a frame.
bool parseInputScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error);

// A virtual-key code from a key's letter or digit, a code of two or three digits (up to 255) or
// a key name in any case; -1 when unknown.
int virtualKeyFromText(const std::string& text);
