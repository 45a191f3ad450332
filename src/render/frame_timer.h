// Time between frames from the performance counter, or the millisecond clock without one.
#pragma once

#include <cstdint>

class FrameTimer {
public:
    FrameTimer();
    double elapsed() const;  // seconds since the last restart
    void restart();

    int64_t frequency;
    float secondsPerTick;
    uint32_t startMs;
    bool useCounter;
    int64_t startCount;
};
