#pragma once
// The millisecond clock that times recognition while the song is not playing: it can be paused,
// and set to read a chosen time. The clock it reads is injectable (tests drive it by hand).

#include "platform/Clock.h"

class CHrkStopwatch {
public:
    explicit CHrkStopwatch(platform::Clock& clock) : m_clock(&clock) {}

    void SetClock(platform::Clock& clock) { m_clock = &clock; }
    void Clear();
    void Start();
    // Offset plus the running time, paused spans left out.
    long Elapsed() const;
    // The same without the offset.
    long ElapsedRaw() const;
    // Chooses the offset so that Elapsed() reads ms now.
    void SetTime(long ms);
    void Pause(int pause);
    bool IsRunning() const { return m_running != 0; }

private:
    long Now() const { return long(m_clock->NowMs()); }

    platform::Clock* m_clock;
    long m_offset = 0;
    long m_start = 0;
    long m_pauseTime = 0;
    long m_totalPaused = 0;
    int m_running = 0;
    int m_paused = 0;
};
