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
// The fundamental is found at about this rate, over two periods of the lowest pitch.
constexpr int kCoarseRate = 11025;
// A lag whose normalised difference falls below this is a period of the window; the shortest
// such lag is the fundamental's, since every multiple of a period is one too.
constexpr float kPeriodThreshold = 0.2f;
// Least periodicity of a window that holds a pitch; noise stays far below it.
constexpr float kLeastPeriodicity = 0.5f;
// A fundamental is sung only when the spectrum holds it with this share of the strongest peak;
// a chord's common period (a residue below its notes) carries no energy of its own.
constexpr float kLeastFundamentalShare = 0.01f;
// The fundamental and a sub-harmonic of the strongest peak agree within this ratio.
constexpr float kHarmonicTolerance = 0.03f;
constexpr int kMostHarmonic = 6;
// A bin's reach either side of a peak, as a share of the frequency, beyond which the period
// measures the fundamental more finely: about a tenth of a semitone.
constexpr float kFinestBinShare = 0.002f;
// A takeover is looked for this far back, in steps of this length (ms).
constexpr float kLongestTakeoverMs = 150.0f;
constexpr float kTakeoverStepMs = 2.5f;

float NoteOfFrequency(float frequency) {
    return kNoteScale * std::log(frequency) - kNoteOffset;
}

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
    m_coarseStep = short(std::max(1, int(std::lround(float(m_rate) / kCoarseRate))));
    m_coarse.assign(samples / size_t(m_coarseStep), 0.0f);
    m_difference.assign(size_t(GetCoarseRate() / kLowestPeak) + 2, 1.0f);
}

// Two periods of the lowest pitch, or the whole window when that is shorter.
float CHrkAnalyzer::GetEffectiveWindowLength() const {
    const int lags = GetCoarseRate() / int(kLowestPeak);
    const int coarse = std::min(int(m_coarse.size()), 2 * lags + 2);
    return float(coarse * m_coarseStep) / float(m_rate);
}

bool CHrkAnalyzer::IsSounding() const {
    return int(m_threshold) < m_level && m_strength[0] > 0 && m_periodicity >= kLeastPeriodicity;
}

void CHrkAnalyzer::Analyze() {
    // The level of the effective window's middle half.
    const int length = GetWindowSamples();
    const int effective =
        std::min(length, int(std::lround(GetEffectiveWindowLength() * float(m_rate))));
    const auto end = m_samples.begin() + length;
    m_level = std::max(0.0f, *std::max_element(end - effective * 3 / 4, end - effective / 4));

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
        m_note[size_t(k)] = NoteOfFrequency(m_freq[m]);
        // The peak's power with its stronger neighbour: a tone between two bins spreads over
        // both, and would otherwise lose up to half its strength against one on a bin.
        const float lobe = m_power[m] + std::max(m_power[m - 1], m_power[m + 1]);
        m_strength[size_t(k)] = m_weight[m] > 0 ? lobe / m_weight[m] : lobe;
    }

    Coarsen();
    const float fundamental = Fundamental();
    if (fundamental > 0 && m_peak[0] != 0)
        m_peakFrequency[0] = SubHarmonic(m_peakFrequency[0], fundamental);
    if (m_peakFrequency[0] > 0)
        m_note[0] = NoteOfFrequency(m_peakFrequency[0]);
}

// The period names the sub-harmonic of the strongest peak, more finely than the bins do (at 147 Hz
// a bin is a third of a semitone wide); one that the spectrum does not hold (a chord's common
// period) leaves the peak standing. A period that matches no sub-harmonic is a note newer than
// the window's strongest peak.
float CHrkAnalyzer::SubHarmonic(float strongest, float fundamental) const {
    const int k = std::clamp(int(std::lround(strongest / fundamental)), 1, kMostHarmonic);
    const float sub = strongest / float(k);
    const bool matches = std::abs(sub - fundamental) <= kHarmonicTolerance * fundamental;
    return matches && k > 1 && ShareNear(sub) < kLeastFundamentalShare ? strongest : fundamental;
}

float CHrkAnalyzer::Mismatch(int end, float lag, int span) const {
    // The better of the two whole lags around a fractional one.
    float best = 2.0f;
    for (const int whole : {int(lag), int(lag) + 1}) {
        const float* x = m_coarse.data() + end - span;
        float difference = 0;
        float energy = 0;
        for (int j = 0; j < span; ++j) {
            const float e = x[j] - x[j - whole];
            difference += e * e;
            energy += x[j] * x[j] + x[j - whole] * x[j - whole];
        }
        best = std::min(best, energy > 0 ? difference / energy : 2.0f);
    }
    return best;
}

float CHrkAnalyzer::TakeoverMs(float fromFrequency, float toFrequency) const {
    const float rate = float(GetCoarseRate());
    if (fromFrequency <= 0 || toFrequency <= 0)
        return 0;
    const float fromLag = rate / fromFrequency;
    const float toLag = rate / toFrequency;
    const int span = int(2 * std::max(fromLag, toLag));
    const int step = std::max(1, int(kTakeoverStepMs * rate / 1000));
    const int size = int(m_coarse.size());
    const int reach = int(std::max(fromLag, toLag)) + 1 + span;
    // Walks back from the newest stretch while the new pitch still repeats better.
    int end = size;
    while (end - step - reach >= 0 &&
           float(size - end + step) <= kLongestTakeoverMs * rate / 1000 &&
           Mismatch(end - step, toLag, span) < Mismatch(end - step, fromLag, span))
        end -= step;
    return (float(size - end) + float(span) / 2) * 1000 / rate;
}

void CHrkAnalyzer::Coarsen() {
    const int step = m_coarseStep;
    for (size_t i = 0; i < m_coarse.size(); ++i) {
        const float* from = m_samples.data() + i * size_t(step);
        float sum = 0;
        for (int j = 0; j < step; ++j)
            sum += from[j];
        m_coarse[i] = sum / float(step);
    }
}

// The cumulative-mean-normalised difference function of the effective window (the newest
// samples), its shortest lag below the period threshold refined between neighbouring lags.
float CHrkAnalyzer::Fundamental() {
    const int rate = GetCoarseRate();
    const int longest = int(m_difference.size()) - 2;
    const int shortest = std::max(2, int(float(rate) / (m_fmax / 2)));
    const int span = std::min(int(m_coarse.size()), 2 * longest + 2) - longest;
    m_periodicity = 0;
    if (span <= 0 || shortest >= longest)
        return 0;
    const float* x = m_coarse.data() + m_coarse.size() - size_t(span + longest);
    float sum = 0;
    m_difference[0] = 1.0f;
    for (int lag = 1; lag <= longest; ++lag) {
        float d = 0;
        for (int j = 0; j < span; ++j) {
            const float e = x[j] - x[j + lag];
            d += e * e;
        }
        sum += d;
        m_difference[size_t(lag)] = sum > 0 ? d * float(lag) / sum : 1.0f;
    }
    int lag = shortest;
    while (lag < longest && m_difference[size_t(lag)] >= kPeriodThreshold)
        ++lag;
    if (m_difference[size_t(lag)] < kPeriodThreshold) {
        while (lag < longest && m_difference[size_t(lag + 1)] < m_difference[size_t(lag)])
            ++lag;
    } else {
        lag = int(
            std::min_element(m_difference.begin() + shortest, m_difference.begin() + longest + 1) -
            m_difference.begin());
    }
    m_periodicity = std::max(0.0f, 1.0f - m_difference[size_t(lag)]);
    if (m_periodicity <= 0)
        return 0;
    float shift = 0;
    if (lag > shortest && lag < longest) {
        const float a = m_difference[size_t(lag - 1)];
        const float b = m_difference[size_t(lag)];
        const float c = m_difference[size_t(lag + 1)];
        const float curve = a - 2 * b + c;
        if (curve > 0)
            shift = std::clamp(0.5f * (a - c) / curve, -0.5f, 0.5f);
    }
    return float(rate) / (float(lag) + shift);
}

float CHrkAnalyzer::ShareNear(float frequency) const {
    const float strongest = m_strength[0];
    if (strongest <= 0)
        return 0;
    const float reach = std::max(1.5f * m_binWidth, kHarmonicTolerance * frequency);
    const int first = std::max(2, int((frequency - reach) / m_binWidth) + 1);
    const int last = std::min(m_fftSize / 2, int((frequency + reach) / m_binWidth) + 2);
    float best = 0;
    for (int i = first; i <= last; ++i) {
        const size_t m = size_t(i);
        const float lobe = m_power[m] + std::max(m_power[m - 1], m_power[m + 1]);
        best = std::max(best, m_weight[m] > 0 ? lobe / m_weight[m] : lobe);
    }
    return best / strongest;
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
