#pragma once
// The window system can end the program by itself: when the display connection breaks (the X
// server ends), its library calls exit() from inside the event loop. While an ExitRescue lives,
// such an exit first runs the rescue (the modified songs saved as at a session's end); the
// program's own way out destroys the ExitRescue first, so its normal end runs nothing.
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
