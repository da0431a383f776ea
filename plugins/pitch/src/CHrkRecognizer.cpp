/*
 * Runs recognition from a window timer: a tick takes the position from the engine or the
 * stopwatch, copies the newest captured samples to the analyser and, when a pitch sounds, stores a
 * frame. Onsets found on the way wait in m_pendingOnset until a frame can carry them. Start, Stop
 * and Pause act on the capture device, the timer and the stopwatch together. Changes of format or
 * window size go through Reconfigure, because the capture buffers must match the analyser's
 * window.
 */
#include "CHrkRecognizer.h"

#include "EngineCallbacks.h"

#include "platform/GuiThread.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInitialRate = 11025;
constexpr short kInitialFFTSize = 1024;
constexpr float kInitialMaxFrequency = 2756.25f;
constexpr float kLowPassCutoff = 250.0f;
constexpr long kStartWaitMs = 500;
constexpr float kHarmonyRatio = 0.1f;
constexpr float kStrengthScale = 128.0f;
// An onset goes to the next kept frame that names a sound no later than this after it.
constexpr long kPendingOnsetMs = 150;
} // namespace

CHrkRecognizer::CHrkRecognizer(platform::Clock& clock)
    : platform::MessageWindow("MSG_HARKA", "MESSAGE"), m_clock(&clock), m_waveIn(clock),
      m_stopwatch(clock) {
    m_waveIn.EnumDevices();
    m_analyzer.SetSampleRate(kInitialRate);
    m_analyzer.SetSampleSize(16);
    m_analyzer.SetFFTSize(kInitialFFTSize);
    m_analyzer.SetMaxFrequency(kInitialMaxFrequency);
    m_analyzer.SetLowPass(kLowPassCutoff);
    m_waveIn.SetSampleRate(kInitialRate);
    m_waveIn.SetChannels(1);
    m_waveIn.SetSampleBits(16);
    m_waveIn.SetBuffers(m_analyzer.GetWindowSamples());
}

CHrkRecognizer::~CHrkRecognizer() {
    DestroyWindow();
    Stop();
    // Stop returns early when nothing runs, so the device is closed here in its own right.
    m_waveIn.Close();
    m_frames.Clear();
}

void CHrkRecognizer::SetClock(platform::Clock& clock) {
    m_clock = &clock;
    m_waveIn.SetClock(clock);
    m_stopwatch.SetClock(clock);
}

void CHrkRecognizer::Reconfigure() {
    m_analyzer.SetSampleSize(short(m_waveIn.GetSampleBits()));
    // Both states are read before Close, so that a device that was open and capturing can be
    // brought back to the same state with the new buffers.
    const bool wasOpen = m_waveIn.IsOpen();
    const bool wasStarted = m_waveIn.IsStarted();
    m_waveIn.Close();
    m_waveIn.SetBuffers(m_analyzer.GetWindowSamples());
    if (wasOpen && m_waveIn.Open() && wasStarted)
        m_waveIn.StartInput();
}

void CHrkRecognizer::CheckDevices() {
    m_waveIn.EnumDevices();
    m_analyzer.SetSampleRate(int(m_waveIn.GetFormat().samplesPerSec));
    Reconfigure();
}

int CHrkRecognizer::SetSampleRate(int rate) {
    m_waveIn.SetSampleRate(std::uint32_t(std::clamp(rate, 1000, 384000)));
    // The analyser gets the rate read back from the wave input, not the argument, so both work
    // with the same one.
    m_analyzer.SetSampleRate(int(m_waveIn.GetFormat().samplesPerSec));
    Reconfigure();
    return 1;
}

int CHrkRecognizer::SetSampleBits(int bits) {
    m_waveIn.SetSampleBits(bits < 9 ? 8 : 16);
    Reconfigure();
    return 1;
}

int CHrkRecognizer::SetRange(short fftSize, float fmax) {
    m_analyzer.SetFFTSize(fftSize);
    m_analyzer.SetMaxFrequency(fmax);
    Reconfigure();
    return 1;
}

void CHrkRecognizer::SetHarmony(short harmony) {
    m_harmony = std::clamp<short>(harmony, 1, 3);
}

// While the song plays, its own position counts; otherwise the stopwatch gives the time and the
// engine turns it into a tick. Without a bound engine both values stay as they were.
void CHrkRecognizer::TakePosition() {
    const EngineCallbacks& engine = Engine();
    if (!engine.IsBound())
        return;
    if (engine.IsMIDIPlay(m_music)) {
        m_msec = engine.GetCurMSec(m_music);
        m_tick = engine.GetCurTick(m_music);
    } else {
        m_msec = m_stopwatch.Elapsed();
        m_tick = engine.MSecToTick(m_music, m_msec);
    }
}

int CHrkRecognizer::Start() {
    TakePosition();
    if (!m_waveIn.IsOpen() && !m_waveIn.Open())
        return 0;
    if (m_status == 0) {
        m_status = 1;
        m_onsets.Reset();
        m_pendingOnset = -1;
        m_changes.Reset();
        if (!m_waveIn.IsStarted())
            m_waveIn.StartInput();
        m_inTick = false;
        // Let the capture fill before the first analysis.
        m_clock->SleepMs(kStartWaitMs);
        SetTimer(kTimerId, m_interval);
    }
    m_paused = 0;
    // Stop only pauses the stopwatch, so a later start carries on from the time reached. A
    // stopwatch that was never started, or was cleared, starts anew.
    if (m_stopwatch.IsRunning())
        m_stopwatch.Pause(0);
    else
        m_stopwatch.Start();
    return 1;
}

// Returns 0 when nothing runs. The frames and the position are left alone and can still be read
// afterwards.
int CHrkRecognizer::Stop() {
    if (m_status == 0)
        return 0;
    m_inTick = false;
    KillTimer(kTimerId);
    m_waveIn.StopInput();
    m_waveIn.Close();
    m_status = 0;
    m_paused = 0;
    m_stopwatch.Pause(1);
    return 1;
}

int CHrkRecognizer::Pause(int pause) {
    if (m_status == 0)
        return 0;
    if (pause == 1) {
        m_waveIn.StopInput();
        m_waveIn.Close();
        KillTimer(kTimerId);
        m_paused = 1;
        m_stopwatch.Pause(1);
        return 1;
    }
    // If the device cannot be opened, recognition stays paused and the timer stays off.
    if (!m_waveIn.IsOpen() && !m_waveIn.Open())
        return 0;
    m_waveIn.StartInput();
    SetTimer(kTimerId, m_interval);
    m_paused = 0;
    m_stopwatch.Pause(0);
    return 1;
}

void CHrkRecognizer::Rewind() {
    m_count = 0;
    // Clear also zeroes the offset, so it must come before SetTime. TakePosition follows the jump
    // to pick up the new place.
    m_stopwatch.Clear();
    const EngineCallbacks& engine = Engine();
    if (engine.IsBound()) {
        engine.JumpMIDI(m_music, m_startTick);
        m_stopwatch.SetTime(engine.TickToMSec(m_music, m_startTick));
    }
    TakePosition();
    m_frames.Clear();
    // Onset times belong to the old time line and must not reach frames taken after the rewind.
    m_onsets.Reset();
    m_pendingOnset = -1;
    m_changes.Reset();
}

int CHrkRecognizer::SetPosition(long tick) {
    m_tick = tick;
    const EngineCallbacks& engine = Engine();
    if (engine.IsBound()) {
        m_msec = engine.TickToMSec(m_music, tick);
        engine.JumpMIDI(m_music, tick);
    }
    m_stopwatch.SetTime(m_msec);
    return 1;
}

int CHrkRecognizer::GetRecognitionRate() const {
    // The raw time leaves out the offset that SetTime chooses, which would distort the rate: 200
    // ticks in 5000 ms give 40 per second, wherever the song stands.
    const long elapsed = m_stopwatch.ElapsedRaw();
    return elapsed > 0 ? int(long(m_count) * 1000 / elapsed) : 0;
}

// Fails for a null window or when all slots are taken. A window added twice holds two slots and
// gets two notices; RemoveListener frees one slot per call.
int CHrkRecognizer::AddListener(HWND window) {
    const auto free = std::find(m_listeners.begin(), m_listeners.end(), nullptr);
    if (!window || free == m_listeners.end())
        return 0;
    *free = window;
    return 1;
}

int CHrkRecognizer::RemoveListener(HWND window) {
    const auto slot = std::find(m_listeners.begin(), m_listeners.end(), window);
    if (!window || slot == m_listeners.end())
        return 0;
    *slot = nullptr;
    return 1;
}

void CHrkRecognizer::NotifyListeners() {
    for (HWND listener : m_listeners) {
        if (listener)
            platform::PostMessage(listener, WM_COMMAND, HRK_NOTICE, LPARAM(listener));
    }
}

void CHrkRecognizer::OnTick() {
    m_inTick = true;
    TakePosition();
    // The window ends with the newest captured sample, which lags the clock a little.
    const long lag = m_waveIn.CaptureLagMs();
    const long windowEnd = m_msec - lag;
    m_waveIn.CopyLatest(m_analyzer.Samples(), size_t(m_analyzer.GetWindowSamples()));
    m_analyzer.Analyze();
    ++m_count;
    // When several onsets are found at once, the last one replaces the others.
    for (long onset :
         m_onsets.Find(m_analyzer.CoarseSamples(), m_analyzer.GetCoarseRate(), double(windowEnd)))
        m_pendingOnset = onset;
    // A frame names the sound at the centre of the effective window, this long before its end.
    const long delay = std::lround(m_analyzer.GetEffectiveWindowLength() * 500);
    // With the window ending at 5000 and a delay of 60, an onset at 4700 is 240 ms old and is
    // dropped, while one at 4800 is 140 ms old and still waits.
    if (m_pendingOnset >= 0 && windowEnd - delay - m_pendingOnset > kPendingOnsetMs)
        m_pendingOnset = -1;
    if (m_analyzer.IsSounding()) {
        HRKFRAME frame;
        const float first = m_analyzer.GetStrength(0);
        frame.note1 = m_analyzer.GetNote(0);
        frame.strength1 = first / kStrengthScale;
        // A further voice must exceed a tenth of the strongest: beside 50, a strength of 6 is kept
        // and 4 is not.
        if (m_harmony > 1 && m_analyzer.GetStrength(1) / first > kHarmonyRatio) {
            frame.note2 = m_analyzer.GetNote(1);
            frame.strength2 = m_analyzer.GetStrength(1) / kStrengthScale;
        }
        if (m_harmony > 2 && m_analyzer.GetStrength(2) / first > kHarmonyRatio) {
            frame.note3 = m_analyzer.GetNote(2);
            frame.strength3 = m_analyzer.GetStrength(2) / kStrengthScale;
        }
        // Compares rounded notes: 60.3 and 59.8 both round to 60, so the second is removed. The
        // third voice stays in its own slot.
        if (m_harmony > 1 && int(frame.note2 + 0.5f) == int(frame.note1 + 0.5f)) {
            // The fundamental's own peak is no second voice.
            frame.note2 = 0;
            frame.strength2 = 0;
        }
        frame.level = m_analyzer.GetLevel();
        frame.msec = windowEnd;
        if (m_pendingOnset >= 0) {
            // Frames are stamped with the window's end, delay later than the sound they name, so
            // the onset is shifted by the same amount: 4800 becomes 4860 with a delay of 60.
            frame.onset = m_pendingOnset + delay;
            m_pendingOnset = -1;
        }
        // The list passed here ends with the previous frame, as this one is appended below.
        m_changes.Hear(m_frames, frame, m_analyzer, windowEnd, delay);
        // With no lag the window ends at m_msec, whose tick TakePosition has already set.
        frame.tick =
            lag > 0 && Engine().IsBound() ? Engine().MSecToTick(m_music, frame.msec) : m_tick;
        m_frames.Append(frame);
    } else {
        m_changes.Silence();
    }
    // Silent windows are announced too, which lets the pitch trace show a gap.
    NotifyListeners();
    m_inTick = false;
}

LRESULT CHrkRecognizer::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    platform::AssertGuiThread();
    // The status and pause tests drop a timer message that still arrives after Stop or Pause;
    // m_inTick keeps a tick from starting inside another.
    if (message == WM_TIMER && wParam == kTimerId && m_status == 1 && !m_paused && !m_inTick)
        OnTick();
    return 0;
}
