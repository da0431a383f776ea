#include "Backend.h"

#include "platform/WindowMessages.h"

namespace midiport32 {
namespace {

Backend g_backend;

} // namespace

Backend::~Backend() {
    // Nobody is left to hear a stop notice at unload: the timer only stops.
    timer.Kill();
    devices.Clear(block);
}

Backend& TheBackend() {
    return g_backend;
}

void Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND window = g_backend.notifyWindow.load()) {
        platform::PostMessage(window, message, wParam, lParam);
    }
}

} // namespace midiport32
