// The count-in's own thread.

#include "song/CountInRunner.h"

#include "seqcore/CMusic.h"

// Counts in on a separate thread and then starts the song unless cancelled; Start and the
// destructor first cancel and join the earlier thread.
CountInRunner::~CountInRunner() {
    Cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CountInRunner::Start(int notify) {
    Cancel();
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_cancelled = false;
    m_running = true;
    m_thread = std::thread([this, notify] { Run(notify); });
}

void CountInRunner::Cancel() {
    std::lock_guard lock(m_start);
    m_cancelled = true;
    m_running = false;
}

void CountInRunner::Run(int notify) {
    m_music.CountIn(&m_cancelled);
    std::lock_guard lock(m_start);
    if (!m_cancelled) {
        m_music.StartCountedIn(notify);
        m_running = false;
    }
}
