#pragma once
// Wave input devices behind one interface: the sound card's capture through RtAudio (ALSA), a
// wave file played in as if it were captured, and the null input, which captures silence. The
// caller queues buffers of its own; the device fills them in order and hands each one back
// through the callback when it is full.
//
// Threads: Open, AddBuffer, Start, Stop, Reset and Close may come from any one thread at a
// time. The callback runs on the device's own thread and may queue buffers again (AddBuffer),
// but must call nothing else of the device. After Stop, Reset or Close returns, no callback
// runs any more.

#include "platform/WaveDevice.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

class Clock;
class ClockPacer;

class WaveInDevice : public WaveDevice {
public:
    // A buffer handed back with the number of bytes recorded into it.
    using BufferDone = std::function<void(std::uint8_t* buffer, std::size_t recorded)>;

    using WaveDevice::WaveDevice;

    bool IsStarted() const;
    int Open(const WaveFormat& format, BufferDone done);
    // Queues a buffer of the caller's; it stays the caller's memory and must outlive its use.
    int AddBuffer(std::uint8_t* data, std::size_t bytes);
    int Start();
    // Stops capturing. Queued buffers stay queued; a partly filled one goes on filling after
    // the next Start.
    int Stop();
    // Stops capturing and forgets every queued buffer without handing them back.
    int Reset() override;

protected:
    // Start and Stop run and halt the capture thread that DoOpen prepared.
    virtual int DoStart() = 0;
    // Halts the capture thread and waits for it; Deliver is not running when it returns.
    virtual void DoStop() = 0;

    // For the capture thread: samples in the opened format, written into the queued buffers
    // in order; each buffer that fills is handed back. Samples that find no buffer are dropped.
    void Deliver(const std::uint8_t* bytes, std::size_t count);

private:
    struct Queued {
        std::uint8_t* data;
        std::size_t size;
        std::size_t filled;
    };
    int Halt(bool forget);

    bool m_started = false;
    BufferDone m_done;
    std::deque<Queued> m_queue;
};

// A device whose capture thread is timed by an injectable clock: it takes the samples that
// fall due every period from `Produce`.
class PacedWaveInDevice : public WaveInDevice {
public:
    ~PacedWaveInDevice() override;

protected:
    PacedWaveInDevice(std::string name, Clock& clock);
    int DoStart() override;
    void DoStop() override;
    void DoClose() override;
    // Fills `bytes` with the next samples in the opened format.
    virtual void Produce(std::uint8_t* bytes, std::size_t count) = 0;

private:
    Clock& m_clock;
    std::unique_ptr<ClockPacer> m_pacer;
    std::uint64_t m_delivered = 0; // frames since Start
};

// Captures silence.
class NullWaveInDevice final : public PacedWaveInDevice {
public:
    explicit NullWaveInDevice(Clock& clock);
    ~NullWaveInDevice() override;
    WaveDeviceCaps Caps() const override;

protected:
    int DoOpen(const WaveFormat& format) override;
    void Produce(std::uint8_t* bytes, std::size_t count) override;

private:
    std::uint8_t m_silence = 0;
};

// Plays a wave file in as captured samples, converted to the opened format (channels, rate and
// width), then silence once the file has run out. The file is read when the device is made;
// a file that cannot be read leaves a device that refuses to open (LoadResult tells why). A
// conversion of more than MAX_CONVERTED_SAMPLES samples is refused with WAVE_NO_MEMORY.
class WaveFileInDevice final : public PacedWaveInDevice {
public:
    static constexpr std::uint64_t MAX_CONVERTED_SAMPLES = std::uint64_t(1) << 26;

    WaveFileInDevice(const std::string& path, Clock& clock);
    ~WaveFileInDevice() override;
    WaveDeviceCaps Caps() const override;
    int LoadResult() const { return m_loadResult; }

protected:
    int DoOpen(const WaveFormat& format) override;
    void Produce(std::uint8_t* bytes, std::size_t count) override;

private:
    int m_loadResult;
    WaveFormat m_fileFormat;
    std::vector<float> m_frames; // the file's samples, interleaved
    std::vector<std::uint8_t> m_converted;
    std::size_t m_position = 0;
    std::uint8_t m_silence = 0;
};

// The system's input devices, the default first (-1, the wave mapper, means entry 0). The list
// is empty without a capture device.
using WaveInDeviceList = std::vector<std::shared_ptr<WaveInDevice>>;
WaveInDeviceList WaveInDevices();
void SetWaveInDevices(WaveInDeviceList devices);
void UseSystemWaveInDevices();

} // namespace platform
