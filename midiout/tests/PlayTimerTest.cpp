#include "BackendFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <thread>

// Packed fields of the shared records are compared by value (unary +).

using PlayTimer = BackendFixture;

namespace {

// Runs the test thread's event loop until the condition holds; the deadline only stops a broken
// test, nothing is timed with it.
template <typename Condition>
bool WaitFor(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_F(PlayTimer, StartsOnceAndStopsWithANotice) {
    ASSERT_TRUE(_32_Play());
    const DWORD id = block->timerId;
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(_32_Play()); // one timer plays every song
    EXPECT_EQ(+block->timerId, id);
    block->playTime = 77;
    EXPECT_TRUE(_32_Stop());
    EXPECT_EQ(+block->timerId, 0u);
    EXPECT_EQ(+block->playTime, 0);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1024, SMN_STOP, -1}}));
    EXPECT_TRUE(_32_Stop()); // nothing runs: nothing is said
    EXPECT_EQ(Notices().size(), 1u);
    ASSERT_TRUE(_32_Play());
    EXPECT_NE(+block->timerId, id);
}

TEST_F(PlayTimer, RefusesAPeriodOrResolutionOfZero) {
    block->period = 0;
    EXPECT_FALSE(_32_Play());
    block->period = 1;
    block->resolution = 0;
    EXPECT_FALSE(_32_Play());
    EXPECT_EQ(+block->timerId, 0u);
    EXPECT_TRUE(_32_Stop());
    EXPECT_TRUE(Notices().empty());
}

TEST_F(PlayTimer, AHandDrivenClockRunsOneTickForEachPeriodThatHasEnded) {
    tagMUSIC& song = MakeSong();
    SetEvents(Track(0), {Note(0, 60, 100)});
    block->period = 2;
    song.ticksPerPeriod = 2;
    Play({&Track(0)});
    clock.Advance(1);
    EXPECT_EQ(midiport32::RunDuePlayTicks(), 0);
    clock.Advance(6);
    EXPECT_EQ(midiport32::RunDuePlayTicks(), 3);
    EXPECT_EQ(+song.tick, 6);
    EXPECT_EQ(+block->playTime, 6);
    midiport32::PlayTimerTick(); // by hand, whatever the clock says
    EXPECT_EQ(+song.tick, 8);
    _32_Stop();
    midiport32::PlayTimerTick(); // no timer: no tick
    EXPECT_EQ(+song.tick, 8);
}

TEST_F(PlayTimer, TheTimerThreadPlaysASongToItsEndAndStopsItself) {
    midiport32::SetPlayTimerClock(nullptr);
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 3)});
    Play({&Track(0)});
    ASSERT_TRUE(WaitFor([&] { return Notices().size() == 2; }));
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1024, SMN_STOP, SONG}, {1024, SMN_STOP, -1}}));
    ASSERT_TRUE(WaitFor([&] { return TryTakeBusy(*block); })); // the last tick has finished
    EXPECT_EQ(+block->stoppedByItself, 1);
    ReleaseBusy(*block);
    const auto sent = device0->Messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].shortMessage, 0x3C80u);

    // The timer that stopped itself is joined by the next start; a stop from outside joins it.
    ASSERT_TRUE(_32_Play());
    EXPECT_TRUE(_32_Stop());
}

TEST_F(PlayTimer, TheEngineStopsARunningTimerWhileItHoldsTheBusyByte) {
    midiport32::SetPlayTimerClock(nullptr);
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 1000000)});
    Play({&Track(0)});
    ASSERT_TRUE(WaitFor([&] { return !device0->Messages().empty(); }));
    ASSERT_TRUE(WaitFor([&] { return TryTakeBusy(*block); }));
    ASSERT_TRUE(_32_DeletePlayTrack(&Track(0)));
    EXPECT_TRUE(_32_Stop());
    ReleaseBusy(*block);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1024, SMN_STOP, -1}}));
    EXPECT_EQ(device0->Messages().back().shortMessage, 0x3C80u);
}

TEST_F(PlayTimer, UnloadingTheBackEndStopsARunningTimer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            midiport32::SetPlayTimerClock(nullptr);
            tagMUSIC& song = MakeSong();
            song.endTick = 1000000000;
            _32_Play();
            std::exit(_32_IsOutDeviceOpen(0) ? 1 : 0); // the timer still runs
        },
        ::testing::ExitedWithCode(0), "");
}
