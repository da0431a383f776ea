#pragma once
// A 16-bit mono wave file captured on the test's own thread: each Step hands over the samples
// that fell due on the clock since the last one, so that a long corpus runs without waiting for
// a capture thread to wake. The file is brought to the opened rate as the file device does it,
// by linear interpolation.

#include "platform/Clock.h"
#include "platform/WaveFile.h"
#include "platform/WaveInDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class SteppedWaveInDevice final : public platform::WaveInDevice {
public:
    SteppedWaveInDevice(const std::string& path, platform::Clock& clock)
        : platform::WaveInDevice("Stepped " + path), m_clock(clock) {
        platform::WaveFileContents contents;
        m_loaded = platform::ReadWaveFile(path, contents) == platform::WAVE_FILE_OK &&
                   contents.format.channels == 1 && contents.format.bitsPerSample == 16;
        if (!m_loaded)
            return;
        m_fileRate = contents.format.samplesPerSec;
        for (std::size_t i = 0; i + 1 < contents.data.size(); i += 2)
            m_file.push_back(
                float(std::int16_t(std::uint16_t(contents.data[i] | contents.data[i + 1] << 8))));
    }
    ~SteppedWaveInDevice() override { Close(); }

    bool Loaded() const { return m_loaded; }
    platform::WaveDeviceCaps Caps() const override {
        return {Name(), 1, {11025, 22050, 44100}, {16}};
    }

    // Delivers what fell due since the last step.
    void Step() {
        if (!IsStarted())
            return;
        const auto due = std::uint64_t(m_clock.NowMs() - m_startMs) * Format().samplesPerSec / 1000;
        std::vector<std::uint8_t> bytes;
        for (; m_delivered < due; ++m_delivered) {
            const float sample = m_delivered < m_samples.size() ? m_samples[m_delivered] : 0.0f;
            const auto value = std::uint16_t(std::int16_t(std::lround(sample)));
            bytes.push_back(std::uint8_t(value & 0xFF));
            bytes.push_back(std::uint8_t(value >> 8));
        }
        Deliver(bytes.data(), bytes.size());
    }

protected:
    int DoOpen(const platform::WaveFormat& format) override {
        if (!m_loaded || format.channels != 1 || format.bitsPerSample != 16)
            return platform::WAVE_ERROR;
        const std::size_t frames = m_file.size();
        const std::size_t count =
            std::size_t(std::uint64_t(frames) * format.samplesPerSec / m_fileRate);
        const double step = double(m_fileRate) / double(format.samplesPerSec);
        m_samples.assign(count, 0.0f);
        for (std::size_t f = 0; f < count; ++f) {
            const double at = double(f) * step;
            const std::size_t i = std::min(std::size_t(at), frames - 1);
            const std::size_t j = std::min(i + 1, frames - 1);
            m_samples[f] = m_file[i] + (m_file[j] - m_file[i]) * float(at - double(i));
        }
        return platform::WAVE_OK;
    }
    void DoClose() override {}
    int DoStart() override {
        m_startMs = m_clock.NowMs();
        m_delivered = 0;
        return platform::WAVE_OK;
    }
    void DoStop() override {}

private:
    platform::Clock& m_clock;
    bool m_loaded = false;
    std::uint32_t m_fileRate = 0;
    std::vector<float> m_file;    // as read
    std::vector<float> m_samples; // at the opened rate
    std::int64_t m_startMs = 0;
    std::uint64_t m_delivered = 0;
};
