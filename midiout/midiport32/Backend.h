#pragma once
// The back end's state: the engine block it shares with the engine, its output devices and its
// play timer. One per process; the timer is stopped and joined first when the library unloads.

#include "OutDeviceTable.h"
#include "PlayTick.h"
#include "TimerThread.h"

#include <atomic>

namespace midiport32 {

struct Backend {
    alignas(8) EngineBlock block{};
    // The block's notify window as the timer thread reads it.
    std::atomic<HWND> notifyWindow{nullptr};
    OutDeviceTable devices;
    PlayTick tick;
    TimerThread timer;

    ~Backend();
};

Backend& TheBackend();

// Posts a notice to the notify window, when one is set.
void Notify(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace midiport32
