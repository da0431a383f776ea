#pragma once
// A thread that calls a step with the clock time elapsed since it started, every period of that
// clock. It wakes at least every 10 ms of real time to look at the clock, so a hand-driven test
// clock moves it too, and stopping never waits for a long sleep.

#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class ClockPacer {
public:
    using Step = std::function<void(std::int64_t elapsedMs)>;

    ClockPacer(Clock& clock, std::int64_t periodMs, Step step);
    // Stops the thread and waits for it; no step runs after it returns.
    ~ClockPacer();
    ClockPacer(const ClockPacer&) = delete;
    ClockPacer& operator=(const ClockPacer&) = delete;

private:
    void Run();

    Clock& m_clock;
    const std::int64_t m_period;
    const std::int64_t m_start; // read by the caller, so that the pace starts at construction
    Step m_step;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace platform
