#pragma once
// Wave output devices behind one interface: the sound card through RtAudio (ALSA), and the null
// device, which plays in silence at the pace of an injectable clock. One block of samples plays
// at a time; the caller keeps it alive until it is done or the device is reset.
//
// Threads: Open, Write, Reset and Close may come from any one thread at a time. The completion
// callback runs on the device's own thread; it must not call back into the device (post the
// news to the owner instead). After Reset or Close returns, no callback for an earlier block
// runs any more.

#include "platform/WaveDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Clock;
class ClockPacer;

class WaveOutDevice : public WaveDevice {
public:
    // Called once per written block, after its last sample went to the device.
    using Done = std::function<void()>;

    using WaveDevice::WaveDevice;

    int Open(const WaveFormat& format, Done done);
    // Queues one block; WAVE_STILL_PLAYING while an earlier block has not finished.
    int Write(const std::uint8_t* data, std::size_t bytes);
    // Stops the block at once; its callback does not run.
    int Reset() override;

protected:
    // For the device's thread: copies up to `bytes` bytes of the block into `into` and returns
    // how many. The call after the block's last bytes were taken reports the block done.
    std::size_t Pull(std::uint8_t* into, std::size_t bytes);

private:
    Done m_done;
    const std::uint8_t* m_block = nullptr; // null while no block is queued
    std::size_t m_size = 0;
    std::size_t m_taken = 0;
};

// The silent device: takes every device format and "plays" in real time on its own thread,
// timed by `clock`, so that a block ends when its duration has passed.
class NullWaveOutDevice final : public WaveOutDevice {
public:
    explicit NullWaveOutDevice(Clock& clock);
    ~NullWaveOutDevice() override;
    WaveDeviceCaps Caps() const override;

protected:
    int DoOpen(const WaveFormat& format) override;
    void DoClose() override;

private:
    Clock& m_clock;
    std::unique_ptr<ClockPacer> m_pacer;
    std::uint64_t m_bytesPerSecond = 0;
    std::uint64_t m_pulled = 0;
};

// The output devices that device numbers 0..n-1 name; the system's default device first (the
// wave mapper, -1, means entry 0). Without any sound card the list holds the null device.
using WaveOutDeviceList = std::vector<std::shared_ptr<WaveOutDevice>>;
WaveOutDeviceList WaveOutDevices();
// Puts another list in place of the system's until UseSystemWaveOutDevices().
void SetWaveOutDevices(WaveOutDeviceList devices);
void UseSystemWaveOutDevices();

} // namespace platform
