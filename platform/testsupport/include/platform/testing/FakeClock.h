#pragma once
// A clock for tests: time moves only when the test advances it. A sleeper wakes when the
// test has advanced time past its deadline.

#include "platform/Clock.h"

#include <condition_variable>
#include <mutex>

namespace platform::testing {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 0) : m_now(startMs) {}

    std::int64_t NowMs() const override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    void SleepUntilMs(std::int64_t ms) override {
        std::unique_lock lock(m_mutex);
        ++m_sleepers;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_now >= ms; });
        --m_sleepers;
    }

    void Advance(std::int64_t ms) {
        {
            std::lock_guard lock(m_mutex);
            m_now += ms;
        }
        m_changed.notify_all();
    }

    // Number of threads blocked in SleepUntilMs right now.
    int Sleepers() const {
        std::lock_guard lock(m_mutex);
        return m_sleepers;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_now;
    int m_sleepers = 0;
};

} // namespace platform::testing
