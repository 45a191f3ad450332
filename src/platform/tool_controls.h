// Switches of the SDL backend for the tools that draw without a user (plexara-render,
// plexara-inspect, GL tests): hidden windows, a clock that moves only when told, a pointer
// that lives in memory instead of on the screen, GL 1.1 without later procedures, and files
// dropped by a script. Off by default; the viewer never sets them.
#pragma once

#include <cstdint>

namespace platform {

// Windows created afterwards are never shown on screen (showWindow leaves them hidden).
void setWindowsHidden(bool hidden);

// From now on the performance counter stands still except when advanceClock moves it.
void useSteppedClock();
void advanceClock(double seconds);

// From now on getCursorPos/setCursorPos read and write this point instead of the real pointer.
void useVirtualPointer(int x, int y);

// While set, glProcedure answers null, as for a context of plain GL 1.1: what is built then
// takes the GL 1.1 paths (tests of those paths set it around what they build).
void setGlProceduresHidden(bool hidden);

// A drop of the file at path, for a WM_DROPFILES the tool hands to a window procedure itself:
// droppedPath gives the path until the next peekMessage, as for a drop from the desktop.
uintptr_t makeDrop(const char* path);

}  // namespace platform
