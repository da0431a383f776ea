#pragma once
// A clock for single-threaded tests of code that waits: time moves when the test advances it,
// and a sleep moves it straight to its deadline, so waits take no real time and every
// timestamp is exact.

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

class JumpClock final : public platform::Clock {
public:
    std::int64_t NowMs() const override { return m_now.load(); }
    void SleepUntilMs(std::int64_t ms) override {
        std::int64_t now = m_now.load();
        while (now < ms && !m_now.compare_exchange_weak(now, ms)) {
        }
    }
    void Advance(std::int64_t ms) { m_now += ms; }

private:
    std::atomic<std::int64_t> m_now{0};
};
