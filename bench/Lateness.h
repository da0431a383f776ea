#pragma once
// What the timing benchmarks share: the monotonic time, a device that stamps what it is sent,
// a clock that never moves, and the lateness of a series of periods and its distribution.

#include "platform/Clock.h"
#include "platform/MidiOutDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

inline std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A device that keeps the time of each short message it is sent (of those `counts` accepts,
// when given), in room reserved beforehand.
class TimingDevice final : public platform::MidiOutDevice {
public:
    using Filter = bool (*)(std::uint32_t message);
    explicit TimingDevice(std::size_t room, Filter counts = nullptr)
        : MidiOutDevice("timing"), m_times(room), m_counts(counts) {}
    std::size_t Count() const { return m_count; }
    void Reset() { m_count = 0; }
    // Read once the sends have stopped: the first Count() entries (at most the room).
    std::vector<std::int64_t> Times() const {
        return {m_times.begin(),
                m_times.begin() + std::ptrdiff_t(std::min(Count(), m_times.size()))};
    }

protected:
    int DoOpen() override { return platform::MIDI_OK; }
    int DoClose() override { return platform::MIDI_OK; }
    int DoSendShort(std::uint32_t message) override {
        if (m_counts && !m_counts(message)) {
            return platform::MIDI_OK;
        }
        const std::size_t at = m_count;
        if (at < m_times.size()) {
            m_times[at] = NowNs();
            m_count = at + 1;
        }
        return platform::MIDI_OK;
    }
    int DoSendLong(const std::uint8_t*, std::size_t) override { return platform::MIDI_OK; }

private:
    std::vector<std::int64_t> m_times;
    Filter m_counts;
    std::atomic<std::size_t> m_count{0};
};

// A clock that never moves: with it the timer runs no thread and ticks are run by hand.
class StillClock final : public platform::Clock {
public:
    std::int64_t NowMs() const override { return 0; }
    void SleepUntilMs(std::int64_t) override {}
};

// Lateness behind each deadline of a series of periods, in microseconds, measured from the
// least late period: a timer's own start time is not visible from outside.
inline std::vector<double> Lateness(const std::vector<std::int64_t>& times,
                                    std::int64_t periodNs = 1'000'000) {
    if (times.empty()) {
        return {};
    }
    std::int64_t origin = times[0];
    for (std::size_t k = 0; k < times.size(); ++k) {
        origin = std::min(origin, times[k] - std::int64_t(k) * periodNs);
    }
    std::vector<double> late(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        late[k] = double(times[k] - std::int64_t(k) * periodNs - origin) / 1000.0;
    }
    return late;
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

inline void ReportDistribution(benchmark::State& state, const std::string& name,
                               const std::vector<double>& micros) {
    state.counters[name + "_median_us"] = Percentile(micros, 0.5);
    state.counters[name + "_p99_us"] = Percentile(micros, 0.99);
    state.counters[name + "_p999_us"] = Percentile(micros, 0.999);
    state.counters[name + "_max_us"] = Percentile(micros, 1.0);
}
