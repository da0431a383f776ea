#pragma once
// How the play timer is driven. By default it runs on a thread of its own, sleeping on absolute
// times of the system's monotonic clock. With another clock installed (a hand-driven clock in
// tests) no thread runs: ticks fall due on that clock and run when RunDuePlayTicks is called.

#include "platform/Clock.h"

namespace midiport32 {

// Null puts the system's clock back. Takes effect at the next _32_Play.
void SetPlayTimerClock(platform::Clock* clock);

// Runs every tick that has fallen due on the installed clock, on the calling thread; the number
// of ticks run. Does nothing with the system's clock, whose ticks run on the timer's thread.
int RunDuePlayTicks();

// The entry the timer calls each period: runs one tick while the timer runs, else nothing.
void PlayTimerTick();

} // namespace midiport32
