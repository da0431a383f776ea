/*
 * Checks that the system clock sleeps up to an absolute deadline, and that a fake clock holds its
 * sleeper until time has been advanced far enough.
 */
#include "platform/Clock.h"
#include "platform/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SystemClock, IsMonotonicAndSleepsUntilTheDeadline) {
    auto& clock = platform::SystemClock();
    const auto start = clock.NowMs();
    clock.SleepUntilMs(start + 5);
    EXPECT_GE(clock.NowMs(), start + 5);
}

TEST(FakeClock, SleeperWakesOnlyWhenTimeIsAdvancedPastItsDeadline) {
    platform::testing::FakeClock clock(100);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.SleepMs(10);
        woke = true;
    });
    // If time moved before the sleep began, the 10 ms would count from a later start and the join
    // would hang.
    while (clock.Sleepers() == 0)
        std::this_thread::yield();
    clock.Advance(9);
    EXPECT_FALSE(woke);
    clock.Advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.NowMs(), 110);
}
