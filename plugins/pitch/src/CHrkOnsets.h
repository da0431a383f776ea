#pragma once
// Finds where notes begin in the stream of windows the recogniser analyses: the spectral flux
// (how much the compressed band spectrum rose from one short frame to the next) peaks where a
// note is struck or sung again, also on a repeat of the same pitch. A peak counts when it stands
// above the recent mean. Each window carries on where the last one ended, so every stretch of
// the stream is looked at once. User-interface thread only.

#include <array>
#include <complex>
#include <deque>
#include <vector>

class CHrkOnsets {
public:
    CHrkOnsets();

    // Forgets the stream: the next window starts it again.
    void Reset();
    // Looks at the part of the window (samples at about 11025 Hz, oldest first, the newest one
    // sounding at endMs) that the last call did not reach. Returns the onsets found, in ms of
    // the same clock, oldest first.
    const std::vector<long>& Find(const std::vector<float>& samples, int rate, double endMs);

    static constexpr int kFrame = 256;
    static constexpr int kHop = 64;
    static constexpr int kBands = 32;

private:
    struct Flux {
        double ms; // the frame's centre
        double endMs;
        float value;
        float level;
        float energy; // dB
    };
    // The compressed band spectrum of the frame that ends at samples[end - 1]; its loudest sample.
    float Spectrum(const float* frame, std::array<float, kBands>& bands);
    void Pick();

    std::array<float, kFrame> m_hann{};
    std::array<std::complex<float>, kFrame> m_bins{};
    std::array<float, kBands> m_previous{};
    std::array<float, kBands> m_current{};
    float m_energy = 0; // of the last frame, dB
    bool m_started = false;
    double m_nextEndMs = 0; // where the next frame ends
    std::deque<Flux> m_flux;
    double m_lastOnsetMs = -1e9;
    double m_hopMs = 0;
    std::vector<long> m_found;
};
