#include "CHrkOnsets.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Flux values looked at either side of a peak, and the mean it must stand above.
constexpr size_t kAhead = 2;
constexpr size_t kBehind = 3;
constexpr size_t kMeanSpan = 12;
constexpr float kOverMean = 1.5f;
constexpr float kLeastRise = 2.0f;
// The frame's energy must rise this much over the frames before it (in dB): a change of colour
// alone, as noise and vibrato bring, starts no note.
constexpr float kLeastEnergyRise = 3.0f;
// Frames whose energy rises by this much (dB) belong to one attack.
constexpr float kRiseStep = 0.5f;
// Onsets closer than this are one.
constexpr double kRefractoryMs = 100;
// A frame quieter than this (the recogniser's threshold) holds no onset.
constexpr float kQuiet = 8.0f;
// Magnitudes are compressed as log(1 + magnitude / kCompression).
constexpr float kCompression = 16.0f;

// In-place radix-2 FFT of kFrame complex values.
void Transform(std::array<std::complex<float>, CHrkOnsets::kFrame>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * float(M_PI) / float(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> t = w * x[i + k + len / 2];
                x[i + k + len / 2] = x[i + k] - t;
                x[i + k] += t;
                w *= step;
            }
        }
    }
}

} // namespace

CHrkOnsets::CHrkOnsets() {
    for (int i = 0; i < kFrame; ++i)
        m_hann[size_t(i)] = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / kFrame);
}

void CHrkOnsets::Reset() {
    m_started = false;
    m_flux.clear();
    m_lastOnsetMs = -1e9;
}

float CHrkOnsets::Spectrum(const float* frame, std::array<float, kBands>& bands) {
    float level = 0;
    float energy = 0;
    for (int i = 0; i < kFrame; ++i) {
        const float x = frame[i] * m_hann[size_t(i)];
        m_bins[size_t(i)] = {x, 0.0f};
        energy += x * x;
        level = std::max(level, std::abs(frame[i]));
    }
    m_energy = 10.0f * std::log10(energy + 1.0f);
    Transform(m_bins);
    constexpr int perBand = kFrame / 2 / kBands;
    for (int b = 0; b < kBands; ++b) {
        float sum = 0;
        for (int k = b * perBand; k < (b + 1) * perBand; ++k)
            sum += std::abs(m_bins[size_t(k)]);
        bands[size_t(b)] = std::log1p(sum / kCompression);
    }
    return level;
}

const std::vector<long>& CHrkOnsets::Find(const std::vector<float>& samples, int rate,
                                          double endMs) {
    m_found.clear();
    const double sampleMs = 1000.0 / rate;
    m_hopMs = kHop * sampleMs;
    const double oldestEndMs = endMs - double(samples.size() - kFrame) * sampleMs;
    // A stream that jumped (a rewind, a pause) starts again from this window.
    if (!m_started || m_nextEndMs > endMs + kHop * sampleMs || m_nextEndMs < oldestEndMs) {
        Reset();
        m_started = true;
        m_nextEndMs = oldestEndMs;
        Spectrum(samples.data(), m_previous);
        m_nextEndMs += kHop * sampleMs;
    }
    while (m_nextEndMs <= endMs) {
        const long end = long(samples.size()) - std::lround((endMs - m_nextEndMs) / sampleMs);
        const float level = Spectrum(samples.data() + end - kFrame, m_current);
        float rise = 0;
        for (int b = 0; b < kBands; ++b)
            rise += std::max(0.0f, m_current[size_t(b)] - m_previous[size_t(b)]);
        m_previous = m_current;
        m_flux.push_back({m_nextEndMs - kFrame / 2 * sampleMs, m_nextEndMs, rise, level, m_energy});
        Pick();
        m_nextEndMs += kHop * sampleMs;
    }
    return m_found;
}

// Looks at the flux value kAhead frames back, now that the values after it are known.
void CHrkOnsets::Pick() {
    while (m_flux.size() > kMeanSpan + kAhead + 1)
        m_flux.pop_front();
    if (m_flux.size() <= kAhead + kBehind)
        return;
    const size_t at = m_flux.size() - 1 - kAhead;
    const Flux& candidate = m_flux[at];
    for (size_t i = at - kBehind; i < m_flux.size(); ++i) {
        if (i != at && m_flux[i].value > candidate.value)
            return;
    }
    const float mean = std::accumulate(m_flux.begin(), m_flux.end(), 0.0f,
                                       [](float sum, const Flux& f) { return sum + f.value; }) /
                       float(m_flux.size());
    float before = 1e9f;
    for (size_t i = at - kBehind; i < at; ++i)
        before = std::min(before, m_flux[i].energy);
    float after = 0;
    for (size_t i = at; i < m_flux.size(); ++i)
        after = std::max(after, m_flux[i].energy);
    if (candidate.value < mean * kOverMean || candidate.value < kLeastRise ||
        after - before < kLeastEnergyRise || m_flux.back().level <= kQuiet ||
        candidate.ms - m_lastOnsetMs < kRefractoryMs)
        return;
    // The note began where the energy started to rise towards the peak: in the newest hop of
    // the first louder frame.
    size_t start = at;
    while (start > 0 && m_flux[start - 1].energy < m_flux[start].energy - kRiseStep)
        --start;
    const double onset = std::min(candidate.ms, m_flux[start].endMs - m_hopMs / 2);
    if (onset - m_lastOnsetMs < kRefractoryMs)
        return;
    m_lastOnsetMs = onset;
    m_found.push_back(std::lround(onset));
}
