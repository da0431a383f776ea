/*
 * Calls a routine once per period, either from a thread of its own or, when a clock was set before
 * Start, from whoever calls RunDue. Start and a Kill from another thread take turns on the control
 * mutex. The routine may itself call Kill; the thread then leaves its loop and is joined by a
 * later Start or Kill.
 */
#include "TimerThread.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace midiport32 {
namespace {

constexpr std::int64_t NS_PER_MS = 1'000'000;
constexpr std::int64_t NS_PER_S = 1'000'000'000;
// A timer more than a second behind (a suspended machine) gives up the lost periods.
constexpr std::int64_t MAX_BACKLOG_NS = NS_PER_S;

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * NS_PER_S + now.tv_nsec;
}

void SleepUntilNs(std::int64_t ns) {
    timespec until{};
    until.tv_sec = time_t(ns / NS_PER_S);
    until.tv_nsec = long(ns % NS_PER_S);
    // The deadline is absolute, so a sleep cut short by a signal resumes toward the same moment.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

void TimerThread::SetClock(platform::Clock* clock) {
    std::lock_guard lock(m_control);
    m_clock = clock;
}

bool TimerThread::Start(std::uint32_t periodMs, Routine routine) {
    std::lock_guard lock(m_control);
    if (periodMs == 0 || m_running) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join(); // a timer that stopped itself from its own tick
    }
    m_stop = false;
    m_periodMs = periodMs;
    // Fixed for the whole run; a clock set later takes effect at the next Start.
    m_handClock = m_clock;
    if (m_handClock != nullptr) {
        m_nextMs = m_handClock->NowMs() + periodMs;
    } else {
        try {
            m_thread = std::thread(&TimerThread::Loop, this, periodMs);
        } catch (const std::system_error&) {
            return false;
        }
    }
    m_running = true;
    m_routine = routine;
    return true;
}

bool TimerThread::Kill() {
    // On the timer's thread, neither lock nor join: another Kill may hold the mutex while waiting
    // for this very thread to end.
    if (std::this_thread::get_id() == m_timerThread.load()) {
        m_routine = nullptr;
        m_stop = true;
        return m_running.exchange(false);
    }
    std::lock_guard lock(m_control);
    m_routine = nullptr;
    m_stop = true;
    const bool wasRunning = m_running.exchange(false);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return wasRunning;
}

void TimerThread::Call() {
    if (Routine routine = m_routine.load()) {
        routine();
    }
}

int TimerThread::RunDue() {
    int ran = 0;
    // With a period of 10, the next call at 10 and the clock at 35, it runs three times and leaves
    // 40 as the next. m_running is read again each time, so a routine that kills the timer ends
    // the loop.
    while (m_handClock != nullptr && m_running && m_nextMs <= m_handClock->NowMs()) {
        Call();
        m_nextMs += m_periodMs;
        ++ran;
    }
    return ran;
}

void TimerThread::Loop(std::uint32_t periodMs) {
    m_timerThread = std::this_thread::get_id();
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const std::int64_t period = std::int64_t(periodMs) * NS_PER_MS;
    std::int64_t next = MonotonicNs();
    while (!m_stop) {
        // Deadlines build on each other, not on the time the routine finished, so its running time
        // doesn't stretch the period.
        next += period;
        SleepUntilNs(next);
        if (m_stop) {
            break;
        }
        Call();
        // Late periods run back to back; a timer far behind drops them instead.
        const std::int64_t now = MonotonicNs();
        if (now - next > MAX_BACKLOG_NS) {
            next = now;
        }
    }
    // Cleared because the system may give a later thread the same id, which Kill would then take
    // for the timer's.
    m_timerThread = std::thread::id{};
}

} // namespace midiport32
