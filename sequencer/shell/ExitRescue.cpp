#include "ExitRescue.h"

#include <cstdlib>
#include <utility>

namespace {

// Never destroyed: the handler may run after every other static of the program has gone.
std::function<void()>& Rescue() {
    static auto* rescue = new std::function<void()>();
    return *rescue;
}

void RunRescue() {
    // Taken out first: the rescue runs once, whatever it calls.
    const std::function<void()> rescue = std::exchange(Rescue(), nullptr);
    if (rescue)
        rescue();
}

} // namespace

ExitRescue::ExitRescue(std::function<void()> rescue) {
    static const bool registered = std::atexit(&RunRescue) == 0;
    (void)registered;
    Rescue() = std::move(rescue);
}

ExitRescue::~ExitRescue() {
    Rescue() = nullptr;
}
