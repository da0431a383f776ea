#pragma once
// The periodic timer that calls the play tick: a thread sleeping on absolute times of the
// monotonic clock, or, with a hand-driven clock installed, no thread at all and ticks that run
// when their caller asks for the ones due.

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace midiport32 {

class TimerThread {
public:
    using Routine = void (*)();

    ~TimerThread() { Kill(); }

    // The clock of the next Start; null is the system's clock and a thread of its own.
    void SetClock(platform::Clock* clock);

    // Starts calling routine every periodMs; false for a period of 0 or when no thread can be
    // had. The routine is set only once the timer runs.
    bool Start(std::uint32_t periodMs, Routine routine);
    // Stops the timer; from inside the routine the thread is left to end by itself, else it is
    // joined. True when a timer was running.
    bool Kill();
    bool IsRunning() const { return m_running; }

    // Calls the routine once, when one is set.
    void Call();
    // Hand-driven: calls the routine for every period that has ended on the clock.
    int RunDue();

private:
    void Loop(std::uint32_t periodMs);

    std::mutex m_control; // Start and Kill from threads other than the timer's
    platform::Clock* m_clock = nullptr;
    platform::Clock* m_handClock = nullptr; // the clock of a hand-driven run
    std::thread m_thread;
    std::atomic<std::thread::id> m_timerThread{};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<Routine> m_routine{nullptr};
    std::int64_t m_nextMs = 0;
    std::uint32_t m_periodMs = 0;
};

} // namespace midiport32
