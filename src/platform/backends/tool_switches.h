// The tools' switches (tool_controls.h) as every real backend reads them: the window, clock,
// cursor and GL context files of src/platform/sdl/ and src/platform/win32/ ask these. Compiled
// into each backend (not the generic layer), since the test double sets the switches its own way.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::tool {

bool windowsHidden();
bool steppedClock();
int64_t steppedCount();
constexpr int64_t STEPPED_FREQUENCY = 1000000000;  // nanoseconds, so steps are exact
bool virtualPointer(Point*& point);
bool glProceduresHidden();

}  // namespace platform::tool
