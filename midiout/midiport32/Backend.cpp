#include "Backend.h"

#include "midiport32/Notices.h"

namespace midiport32 {
namespace {

Backend g_backend;
std::atomic<NoticePoster> g_poster{nullptr};

} // namespace

Backend::~Backend() {
    // Nobody is left to hear a stop notice at unload: the timer only stops.
    timer.Kill();
    devices.Clear(block);
}

Backend& TheBackend() {
    return g_backend;
}

void SetNoticePoster(NoticePoster poster) {
    g_poster = poster;
}

void Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = g_backend.notifyWindow.load();
    NoticePoster poster = g_poster.load();
    if (window != nullptr && poster != nullptr) {
        poster(window, message, wParam, lParam);
    }
}

} // namespace midiport32
