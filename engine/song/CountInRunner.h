#pragma once
// The count-in before a recording, off the caller's thread: the clicks and the waits between
// them run on a thread of their own, which then starts the song at the end of the last beat.
// A stop or pause before that cancels it; the song's procedures and the lyric display hear of
// the start on the thread of the engine's message window.

#include <atomic>
#include <mutex>
#include <thread>

class CMusic;

class CountInRunner {
public:
    explicit CountInRunner(CMusic& music) : m_music(music) {}
    // Cancels a count-in under way and waits for its thread (at most one beat).
    ~CountInRunner();
    CountInRunner(const CountInRunner&) = delete;
    CountInRunner& operator=(const CountInRunner&) = delete;

    // Starts the count-in; notify is passed on to the procedures told of the start.
    void Start(int notify);
    // Keeps a count-in under way from starting the song. Never call it with the busy byte
    // held: the count-in thread takes the byte to start the song.
    void Cancel();
    // True from Start until the song was started or the count-in cancelled.
    bool IsRunning() const { return m_running; }

private:
    void Run(int notify);

    CMusic& m_music;
    std::mutex m_start; // the song starts, or the count-in is cancelled, never both
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_running{false};
};
