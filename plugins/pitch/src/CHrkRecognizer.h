#pragma once
// The plug-in's one recogniser: a hidden message window ("MSG_HARKA") that, every 25 ms while
// recognition runs, analyses the latest capture window, keeps a frame for each window that holds
// a pitch, and posts a notice to its listeners (the dialog and its displays).
//
// User-interface thread only; the wave input's capture thread touches nothing but the ring of
// CHrkWaveIn.

#include "CHrkAnalyzer.h"
#include "CHrkChanges.h"
#include "CHrkFrameList.h"
#include "CHrkOnsets.h"
#include "CHrkStopwatch.h"
#include "CHrkWaveIn.h"

#include "platform/MessageWindow.h"

#include <array>

class CMusic;

inline constexpr UINT WM_COMMAND = 0x0111;
// wParam of the notice a listener gets after every analysis tick; lParam is its own window.
inline constexpr WPARAM HRK_NOTICE = 0x10000100;

class CHrkRecognizer : public platform::MessageWindow {
public:
    static constexpr int kMaxListeners = 20;
    static constexpr std::uintptr_t kTimerId = 999;

    explicit CHrkRecognizer(platform::Clock& clock = platform::SystemClock());
    ~CHrkRecognizer() override;

    // The clock of the stopwatch and of the wave input's timing.
    void SetClock(platform::Clock& clock);

    // Reads the wave-input devices again; the capture format they give reaches the analysis.
    void CheckDevices();
    int SetSampleRate(int rate);
    int SetSampleBits(int bits);
    int SetRange(short fftSize, float fmax);

    int Start();
    int Stop();
    int Pause(int pause);
    void Rewind();
    int SetPosition(long tick);
    int GetRecognitionRate() const;
    int AddListener(HWND window);
    int RemoveListener(HWND window);
    // Posts the notice to every listener.
    void NotifyListeners();

    int GetStatus() const { return m_status; }
    int GetPaused() const { return m_paused; }
    short GetHarmony() const { return m_harmony; }
    void SetHarmony(short harmony);
    void SetStartTick(long tick) { m_startTick = tick; }
    long GetStartTick() const { return m_startTick; }
    void SetMusic(CMusic* music) { m_music = music; }
    CMusic* GetMusic() const { return m_music; }
    long GetTick() const { return m_tick; }
    long GetMSec() const { return m_msec; }

    const CHrkAnalyzer& Analyzer() const { return m_analyzer; }
    CHrkWaveIn& WaveIn() { return m_waveIn; }
    const CHrkWaveIn& WaveIn() const { return m_waveIn; }
    CHrkFrameList& Frames() { return m_frames; }
    const CHrkFrameList& Frames() const { return m_frames; }
    int GetThreshold() const { return int(m_analyzer.GetThreshold()); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void TakePosition();
    void OnTick();
    // Carries a format or window change to the analysis and the buffers; an open device is
    // opened again with the new format.
    void Reconfigure();

    platform::Clock* m_clock;
    CHrkWaveIn m_waveIn;
    CHrkAnalyzer m_analyzer;
    CHrkStopwatch m_stopwatch;
    CHrkFrameList m_frames;
    CHrkOnsets m_onsets;
    long m_pendingOnset = -1; // the last onset heard and not yet given to a frame, in ms
    CHrkChanges m_changes;
    int m_status = 0;
    int m_paused = 0;
    bool m_inTick = false;
    UINT m_interval = 25;
    short m_harmony = 1;
    long m_startTick = 0;
    int m_count = 0;
    long m_msec = 0;
    long m_tick = 0;
    CMusic* m_music = nullptr;
    std::array<HWND, kMaxListeners> m_listeners{};
};
