#include "CHrkAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.141592654f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kLowestPeak = 60.0f;
// Note number = kNoteScale * ln(f) - kNoteOffset (440 Hz gives 69.0004).
constexpr float kNoteScale = 17.312326f;
constexpr float kNoteOffset = 36.375846f;
// The level is taken this fraction of a window either side of its centre: the frame's time,
// once the recording shifts it back by half a window, names that centre.
constexpr int kLevelSpanDivisor = 32;
// Least periodicity of a window that holds a pitch; noise stays far below it.
constexpr float kLeastPeriodicity = 0.5f;
constexpr int kPeriodMultiples = 4;

} // namespace

CHrkAnalyzer::CHrkAnalyzer() {
    Recompute();
}

void CHrkAnalyzer::SetSampleRate(int rate) {
    m_rate = std::clamp(rate, 1000, 384000);
    Recompute();
}

void CHrkAnalyzer::SetSampleSize(short bits) {
    m_bits = bits < 9 ? 8 : 16;
}

void CHrkAnalyzer::SetFFTSize(short size) {
    short n = 2;
    short log2 = 1;
    while (n < size && n < kMaxFFTSize) {
        n = short(n * 2);
        ++log2;
    }
    m_fftSize = n;
    m_log2 = log2;
    Recompute();
}

void CHrkAnalyzer::SetMaxFrequency(float fmax) {
    if (fmax > 0)
        m_fmax = fmax;
    Recompute();
}

void CHrkAnalyzer::SetLowPass(float cutoff) {
    if (cutoff > 0)
        m_cutoff = cutoff;
    Recompute();
}

void CHrkAnalyzer::Recompute() {
    m_decimation = short(std::max(1, int(float(m_rate) / m_fmax)));
    m_binWidth = float(m_rate) / float(m_decimation) / float(m_fftSize);
    m_windowLength = float(m_fftSize) / m_fmax;
    m_freq[0] = -1.0f;
    for (int i = 1; i <= m_fftSize; ++i)
        m_freq[size_t(i)] = float(i - 1) * m_binWidth;

    // The gain of a critically damped two-pole low-pass at each bin: dividing by it lifts the
    // peaks that the filter damped.
    const float wc = kTwoPi * m_cutoff;
    for (int i = 1; i <= m_fftSize; ++i) {
        const float w = kTwoPi * m_freq[size_t(i)];
        m_weight[size_t(i)] = wc * wc / std::hypot(wc * wc - w * w, 2 * wc * w);
    }
    m_b = std::exp(-kTwoPi * m_cutoff / float(m_rate));
    m_a = 1 - m_b;

    const size_t samples = size_t(GetWindowSamples());
    m_samples.assign(samples, 0.0f);
    m_filtered.assign(samples, 0.0f);
}

bool CHrkAnalyzer::IsSounding() const {
    return int(m_threshold) < m_level && m_strength[0] > 0 && m_periodicity >= kLeastPeriodicity;
}

void CHrkAnalyzer::Analyze() {
    const int length = GetWindowSamples();
    const int span = std::max(1, length / kLevelSpanDivisor);
    const auto centre = m_samples.begin() + length / 2;
    m_level = std::max(0.0f, *std::max_element(centre - span, centre + span));

    LowPass2();
    for (int i = 0; i < m_fftSize; ++i) {
        m_re[size_t(i + 1)] = m_filtered[size_t(i * m_decimation)];
        m_im[size_t(i + 1)] = 0.0f;
    }
    FFT();
    const float scale = float(m_fftSize) * float(m_fftSize);
    m_power[0] = 0.0f;
    for (int i = 1; i <= m_fftSize / 2; ++i)
        m_power[size_t(i)] =
            (m_re[size_t(i)] * m_re[size_t(i)] + m_im[size_t(i)] * m_im[size_t(i)]) / scale;
    m_power[size_t(m_fftSize / 2 + 1)] = 0.0f;
    FindPeaks();

    for (int k = 0; k < kPeaks; ++k) {
        const size_t m = size_t(m_peak[size_t(k)]);
        m_peakFrequency[size_t(k)] = m_freq[m];
        if (m == 0) {
            m_note[size_t(k)] = 0.0f;
            m_strength[size_t(k)] = 0.0f;
            continue;
        }
        m_note[size_t(k)] = kNoteScale * std::log(m_freq[m]) - kNoteOffset;
        // The peak's power with its stronger neighbour: a tone between two bins spreads over
        // both, and would otherwise lose up to half its strength against one on a bin.
        const float lobe = m_power[m] + std::max(m_power[m - 1], m_power[m + 1]);
        m_strength[size_t(k)] = m_weight[m] > 0 ? lobe / m_weight[m] : lobe;
    }
    m_periodicity = Periodicity(m_peakFrequency[0]);
}

// Two cascaded one-pole stages with one sample of delay, starting from rest.
void CHrkAnalyzer::LowPass2() {
    const int length = GetWindowSamples();
    float s = 0.0f;
    m_filtered[0] = 0.0f;
    for (int n = 0; n + 1 < length; ++n) {
        m_filtered[size_t(n + 1)] = m_b * m_filtered[size_t(n)] + m_a * s;
        s = m_a * m_samples[size_t(n)] + m_b * s;
    }
}

// In-place forward radix-2 FFT on the 1-based arrays; the input is real.
void CHrkAnalyzer::FFT() {
    const int n = m_fftSize;
    int j = 1;
    for (int i = 1; i < n; ++i) {
        if (i < j)
            std::swap(m_re[size_t(i)], m_re[size_t(j)]);
        int m = n / 2;
        while (m >= 1 && m < j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (int p = 1; p <= m_log2; ++p) {
        const int span = 1 << (p - 1);
        const float stepRe = std::cos(kPi / float(span));
        const float stepIm = -std::sin(kPi / float(span));
        float wRe = 1.0f;
        float wIm = 0.0f;
        for (int g = 1; g <= span; ++g) {
            for (int k = g; k <= n; k += 2 * span) {
                const size_t a = size_t(k);
                const size_t b = size_t(k + span);
                const float tRe = wRe * m_re[b] - wIm * m_im[b];
                const float tIm = wRe * m_im[b] + wIm * m_re[b];
                m_re[b] = m_re[a] - tRe;
                m_im[b] = m_im[a] - tIm;
                m_re[a] += tRe;
                m_im[a] += tIm;
            }
            const float next = wRe * stepRe - wIm * stepIm;
            wIm = wRe * stepIm + wIm * stepRe;
            wRe = next;
        }
    }
}

// The four strongest local maxima above the lowest peak frequency; at equal power the earlier,
// lower peak stays ahead.
void CHrkAnalyzer::FindPeaks() {
    m_peak.fill(0);
    for (int i = 1; i <= m_fftSize / 2; ++i) {
        const float p = m_power[size_t(i)];
        if (!(m_power[size_t(i - 1)] < p && m_power[size_t(i + 1)] < p &&
              m_freq[size_t(i)] > kLowestPeak))
            continue;
        for (int slot = 0; slot < kPeaks; ++slot) {
            if (m_power[size_t(m_peak[size_t(slot)])] < p) {
                std::copy_backward(m_peak.begin() + slot, m_peak.end() - 1, m_peak.end());
                m_peak[size_t(slot)] = i;
                break;
            }
        }
    }
}

// The best normalised correlation of the window with itself shifted by one to four periods of
// the frequency: near 1 for a tone or chord, near 0 for noise.
float CHrkAnalyzer::Periodicity(float frequency) const {
    if (frequency <= 0)
        return 0.0f;
    const int length = GetWindowSamples();
    float best = 0.0f;
    for (int k = 1; k <= kPeriodMultiples; ++k) {
        const int lag = int(std::lround(float(k) * float(m_rate) / frequency));
        if (lag <= 0 || lag >= length / 2)
            break;
        double cross = 0;
        double energy = 0;
        for (int n = 0; n + lag < length; ++n) {
            const double x = m_samples[size_t(n)];
            const double y = m_samples[size_t(n + lag)];
            cross += x * y;
            energy += x * x + y * y;
        }
        if (energy > 0)
            best = std::max(best, float(2 * cross / energy));
    }
    return best;
}
