#include "render/frame_timer.h"

#include "platform/platform.h"

FrameTimer::FrameTimer() : frequency(0), secondsPerTick(0), startMs(0), useCounter(false), startCount(0) {
    if (platform::queryPerformanceFrequency(frequency) && frequency > 0) {
        platform::queryPerformanceCounter(startCount);
        useCounter = true;
        secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
    } else {
        // No high-resolution counter: the millisecond clock, silently, for the timer's life.
        useCounter = false;
        startMs = platform::timeGetTime();
        frequency = 1000;
        secondsPerTick = 0.001f;
    }
}

double FrameTimer::elapsed() const {
    if (useCounter) {
        int64_t now = 0;
        platform::queryPerformanceCounter(now);
        return static_cast<double>(now - startCount) * secondsPerTick;
    }
    // Unsigned difference: still the right small value across the clock's 2^32 ms wrap.
    const uint32_t milliseconds = platform::timeGetTime() - startMs;
    return static_cast<double>(milliseconds) * secondsPerTick;
}

void FrameTimer::restart() {
    if (useCounter) {
        platform::queryPerformanceCounter(startCount);
    } else {
        startMs = platform::timeGetTime();
    }
}
