#pragma once
// The sound card's wave devices through RtAudio on ALSA (which reaches PulseAudio and PipeWire
// through ALSA's "default" device). Streams run in 32-bit floats; the devices convert from and
// to the caller's PCM width. A device plays and captures at the rates it lists, in at most its
// own number of channels.

#include "platform/WaveInDevice.h"
#include "platform/WaveOutDevice.h"

#include <memory>
#include <vector>

class RtAudio;

namespace platform {

struct RtAudioDeviceInfo {
    unsigned id;
    std::string name;
    unsigned channels;
    std::vector<std::uint32_t> rates;
};

// The devices with output (or input) channels, the system's default first. Empty when ALSA
// has no card; ALSA's own error printing is silenced.
std::vector<RtAudioDeviceInfo> RtAudioDevices(bool input);

// One device's one-way float stream, and a scratch buffer for one callback's samples in the
// caller's format.
struct RtAudioStream {
    using Callback = int (*)(void* out, void* in, unsigned frames, double time, unsigned status,
                             void* self);

    explicit RtAudioStream(RtAudioDeviceInfo device);
    ~RtAudioStream();
    WaveDeviceCaps Caps() const;
    // Opens the stream (and starts it for output); WAVE_BAD_FORMAT for a rate the device does
    // not list or more channels than it has.
    int Open(const WaveFormat& wanted, bool input, Callback callback, void* self);
    int Start();
    void Stop();
    // Stops and closes the stream, waiting for its thread.
    void Close();

    RtAudioDeviceInfo info;
    std::unique_ptr<RtAudio> audio;
    WaveFormat format;
    std::vector<std::uint8_t> scratch;
};

class RtAudioWaveOutDevice final : public WaveOutDevice {
public:
    explicit RtAudioWaveOutDevice(RtAudioDeviceInfo info);
    ~RtAudioWaveOutDevice() override;
    WaveDeviceCaps Caps() const override { return m_stream.Caps(); }

protected:
    int DoOpen(const WaveFormat& format) override;
    void DoClose() override { m_stream.Close(); }

private:
    static int Callback(void* out, void* in, unsigned frames, double time, unsigned status,
                        void* self);
    RtAudioStream m_stream;
};

class RtAudioWaveInDevice final : public WaveInDevice {
public:
    explicit RtAudioWaveInDevice(RtAudioDeviceInfo info);
    ~RtAudioWaveInDevice() override;
    WaveDeviceCaps Caps() const override { return m_stream.Caps(); }

protected:
    int DoOpen(const WaveFormat& format) override;
    int DoStart() override { return m_stream.Start(); }
    void DoStop() override { m_stream.Stop(); }
    void DoClose() override { m_stream.Close(); }

private:
    static int Callback(void* out, void* in, unsigned frames, double time, unsigned status,
                        void* self);
    RtAudioStream m_stream;
};

} // namespace platform
