#pragma once
// While songs play, views and tool bars follow the play position: a short timer runs the
// position procedures of every playing song, and stops itself when none plays any more.
//
// GUI thread.

class IdleRefresh {
public:
    static constexpr int kIntervalMs = 30;

    // Starts the timer (a song began to play); nothing when it runs.
    static void Start();
    static void Stop();
    static bool IsRunning();
    // One pass: the position procedures of each playing song; false when none plays.
    static bool RunOnce();
};
