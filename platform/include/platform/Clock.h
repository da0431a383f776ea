#pragma once
// A monotonic millisecond clock, injectable so that tests can drive time by hand.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic time line; only differences are meaningful.
    virtual std::int64_t NowMs() const = 0;
    // Blocks the calling thread until NowMs() >= ms (without spinning a core).
    virtual void SleepUntilMs(std::int64_t ms) = 0;
    void SleepMs(std::int64_t ms) { SleepUntilMs(NowMs() + ms); }
};

// The real clock: CLOCK_MONOTONIC with absolute-time sleeps.
Clock& SystemClock();

} // namespace platform
