/*
 * Runs an Xvfb child process for as long as the object lives and points DISPLAY at it. Start() has
 * to come before the application object, which picks its display when it is made.
 */
#include "XServer.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool g_running = false;

} // namespace

bool XServer::Start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    // pipe() sets no close-on-exec flag, so the child inherits the write end under this same
    // number.
    const std::string fd = std::to_string(pipeEnds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x800x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    const int spawned =
        posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, the read loop below meets end of file if Xvfb dies without writing a
    // number, instead of blocking forever.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        m_pid = -1;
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
