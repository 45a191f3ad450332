// The tools' switches (tool_controls.h), for every real backend.
//
// Implements: hidden windows, the stepped clock, the virtual pointer and hidden GL procedures;
// the backends' window, clock, cursor and GL context files read these switches
// (tool_switches.h). Does not: turn the stepped clock or the virtual pointer off again; tools set
// them at start. makeDrop lives with each backend's drops.
#include "platform/backends/tool_switches.h"

#include <cmath>

#include "platform/tool_controls.h"

namespace platform {

namespace {
bool hidden = false;
bool stepped = false;
int64_t count = 0;
bool pointerIsVirtual = false;
Point pointer = {0, 0};
bool proceduresHidden = false;
}  // namespace

void setWindowsHidden(bool windowsHidden) { hidden = windowsHidden; }

void useSteppedClock() { stepped = true; }

void advanceClock(double seconds) {
    double ticks = seconds * static_cast<double>(tool::STEPPED_FREQUENCY);
    count += static_cast<int64_t>(std::llround(ticks));
}

void useVirtualPointer(int x, int y) {
    pointerIsVirtual = true;
    pointer = {x, y};
}

void setGlProceduresHidden(bool hidden) { proceduresHidden = hidden; }

namespace tool {
bool windowsHidden() { return hidden; }
bool steppedClock() { return stepped; }
int64_t steppedCount() { return count; }
bool virtualPointer(Point*& point) {
    point = &pointer;
    return pointerIsVirtual;
}
bool glProceduresHidden() { return proceduresHidden; }
}  // namespace tool

}  // namespace platform
