#pragma once
// The recogniser's wave input: enumerates the wave-input devices, holds the capture format and
// runs the chosen device. Captured samples are copied out of the device's buffers as each one
// fills, into a ring that always holds the latest window in time order; the analysis reads a
// copy of it (CopyLatest).
//
// Threads: the device's callback runs on its capture thread; it converts the buffer into the
// ring under m_ringMutex and hands the buffer straight back to the device while capturing runs.
// Everything else runs on the user-interface thread.

#include "platform/Clock.h"
#include "platform/WaveFormat.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class WaveInDevice;
}

class CHrkWaveIn {
public:
    static constexpr int kMaxDevices = 10;

    explicit CHrkWaveIn(platform::Clock& clock);
    ~CHrkWaveIn();
    CHrkWaveIn(const CHrkWaveIn&) = delete;
    CHrkWaveIn& operator=(const CHrkWaveIn&) = delete;

    void SetClock(platform::Clock& clock) { m_clock = &clock; }

    // Reads the device list again; shows "There is no wave input device." without one. The
    // capture format follows the last device read.
    void EnumDevices();
    // Opens the chosen device with the capture format; 0 (after a message box) on failure.
    int Open();
    void Close();
    bool IsOpen() const { return m_open; }
    // Sizes the ring for a window of that many samples, and the capture buffers to a small
    // part of it, so that each analysis sees a window that moved on.
    void SetBuffers(int windowSamples);
    void StartInput();
    void StopInput();
    bool IsStarted() const { return m_started; }

    void SetSampleRate(std::uint32_t rate);
    void SetChannels(std::uint16_t channels);
    void SetSampleBits(std::uint16_t bits);
    const platform::WaveFormat& GetFormat() const { return m_format; }
    std::uint16_t GetSampleBits() const { return m_format.bitsPerSample; }

    short GetNumDevices() const { return short(m_devices.size()); }
    // Chooses device index, or the wave mapper (-1) for the device count; any other index is
    // refused. Returns the device chosen now.
    short SetCurrentDevice(short index);
    short GetCurrentDevice() const { return m_current; }
    // The device's name; empty outside the list.
    std::string GetDeviceName(short index) const;
    const std::string& GetErrorText() const { return m_errorText; }

    // The newest count samples, oldest first; zeros stand for what was not captured yet.
    void CopyLatest(float* out, std::size_t count) const;
    // How far the newest captured sample lies behind the clock, in milliseconds.
    long CaptureLagMs() const;

private:
    void OnBufferDone(std::uint8_t* buffer, std::size_t recorded);
    void Queue(std::uint8_t* buffer);
    std::shared_ptr<platform::WaveInDevice> ChosenDevice() const;

    platform::Clock* m_clock;
    std::vector<std::shared_ptr<platform::WaveInDevice>> m_devices;
    std::shared_ptr<platform::WaveInDevice> m_device; // the open one
    short m_current = -1;
    std::string m_errorText;
    platform::WaveFormat m_format;
    bool m_open = false;
    bool m_started = false;
    std::atomic<bool> m_requeue{false};

    std::vector<std::uint8_t> m_block; // capture buffers back to back
    std::size_t m_bufferBytes = 0;

    mutable std::mutex m_ringMutex;
    std::vector<float> m_ring;
    std::size_t m_ringEnd = 0;      // where the next sample goes
    std::uint64_t m_captured = 0;   // samples since the input started
    std::int64_t m_startedAtMs = 0; // clock time when the input started
    std::uint32_t m_captureRate = 11025;
};
