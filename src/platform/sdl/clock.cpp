// SDL backend: the clock.
//
// Implements: the performance counter and its frequency (SDL's, or the tools' stepped clock,
// which counts nanoseconds and moves only when told), and the 32-bit millisecond tick count
// (from the same source, so both readings agree).
// Does not: report a missing counter; SDL always has one.
#include "platform/sdl/backend.h"

namespace platform {

bool queryPerformanceFrequency(int64_t& frequency) {
    frequency = sdl::steppedClock() ? sdl::STEPPED_FREQUENCY
                                    : static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return frequency > 0;
}

bool queryPerformanceCounter(int64_t& count) {
    count = sdl::steppedClock() ? sdl::steppedCount()
                                : static_cast<int64_t>(SDL_GetPerformanceCounter());
    return true;
}

uint32_t timeGetTime() {
    if (sdl::steppedClock()) return static_cast<uint32_t>(sdl::steppedCount() / 1000000);
    // Wraps after 2^32 ms, as the tick count it stands for does.
    return static_cast<uint32_t>(SDL_GetTicks64());
}

}  // namespace platform
