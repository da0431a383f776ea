#pragma once
// Waits for something another thread does: true as soon as `happened()` holds, false when it
// has not held after ten seconds of real time (a generous bound, not a timing check).

#include <chrono>
#include <thread>

namespace platform::testing {

template <typename Pred>
bool Eventually(Pred happened) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!happened()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace platform::testing
