/*
 * Plays to nowhere at the speed of the clock. DoOpen starts a pacer whose step pulls the bytes due
 * since the last one and discards them; DoClose destroys the pacer, which waits for a running
 * step.
 */
#include "platform/WaveOutDevice.h"

#include "ClockPacer.h"
#include "StandardRates.h"

namespace platform {

NullWaveOutDevice::NullWaveOutDevice(Clock& clock)
    : WaveOutDevice("Null wave output"), m_clock(clock) {}

NullWaveOutDevice::~NullWaveOutDevice() {
    Close();
}

WaveDeviceCaps NullWaveOutDevice::Caps() const {
    return {Name(), 2, StandardSampleRates(), ConvertedSampleWidths()};
}

int NullWaveOutDevice::DoOpen(const WaveFormat& format) {
    m_bytesPerSecond = std::uint64_t(format.samplesPerSec) * format.FrameBytes();
    m_pulled = 0;
    const unsigned frame = format.FrameBytes();
    m_pacer = std::make_unique<ClockPacer>(
        m_clock, SOFTWARE_DEVICE_PERIOD_MS, [this, frame](std::int64_t elapsedMs) {
            const std::uint64_t due = std::uint64_t(elapsedMs) * m_bytesPerSecond / 1000;
            // Whole frames only; the rest stays due. At 176400 bytes a second and 4-byte frames, 5
            // ms makes 882 due, of which 880 are pulled.
            const std::uint64_t bytes = (due - m_pulled) / frame * frame;
            std::vector<std::uint8_t> sink(bytes);
            // At least one pull, so that a block whose samples have all gone is reported.
            std::size_t got = 0, n = 0;
            do {
                n = Pull(sink.data() + got, bytes - got);
                got += n;
            } while (n != 0 && got < bytes);
            // Counts the time as played even when less data came, so a gap is not caught up later.
            m_pulled += bytes;
        });
    return WAVE_OK;
}

void NullWaveOutDevice::DoClose() {
    m_pacer.reset();
}

} // namespace platform
