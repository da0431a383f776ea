#pragma once
// An Xvfb server of the tests' own on a free display, made the process's DISPLAY while it runs.

#include <sys/types.h>

namespace platform::testing {

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when no Xvfb could be started (then DISPLAY is left as it was).
    bool Start();
    // True while a server of ours runs (the cases skip themselves without one).
    static bool Running();

private:
    pid_t m_pid = -1;
};

} // namespace platform::testing
