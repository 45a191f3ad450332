// SDL backend: the clock.
//
// Implements: the performance counter and its frequency (SDL's, or the tools' stepped clock,
// which counts nanoseconds and moves only when told), and the 32-bit millisecond tick count
// (from the same source, so both readings agree).
// Does not: report a missing counter; SDL always has one.
#include "platform/sdl/backend.h"
#include "platform/backends/tool_switches.h"

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = tool::steppedClock() ? tool::STEPPED_FREQUENCY
                                    : static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return frequency > 0;
}

bool queryPerformanceCounter(int64_t& count) {
    count = tool::steppedClock() ? tool::steppedCount()
                                : static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

uint32_t timeGetTime() {
    if (tool::steppedClock()) return static_cast<uint32_t>(tool::steppedCount() / 1000000);
    // Wraps after 2^32 ms, as the tick count it stands for does.
    return static_cast<uint32_t>(SDL_GetTicks64());
}

}  // namespace platform
