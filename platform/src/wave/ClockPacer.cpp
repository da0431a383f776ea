/*
 * Runs the step on its own thread whenever the clock passes the next period mark. The lock is
 * released during a step, so the destructor can ask for a stop meanwhile; its join then waits for
 * that step.
 */
#include "ClockPacer.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {
constexpr std::int64_t LONGEST_WAIT_MS = 10;
}

ClockPacer::ClockPacer(Clock& clock, std::int64_t periodMs, Step step)
    : m_clock(clock), m_period(std::max<std::int64_t>(periodMs, 1)), m_start(clock.NowMs()),
      m_step(std::move(step)), m_thread([this] { Run(); }) {}

ClockPacer::~ClockPacer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ClockPacer::Run() {
    std::int64_t next = m_start + m_period;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const std::int64_t now = m_clock.NowMs();
        if (now >= next) {
            lock.unlock();
            m_step(now - m_start);
            lock.lock();
            // Stays on the original grid and merges missed periods into one step: with period 10,
            // next 20 and now 47, the new mark is 50.
            next = now + m_period - (now - next) % m_period;
            continue;
        }
        const std::int64_t wait = std::min(next - now, LONGEST_WAIT_MS);
        m_wake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return m_stop; });
    }
}

} // namespace platform
