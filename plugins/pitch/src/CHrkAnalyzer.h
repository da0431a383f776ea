#pragma once
// The analysis block of the recogniser: low-pass filters and decimates one capture window, runs
// a power spectrum through a radix-2 FFT and picks the four strongest peaks above 60 Hz as
// fractional MIDI note numbers. The first slot names the fundamental: the period of the newest
// part of the window (a YIN-type difference function over a few periods of the lowest pitch)
// decides which sub-harmonic of the strongest peak is sung. Samples are floats of about
// -128..128 (8-bit samples minus 128, 16-bit samples divided by 256). User-interface thread only.

#include <array>
#include <vector>

class CHrkAnalyzer {
public:
    static constexpr int kMaxFFTSize = 2048;
    static constexpr int kPeaks = 4;

    CHrkAnalyzer();

    // Each setting recomputes the decimation, the frequency table, the filter coefficients and
    // the gain table that depend on it, and sizes the sample buffers for one window.
    void SetSampleRate(int rate);
    void SetSampleSize(short bits);
    void SetFFTSize(short size);
    void SetMaxFrequency(float fmax);
    void SetLowPass(float cutoff);

    int GetSampleRate() const { return m_rate; }
    short GetSampleSize() const { return m_bits; }
    short GetFFTSize() const { return m_fftSize; }
    float GetMaxFrequency() const { return m_fmax; }
    short GetDecimation() const { return m_decimation; }
    float GetBinWidth() const { return m_binWidth; }
    // FFT size / maximum frequency, in seconds.
    float GetWindowLength() const { return m_windowLength; }
    // The newest part of the window that decides the fundamental and the level, in seconds: a
    // frame names the sound at its centre.
    float GetEffectiveWindowLength() const;
    float GetThreshold() const { return m_threshold; }
    // Samples of one window: FFT size x decimation.
    int GetWindowSamples() const { return int(m_fftSize) * m_decimation; }

    // The window to analyse, oldest sample first; the caller fills GetWindowSamples() of them.
    float* Samples() { return m_samples.data(); }
    const float* Samples() const { return m_samples.data(); }

    void Analyze();

    // The window at about 11025 Hz (neighbouring samples averaged at higher rates), oldest first.
    const std::vector<float>& CoarseSamples() const { return m_coarse; }
    int GetCoarseRate() const { return m_rate / m_coarseStep; }

    // Results of the last analysis. Slot 0 holds the fundamental's frequency and note with the
    // strongest peak's strength; the other slots hold the next peaks.
    float GetLevel() const { return m_level; }
    float GetPeakFrequency(int k) const { return m_peakFrequency[k]; }
    float GetNote(int k) const { return m_note[k]; }
    float GetStrength(int k) const { return m_strength[k]; }
    // How periodic the effective window is at the fundamental's period (0..1).
    float GetPeriodicity() const { return m_periodicity; }
    // Whether the last window holds a pitch: loud enough around its centre and periodic.
    bool IsSounding() const;
    // How long before the window's end (ms) the pitch at toFrequency began to repeat better than
    // the one at fromFrequency that it follows: where a legato note took over from the last.
    float TakeoverMs(float fromFrequency, float toFrequency) const;

private:
    void Recompute();
    void LowPass2();
    void FFT();
    void FindPeaks();
    void Coarsen();
    // The fundamental of the effective window in Hz, or 0 when it holds no period.
    float Fundamental();
    float SubHarmonic(float strongest, float fundamental) const;
    // The strongest peak's strength near the frequency, as a share of the strongest of all.
    float ShareNear(float frequency) const;
    // How badly the coarse samples ending at end repeat after lag (0 exactly, about 1 not at all),
    // over span samples.
    float Mismatch(int end, float lag, int span) const;

    int m_rate = 11025;
    short m_bits = 8;
    float m_fmax = 2756.25f;
    short m_decimation = 4;
    short m_fftSize = 512;
    short m_log2 = 9;
    float m_binWidth = 0;
    float m_windowLength = 0;
    float m_threshold = 8.0f;
    float m_cutoff = 250.0f;
    float m_a = 0; // filter coefficients: b = exp(-2*pi*fc/rate), a = 1 - b
    float m_b = 0;

    std::vector<float> m_samples;
    std::vector<float> m_filtered;
    short m_coarseStep = 1; // samples averaged into one of m_coarse
    std::vector<float> m_coarse;
    std::vector<float> m_difference; // the difference function of the last window, by lag
    std::array<float, kMaxFFTSize + 1> m_re{};
    std::array<float, kMaxFFTSize + 1> m_im{};
    std::array<float, kMaxFFTSize + 2> m_power{};
    std::array<float, kMaxFFTSize + 1> m_freq{};
    std::array<float, kMaxFFTSize + 1> m_weight{};

    float m_level = 0;
    float m_periodicity = 0;
    std::array<int, kPeaks> m_peak{};
    std::array<float, kPeaks> m_peakFrequency{};
    std::array<float, kPeaks> m_note{};
    std::array<float, kPeaks> m_strength{};
};
