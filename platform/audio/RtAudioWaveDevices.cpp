/*
 * Lists the sound card's devices through RtAudio and moves audio between its float callbacks and
 * the wave devices' PCM bytes. Each wave device works through an RtAudioStream, which holds the
 * open stream, the agreed format and a scratch buffer. An output callback pulls PCM into the
 * scratch buffer and decodes it to floats; an input callback encodes floats there and delivers the
 * bytes. Callbacks run on RtAudio's thread, so format and scratch must be set before the stream
 * starts.
 */
#include "RtAudioWaveDevices.h"

#include "PcmConvert.h"
#include "StandardRates.h"

#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>

#include <algorithm>

namespace platform {
namespace {

constexpr unsigned BUFFER_FRAMES = 512;

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<RtAudio> MakeAlsa() {
    snd_lib_error_set_handler(QuietAlsaError);
    auto audio = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
    audio->showWarnings(false);
    return audio;
}

} // namespace

std::vector<RtAudioDeviceInfo> RtAudioDevices(bool input) {
    std::vector<RtAudioDeviceInfo> found;
    try {
        auto audio = MakeAlsa();
        const unsigned count = audio->getDeviceCount();
        for (unsigned id = 0; id < count; ++id) {
            const RtAudio::DeviceInfo info = audio->getDeviceInfo(id);
            const unsigned channels = input ? info.inputChannels : info.outputChannels;
            if (!info.probed || channels == 0)
                continue;
            RtAudioDeviceInfo device{
                id, info.name, channels, {info.sampleRates.begin(), info.sampleRates.end()}};
            const bool isDefault = input ? info.isDefaultInput : info.isDefaultOutput;
            // The default goes to the front and the others keep their order: if 1 is the default,
            // ids 0, 1, 2 come out as 1, 0, 2.
            found.insert(isDefault ? found.begin() : found.end(), std::move(device));
        }
    } catch (const RtAudioError&) {
    }
    return found;
}

RtAudioStream::RtAudioStream(RtAudioDeviceInfo device) : info(std::move(device)) {}

RtAudioStream::~RtAudioStream() {
    Close();
}

WaveDeviceCaps RtAudioStream::Caps() const {
    // A 32-channel card is reported with 8 channels, while Open checks against its full count.
    return {info.name, std::uint16_t(std::min(info.channels, 8u)), info.rates,
            ConvertedSampleWidths()};
}

int RtAudioStream::Open(const WaveFormat& wanted, bool input, Callback callback, void* self) {
    if (!std::count(info.rates.begin(), info.rates.end(), wanted.samplesPerSec) ||
        wanted.channels > info.channels)
        return WAVE_BAD_FORMAT;
    format = wanted;
    // RtAudio may change the requested frame count, so there is room for eight buffers: 16-bit
    // stereo takes 4 bytes a frame, giving 512 * 8 * 4 = 16384 bytes. The callbacks clamp to this
    // size.
    scratch.assign(std::size_t(BUFFER_FRAMES) * 8 * format.FrameBytes(), 0);
    RtAudio::StreamParameters params;
    params.deviceId = info.id;
    params.nChannels = format.channels;
    unsigned frames = BUFFER_FRAMES;
    try {
        audio = MakeAlsa();
        audio->openStream(input ? nullptr : &params, input ? &params : nullptr, RTAUDIO_FLOAT32,
                          format.samplesPerSec, &frames, callback, self);
        // Output may call back before Open returns; capture waits for Start.
        if (!input)
            audio->startStream();
    } catch (const RtAudioError&) {
        Close();
        return WAVE_ERROR;
    }
    return WAVE_OK;
}

// Needs a successful Open first: audio is null before it and after Close.
int RtAudioStream::Start() {
    try {
        audio->startStream();
    } catch (const RtAudioError&) {
        return WAVE_ERROR;
    }
    return WAVE_OK;
}

// Aborting drops queued samples instead of playing them out. The stream stays open, so Start can
// run it again.
void RtAudioStream::Stop() {
    try {
        if (audio && audio->isStreamRunning())
            audio->abortStream();
    } catch (const RtAudioError&) {
    }
}

void RtAudioStream::Close() {
    Stop();
    try {
        if (audio && audio->isStreamOpen())
            audio->closeStream();
    } catch (const RtAudioError&) {
    }
    audio.reset();
}

// The base is initialized first, so info.name is read before info is moved away.
RtAudioWaveOutDevice::RtAudioWaveOutDevice(RtAudioDeviceInfo info)
    : WaveOutDevice(info.name), m_stream(std::move(info)) {}

// Closed here because a virtual call from the base destructor would no longer reach DoClose.
RtAudioWaveOutDevice::~RtAudioWaveOutDevice() {
    Close();
}

int RtAudioWaveOutDevice::DoOpen(const WaveFormat& format) {
    return m_stream.Open(format, false, &Callback, this);
}

int RtAudioWaveOutDevice::Callback(void* out, void*, unsigned frames, double, unsigned,
                                   void* self) {
    auto* device = static_cast<RtAudioWaveOutDevice*>(self);
    RtAudioStream& s = device->m_stream;
    const unsigned frameBytes = s.format.FrameBytes();
    const std::size_t want =
        std::min<std::size_t>(std::size_t(frames) * frameBytes, s.scratch.size());
    const std::size_t got = device->Pull(s.scratch.data(), want);
    // Only whole frames count, and the rest of the buffer becomes silence. With 16-bit stereo and
    // 512 frames, 1000 bytes pulled make 500 samples, and the other 524 floats are zeroed.
    const std::size_t samples = got / frameBytes * s.format.channels;
    auto* floats = static_cast<float*>(out);
    pcm::Decode(s.scratch.data(), samples, s.format.bitsPerSample, floats);
    std::fill(floats + samples, floats + std::size_t(frames) * s.format.channels, 0.0f);
    return 0;
}

RtAudioWaveInDevice::RtAudioWaveInDevice(RtAudioDeviceInfo info)
    : WaveInDevice(info.name), m_stream(std::move(info)) {}

RtAudioWaveInDevice::~RtAudioWaveInDevice() {
    Close();
}

int RtAudioWaveInDevice::DoOpen(const WaveFormat& format) {
    return m_stream.Open(format, true, &Callback, this);
}

int RtAudioWaveInDevice::Callback(void*, void* in, unsigned frames, double, unsigned, void* self) {
    auto* device = static_cast<RtAudioWaveInDevice*>(self);
    RtAudioStream& s = device->m_stream;
    const unsigned width = s.format.bitsPerSample / 8;
    // Counts single channel values: 512 frames of 16-bit stereo are 1024 samples, delivered as
    // 2048 bytes. Input beyond the scratch buffer is dropped.
    const std::size_t samples =
        std::min<std::size_t>(std::size_t(frames) * s.format.channels, s.scratch.size() / width);
    pcm::Encode(static_cast<const float*>(in), samples, s.format.bitsPerSample, s.scratch.data());
    device->Deliver(s.scratch.data(), samples * width);
    return 0;
}

} // namespace platform

// The module's entry points, looked up by name when the wave device lists are first built.
extern "C" void RtAudioWaveOutputs(platform::WaveOutDeviceList* list) {
    for (platform::RtAudioDeviceInfo& info : platform::RtAudioDevices(false))
        list->push_back(std::make_shared<platform::RtAudioWaveOutDevice>(std::move(info)));
}

extern "C" void RtAudioWaveInputs(platform::WaveInDeviceList* list) {
    for (platform::RtAudioDeviceInfo& info : platform::RtAudioDevices(true))
        list->push_back(std::make_shared<platform::RtAudioWaveInDevice>(std::move(info)));
}
