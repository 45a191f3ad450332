// Win32 backend: the clock.
//
// Implements: QueryPerformanceFrequency and QueryPerformanceCounter, and timeGetTime (winmm's
// millisecond count, which wraps after 2^32), or the tools' stepped clock, which counts
// nanoseconds and moves only when told.
// Does not: change the timer's resolution (timeBeginPeriod): the program only reads it.
#include "platform/win32/backend.h"
#include "platform/backends/tool_switches.h"

#include <mmsystem.h>

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    if (tool::steppedClock()) {
        frequency = tool::STEPPED_FREQUENCY;
        return true;
    }
    LARGE_INTEGER native;
    frequency = QueryPerformanceFrequency(&native) ? native.QuadPart : 0;
    return frequency > 0;
}

bool queryPerformanceCounter(int64_t& count) {
    if (tool::steppedClock()) {
        count = tool::steppedCount();
        return true;
    }
    LARGE_INTEGER native;
    if (!QueryPerformanceCounter(&native)) return false;
    count = native.QuadPart;
    return true;
}

uint32_t timeGetTime() {
    if (tool::steppedClock()) return static_cast<uint32_t>(tool::steppedCount() / 1000000);
    return ::timeGetTime();
}

}  // namespace platform
