#pragma once
// The window system can end the program by itself: when the display connection breaks (the X
// server ends), Qt's X11 platform reports it and calls exit() from inside the event loop. While an
// ExitRescue lives, that report first runs the rescue (the modified songs saved as at a session's
// end), still inside the loop, with every window and every thread's own state alive: an exit
// handler would run only after exit() has destroyed the thread-local objects the engine uses.
// Every message still reaches the handler that was installed before.
//
// GUI thread; one at a time.

#include <functional>

class ExitRescue {
public:
    explicit ExitRescue(std::function<void()> rescue);
    ~ExitRescue();
    ExitRescue(const ExitRescue&) = delete;
    ExitRescue& operator=(const ExitRescue&) = delete;
};
