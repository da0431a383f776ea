// The analysis block on synthetic windows: ranges and their worked values, the note scale, pure
// tones at every rate the dialog offers, silence, a level of exactly the threshold, noise.

#include "CHrkAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

void FillSine(CHrkAnalyzer& a, double frequency, double amplitude) {
    const int n = a.GetWindowSamples();
    for (int i = 0; i < n; ++i)
        a.Samples()[i] = float(amplitude * std::sin(2 * M_PI * frequency * i / a.GetSampleRate()));
}

CHrkAnalyzer Analyzer(int rate, short fftSize, float fmax) {
    CHrkAnalyzer a;
    a.SetSampleRate(rate);
    a.SetSampleSize(16);
    a.SetFFTSize(fftSize);
    a.SetMaxFrequency(fmax);
    a.SetLowPass(250);
    return a;
}

} // namespace

TEST(Analyzer, RangesGiveTheWorkedValues) {
    struct Case {
        int rate;
        short fft;
        float fmax;
        short decimation;
        float binWidth;
        int samples;
    };
    const Case cases[] = {{11025, 1024, 2756.25f, 4, 2.691650390625f, 4096},
                          {11025, 1024, 1378.125f, 8, 1.3458252f, 8192},
                          {11025, 512, 2756.25f, 4, 5.38330078f, 2048},
                          {22050, 1024, 2756.25f, 8, 2.691650390625f, 8192},
                          {44100, 1024, 2756.25f, 16, 2.691650390625f, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const CHrkAnalyzer a = Analyzer(c.rate, c.fft, c.fmax);
        EXPECT_EQ(a.GetDecimation(), c.decimation);
        EXPECT_FLOAT_EQ(a.GetBinWidth(), c.binWidth);
        EXPECT_EQ(a.GetWindowSamples(), c.samples);
        EXPECT_FLOAT_EQ(a.GetWindowLength(), float(c.fft) / c.fmax);
    }
}

TEST(Analyzer, PureTonesAtEveryRateAndRange) {
    // The filter and its gain table follow the rate: a 440 Hz tone is the strongest peak and
    // within half a semitone at 11025, 22050 and 44100 Hz alike.
    for (int rate : {11025, 22050, 44100}) {
        for (double f : {110.0, 440.0, 880.0}) {
            SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(f));
            CHrkAnalyzer a = Analyzer(rate, 1024, 2756.25f);
            FillSine(a, f, 100);
            a.Analyze();
            const float expected = float(69 + 12 * std::log2(f / 440));
            EXPECT_NEAR(a.GetNote(0), expected, 0.5f);
            EXPECT_TRUE(a.IsSounding());
            EXPECT_GT(a.GetPeriodicity(), 0.9f);
        }
    }
}

TEST(Analyzer, NoteScaleConstants) {
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    FillSine(a, 441.4, 100); // bin 165 lies at 441.43 Hz
    a.Analyze();
    EXPECT_NEAR(a.GetPeakFrequency(0), 441.43f, 0.01f);
    EXPECT_NEAR(a.GetNote(0), 17.312326f * std::log(a.GetPeakFrequency(0)) - 36.375846f, 1e-4f);
}

TEST(Analyzer, SilenceAndTheThresholdKeepNothing) {
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    a.Analyze();
    EXPECT_EQ(a.GetLevel(), 0.0f);
    for (int k = 0; k < CHrkAnalyzer::kPeaks; ++k) {
        EXPECT_EQ(a.GetPeakFrequency(k), -1.0f);
        EXPECT_EQ(a.GetStrength(k), 0.0f);
        EXPECT_EQ(a.GetNote(k), 0.0f);
    }
    EXPECT_FALSE(a.IsSounding());
    // A level of exactly 8 is not above the threshold.
    FillSine(a, 440, 8.0);
    a.Analyze();
    EXPECT_LE(a.GetLevel(), 8.0f);
    EXPECT_FALSE(a.IsSounding());
}

TEST(Analyzer, NoiseIsNotAPitch) {
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 40);
    for (int window = 0; window < 50; ++window) {
        for (int i = 0; i < a.GetWindowSamples(); ++i)
            a.Samples()[i] = noise(random);
        a.Analyze();
        EXPECT_GT(a.GetLevel(), 8.0f);
        EXPECT_FALSE(a.IsSounding()) << window << " periodicity " << a.GetPeriodicity();
    }
}

TEST(Analyzer, ToneStartingAtTheCentreIsHeardFromThere) {
    // The level is the window's centre's: a tone in the newer half only becomes a pitch once it
    // reaches the centre, which is the time the recording gives the frame.
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    const int n = a.GetWindowSamples();
    for (int start : {n * 3 / 4, n / 2 - 32}) {
        SCOPED_TRACE(start);
        FillSine(a, 440, 100);
        std::fill(a.Samples(), a.Samples() + start, 0.0f);
        a.Analyze();
        EXPECT_EQ(a.IsSounding(), start < n / 2);
    }
}
