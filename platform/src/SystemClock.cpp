/*
 * Provides one process-wide clock in milliseconds on CLOCK_MONOTONIC, which setting the system's
 * time does not move.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

class MonotonicClock final : public Clock {
public:
    std::int64_t NowMs() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    void SleepUntilMs(std::int64_t ms) override {
        timespec until{};
        until.tv_sec = ms / 1000;
        until.tv_nsec = (ms % 1000) * 1000000;
        // The deadline is absolute, so going on after a signal does not lengthen the sleep.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

} // namespace

Clock& SystemClock() {
    static MonotonicClock clock;
    return clock;
}

} // namespace platform
