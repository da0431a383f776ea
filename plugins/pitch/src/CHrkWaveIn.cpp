/*
 * Captures PCM sound from a wave-input device and keeps the newest samples as floats for the
 * analysis. EnumDevices fills the device list and derives a format, Open hands that format to the
 * chosen device, and SetBuffers sizes the memory by it, so the format has to be settled before
 * both. StartInput queues the buffers; from then on OnBufferDone moves each filled one into the
 * ring on the capture thread, while CopyLatest and CaptureLagMs read the shared state under the
 * same mutex.
 */
#include "CHrkWaveIn.h"

#include "TonegrabModule.h"

#include "platform/MessageBox.h"
#include "platform/WaveInDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// The ring is filled through this many small capture buffers, each this part of a window.
constexpr int kCaptureBuffers = 8;
constexpr int kBufferDivisor = 32;
constexpr int kLeastBufferSamples = 64;

// A sample as the analysis takes it: about -128..128. 8-bit PCM is centred on 128.
float SampleAt(const std::uint8_t* frame, std::uint16_t bits) {
    // Byte 0 becomes -128 and 255 becomes 127. The other branch joins a little-endian pair and
    // scales it to the same span: 0x4000 is 16384, which gives 64. Only the first channel of a
    // frame is read.
    if (bits == 8)
        return float(int(frame[0]) - 128);
    const auto value = std::int16_t(std::uint16_t(frame[0] | (frame[1] << 8)));
    return float(value) / 256.0f;
}

} // namespace

CHrkWaveIn::CHrkWaveIn(platform::Clock& clock)
    : m_clock(&clock), m_format(platform::WaveFormat::Pcm(1, 11025, 8)) {}

CHrkWaveIn::~CHrkWaveIn() {
    Close();
}

void CHrkWaveIn::EnumDevices() {
    auto devices = platform::WaveInDevices();
    if (devices.size() > size_t(kMaxDevices))
        devices.resize(size_t(kMaxDevices));
    m_devices = std::move(devices);
    // A shorter list can leave the old choice past its end; it then falls back to the wave mapper.
    if (m_current >= GetNumDevices())
        m_current = -1;
    if (m_devices.empty()) {
        if (const auto* bundle = TonegrabBundle())
            platform::MessageBox(nullptr, *bundle, str::NoWaveInput);
        return;
    }
    const platform::WaveDeviceCaps caps = m_devices.back()->Caps();
    const std::uint32_t rate = caps.SupportsRate(44100)   ? 44100
                               : caps.SupportsRate(22050) ? 22050
                                                          : 11025;
    const std::uint16_t bits = caps.SupportsBits(16) ? 16 : 8;
    m_format = platform::WaveFormat::Pcm(std::max<std::uint16_t>(caps.channels, 1), rate, bits);
}

std::shared_ptr<platform::WaveInDevice> CHrkWaveIn::ChosenDevice() const {
    // The mapper choice (-1) resolves to the first device. With an empty list index 0 is out of
    // range too, so the result is null and Open reports a bad device.
    const short index = m_current < 0 ? 0 : m_current;
    return index < GetNumDevices() ? m_devices[size_t(index)] : nullptr;
}

int CHrkWaveIn::Open() {
    if (m_open)
        return 1;
    auto device = ChosenDevice();
    const int result = device ? device->Open(m_format,
                                             [this](std::uint8_t* buffer, std::size_t recorded) {
                                                 OnBufferDone(buffer, recorded);
                                             })
                              : int(platform::WAVE_BAD_DEVICE_ID);
    if (result != platform::WAVE_OK) {
        m_errorText = platform::WaveErrorText(result);
        platform::MessageBox(nullptr, QString::fromStdString(m_errorText),
                             QStringLiteral("Error in Opening Wave Device"), MB_OK);
        return 0;
    }
    m_device = std::move(device);
    m_open = true;
    return 1;
}

void CHrkWaveIn::Close() {
    if (!m_device)
        return;
    // Stopping first clears m_requeue, so buffers the device gives back while closing are not
    // queued again.
    StopInput();
    const int result = m_device->Close();
    if (result != platform::WAVE_OK)
        m_errorText = platform::WaveErrorText(result);
    m_device.reset();
    m_open = false;
}

void CHrkWaveIn::SetBuffers(int windowSamples) {
    const std::size_t frame = m_format.FrameBytes();
    // A window of 8192 samples gives buffers of 256; one of 1024 would give 32 and is raised to
    // 64. Call this only while no buffer is queued, because assigning m_block can move the memory
    // the device writes to.
    const int bufferSamples = std::max(windowSamples / kBufferDivisor, kLeastBufferSamples);
    m_bufferBytes = std::size_t(bufferSamples) * frame;
    m_block.assign(m_bufferBytes * kCaptureBuffers, 0);
    std::lock_guard lock(m_ringMutex);
    m_ring.assign(std::size_t(std::max(windowSamples, 1)), 0.0f);
    m_ringEnd = 0;
}

void CHrkWaveIn::StartInput() {
    if (!m_device || m_started)
        return;
    m_device->Reset();
    {
        std::lock_guard lock(m_ringMutex);
        m_captured = 0;
        m_startedAtMs = m_clock->NowMs();
        // The rate is latched here, so CaptureLagMs keeps counting with the rate of this run even
        // if SetSampleRate changes m_format later.
        m_captureRate = m_format.samplesPerSec;
    }
    for (int i = 0; i < kCaptureBuffers; ++i)
        Queue(m_block.data() + std::size_t(i) * m_bufferBytes);
    // Set before Start, so that even the first buffer to fill goes back into the queue.
    m_requeue = true;
    m_started = m_device->Start() == platform::WAVE_OK;
}

void CHrkWaveIn::StopInput() {
    m_requeue = false;
    if (m_device)
        m_device->Stop();
    m_started = false;
}

void CHrkWaveIn::Queue(std::uint8_t* buffer) {
    m_device->AddBuffer(buffer, m_bufferBytes);
}

// Capture thread.
void CHrkWaveIn::OnBufferDone(std::uint8_t* buffer, std::size_t recorded) {
    {
        std::lock_guard lock(m_ringMutex);
        const unsigned frame = m_format.FrameBytes();
        // Whole frames only; a partial frame at the end of the buffer is dropped.
        const std::size_t frames = frame ? recorded / frame : 0;
        for (std::size_t i = 0; i < frames && !m_ring.empty(); ++i) {
            m_ring[m_ringEnd] = SampleAt(buffer + i * frame, m_format.bitsPerSample);
            m_ringEnd = (m_ringEnd + 1) % m_ring.size();
        }
        m_captured += frames;
    }
    if (m_requeue)
        Queue(buffer);
}

void CHrkWaveIn::CopyLatest(float* out, std::size_t count) const {
    std::lock_guard lock(m_ringMutex);
    const std::size_t size = m_ring.size();
    const std::size_t have = std::min(count, size);
    std::fill(out, out + (count - have), 0.0f);
    out += count - have;
    // Needs a ring of at least one sample, which SetBuffers ensures. With size 8, m_ringEnd 3 and
    // 6 samples wanted, first is 5: slots 5 to 7 are copied, then 0 to 2.
    const std::size_t first = (m_ringEnd + size - have) % size;
    const std::size_t tail = std::min(have, size - first);
    std::copy_n(m_ring.begin() + std::ptrdiff_t(first), tail, out);
    std::copy_n(m_ring.begin(), have - tail, out + tail);
}

long CHrkWaveIn::CaptureLagMs() const {
    std::lock_guard lock(m_ringMutex);
    if (m_captureRate == 0)
        return 0;
    const std::int64_t elapsed = m_clock->NowMs() - m_startedAtMs;
    // At 11025 Hz, 20480 samples make 1857 ms; 2000 ms after the start the lag is 143 ms. A
    // negative difference is reported as 0.
    const auto captured = std::int64_t(m_captured * 1000 / m_captureRate);
    return long(std::max<std::int64_t>(0, elapsed - captured));
}

void CHrkWaveIn::SetSampleRate(std::uint32_t rate) {
    m_format = platform::WaveFormat::Pcm(m_format.channels, rate, m_format.bitsPerSample);
}

void CHrkWaveIn::SetChannels(std::uint16_t channels) {
    m_format = platform::WaveFormat::Pcm(channels, m_format.samplesPerSec, m_format.bitsPerSample);
}

void CHrkWaveIn::SetSampleBits(std::uint16_t bits) {
    m_format = platform::WaveFormat::Pcm(m_format.channels, m_format.samplesPerSec, bits);
}

short CHrkWaveIn::SetCurrentDevice(short index) {
    // With three devices, 0 to 2 choose a device and 3 chooses the mapper; other values leave the
    // choice as it was.
    if (index == GetNumDevices())
        m_current = -1;
    else if (index >= 0 && index < GetNumDevices())
        m_current = index;
    return m_current;
}

std::string CHrkWaveIn::GetDeviceName(short index) const {
    return index >= 0 && index < GetNumDevices() ? m_devices[size_t(index)]->Name() : std::string();
}
