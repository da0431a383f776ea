/*
 * Measures from the start to now, or to the pause time while paused, less the pauses already
 * ended.
 */
#include "CHrkStopwatch.h"

void CHrkStopwatch::Clear() {
    m_offset = m_start = m_pauseTime = m_totalPaused = 0;
    m_running = m_paused = 0;
}

void CHrkStopwatch::Start() {
    m_running = 1;
    m_paused = 0;
    m_start = Now();
    m_pauseTime = 0;
    m_totalPaused = 0;
}

long CHrkStopwatch::ElapsedRaw() const {
    const long end = !m_running || m_paused ? m_pauseTime : Now();
    return end - m_start - m_totalPaused;
}

long CHrkStopwatch::Elapsed() const {
    return m_offset + ElapsedRaw();
}

void CHrkStopwatch::SetTime(long ms) {
    const long end = m_running && !m_paused ? Now() : m_pauseTime;
    // Solves Elapsed() == ms for the offset. Start leaves the offset alone, so a time set
    // beforehand still counts.
    m_offset = ms + m_start + m_totalPaused - end;
}

void CHrkStopwatch::Pause(int pause) {
    if (pause == m_paused)
        return;
    m_paused = pause;
    if (pause)
        m_pauseTime = Now();
    else
        m_totalPaused += Now() - m_pauseTime;
}
