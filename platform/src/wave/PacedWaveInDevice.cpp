/*
 * Simulates recording devices that deliver data at the clock's pace. The base class starts a pacer
 * in DoStart, whose step asks the virtual Produce for the frames now due and hands them to
 * Deliver. One subclass produces silence; the other plays a wave file, decoded at construction and
 * converted to the requested format at opening, followed by silence.
 */
#include "platform/WaveInDevice.h"

#include "ClockPacer.h"
#include "PcmConvert.h"
#include "StandardRates.h"
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

PacedWaveInDevice::PacedWaveInDevice(std::string name, Clock& clock)
    : WaveInDevice(std::move(name)), m_clock(clock) {}

PacedWaveInDevice::~PacedWaveInDevice() = default;

int PacedWaveInDevice::DoStart() {
    const WaveFormat format = Format();
    const unsigned frame = format.FrameBytes();
    // Reset before the pacer is made, because its thread starts at once and reads this count.
    m_delivered = 0;
    m_pacer = std::make_unique<ClockPacer>(
        m_clock, SOFTWARE_DEVICE_PERIOD_MS, [this, format, frame](std::int64_t elapsedMs) {
            // Counting from the start keeps rounding from adding up: at 44100 Hz, 10 ms makes 441
            // frames due and 15 ms makes 661, so the second step delivers 220.
            const std::uint64_t due = std::uint64_t(elapsedMs) * format.samplesPerSec / 1000;
            if (due <= m_delivered)
                return;
            std::vector<std::uint8_t> bytes((due - m_delivered) * frame);
            Produce(bytes.data(), bytes.size());
            Deliver(bytes.data(), bytes.size());
            m_delivered = due;
        });
    return WAVE_OK;
}

void PacedWaveInDevice::DoStop() {
    // Destroying the pacer waits for its thread, so no Produce or Deliver call from it follows.
    m_pacer.reset();
}

void PacedWaveInDevice::DoClose() {}

namespace {
std::uint8_t SilenceByte(const WaveFormat& format) {
    // 8-bit PCM is unsigned with its middle at 0x80; wider samples are signed, so zero bytes are
    // silence.
    return format.bitsPerSample == 8 ? 0x80 : 0;
}
} // namespace

NullWaveInDevice::NullWaveInDevice(Clock& clock) : PacedWaveInDevice("Null wave input", clock) {}

NullWaveInDevice::~NullWaveInDevice() {
    // Closing has to happen here, while Produce and DoClose of this class can still be called; the
    // base destructor would be too late.
    Close();
}

WaveDeviceCaps NullWaveInDevice::Caps() const {
    return {Name(), 2, StandardSampleRates(), ConvertedSampleWidths()};
}

int NullWaveInDevice::DoOpen(const WaveFormat& format) {
    m_silence = SilenceByte(format);
    return WAVE_OK;
}

void NullWaveInDevice::Produce(std::uint8_t* bytes, std::size_t count) {
    std::memset(bytes, m_silence, count);
}

WaveFileInDevice::WaveFileInDevice(const std::string& path, Clock& clock)
    : PacedWaveInDevice("Wave file " + path, clock) {
    WaveFileContents contents;
    // A constructor has no result to return, so a failure is kept here and makes DoOpen refuse
    // later.
    m_loadResult = ReadWaveFile(path, contents);
    if (m_loadResult == WAVE_FILE_OK && !contents.format.IsDevicePcm())
        m_loadResult = WAVE_FILE_BAD_FORMAT;
    if (m_loadResult != WAVE_FILE_OK)
        return;
    m_fileFormat = contents.format;
    // m_frames holds interleaved samples, so its size is frames times channels; DoOpen divides by
    // the channels again.
    const std::size_t samples =
        std::size_t(m_fileFormat.Frames(contents.data.size())) * m_fileFormat.channels;
    m_frames.resize(samples);
    pcm::Decode(contents.data.data(), samples, m_fileFormat.bitsPerSample, m_frames.data());
}

WaveFileInDevice::~WaveFileInDevice() {
    Close();
}

WaveDeviceCaps WaveFileInDevice::Caps() const {
    return {Name(), m_fileFormat.channels, StandardSampleRates(), ConvertedSampleWidths()};
}

int WaveFileInDevice::DoOpen(const WaveFormat& format) {
    if (m_loadResult != WAVE_FILE_OK)
        return WAVE_ERROR;
    // Both rates lie within the devices' range, so the ratio is bounded; the converted samples
    // are bounded too, since a user's file may be long.
    const std::uint64_t frames = m_frames.size() / m_fileFormat.channels;
    // 1000 frames at 22050 Hz become 4000 samples in stereo at 44100 Hz. The limit is checked
    // before anything is allocated.
    const std::uint64_t converted =
        frames * format.samplesPerSec / m_fileFormat.samplesPerSec * format.channels;
    if (converted > MAX_CONVERTED_SAMPLES)
        return WAVE_NO_MEMORY;
    try {
        const std::vector<float> samples =
            pcm::Convert(m_frames, m_fileFormat.channels, m_fileFormat.samplesPerSec,
                         format.channels, format.samplesPerSec);
        m_converted.resize(samples.size() * (format.bitsPerSample / 8));
        pcm::Encode(samples.data(), samples.size(), format.bitsPerSample, m_converted.data());
    } catch (const std::bad_alloc&) {
        m_converted = {};
        return WAVE_NO_MEMORY;
    }
    // Opening rewinds to the start of the file; stopping and starting again does not.
    m_position = 0;
    m_silence = SilenceByte(format);
    return WAVE_OK;
}

void WaveFileInDevice::Produce(std::uint8_t* bytes, std::size_t count) {
    // With 100 bytes left and 400 wanted, 100 are copied and 300 filled with silence. m_position
    // never passes the end, so the subtraction cannot wrap, and later calls give pure silence.
    const std::size_t n = std::min(count, m_converted.size() - m_position);
    if (n)
        std::memcpy(bytes, m_converted.data() + m_position, n);
    std::memset(bytes + n, m_silence, count - n);
    m_position += n;
}

} // namespace platform
