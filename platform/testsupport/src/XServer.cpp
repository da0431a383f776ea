#include "platform/testing/XServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {
namespace {

bool g_running = false;

} // namespace

bool XServer::Start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const std::string fd = std::to_string(pipeEnds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the tests, even when they crash, and keeps no output of theirs
        // open (a runner waits for that output to close).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(pipeEnds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        return false;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string display;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(pipeEnds[0]);
    if (display.empty()) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return false;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    g_running = true;
    return true;
}

bool XServer::Running() {
    return g_running;
}

XServer::~XServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    g_running = false;
}

} // namespace platform::testing
