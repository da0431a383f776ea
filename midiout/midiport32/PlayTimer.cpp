// Starting and stopping the play timer, and driving it by hand.

#include "Backend.h"

#include "midiport32/PlayTimer.h"
#include "midiport32/midiport32.h"

namespace midiport32 {
namespace {

std::atomic<DWORD> g_lastTimerId{0};

void RunTick() {
    Backend& backend = TheBackend();
    backend.tick.Run(backend);
}

} // namespace

void SetPlayTimerClock(platform::Clock* clock) {
    TheBackend().timer.SetClock(clock);
}

int RunDuePlayTicks() {
    return TheBackend().timer.RunDue();
}

void PlayTimerTick() {
    TheBackend().timer.Call();
}

} // namespace midiport32

using namespace midiport32;

BOOL _32_Play() {
    Backend& backend = TheBackend();
    EngineBlock& block = backend.block;
    if (backend.timer.IsRunning()) {
        return TRUE; // one timer plays every song
    }
    backend.tick.Restart();
    if (block.resolution == 0) {
        return FALSE; // no timer resolves to 0 ms
    }
    if (!backend.timer.Start(block.period, RunTick)) {
        return FALSE;
    }
    DWORD id = 0;
    while (id == 0) {
        id = ++g_lastTimerId; // 0 means stopped
    }
    block.timerId = id;
    return TRUE;
}

BOOL _32_Stop() {
    Backend& backend = TheBackend();
    if (!backend.timer.Kill()) {
        return TRUE;
    }
    EngineBlock& block = backend.block;
    block.timerId = 0;
    block.playTime = 0;
    Notify(block.stateMessage, block.stopCode, -1);
    return TRUE;
}
