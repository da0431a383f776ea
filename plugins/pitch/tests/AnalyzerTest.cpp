// The analysis block on synthetic windows: ranges and their worked values, the note scale, pure
// tones at every rate the dialog offers, silence, a level of exactly the threshold, noise.

#include "CHrkAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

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
    FillSine(a, 441.4, 100); // bin 165 lies at 441.43 Hz; the period measures it within 0.5 Hz
    a.Analyze();
    EXPECT_NEAR(a.GetPeakFrequency(0), 441.4f, 0.5f);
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

TEST(Analyzer, ToneIsHeardOnceItReachesTheEffectiveWindowsMiddle) {
    // The level is the effective window's middle half's: a tone only in the newest quarter is
    // not heard yet; one that fills the middle is, at the time the recording gives the frame.
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    const int n = a.GetWindowSamples();
    const int effective = int(std::lround(a.GetEffectiveWindowLength() * 11025));
    EXPECT_LT(effective, n / 4);
    for (int start : {n - effective / 4 + 8, n - effective * 3 / 4 - 8}) {
        SCOPED_TRACE(start);
        FillSine(a, 440, 100);
        std::fill(a.Samples(), a.Samples() + start, 0.0f);
        a.Analyze();
        EXPECT_EQ(a.IsSounding(), start < n - effective / 2);
    }
}

TEST(Analyzer, FundamentalWinsOverAStrongerHarmonic) {
    // Sung and blown notes whose second, third or fourth harmonic is the strongest peak: the
    // note is the fundamental's, not the octave, the twelfth or two octaves above it.
    struct Case {
        double f0;
        std::vector<double> harmonics; // amplitudes of harmonics 1, 2, ...
    };
    const Case cases[] = {
        {110.0, {0.3, 1.0, 0.6, 0.3}},         {130.81, {0.2, 0.5, 1.0, 0.4}},
        {196.0, {0.15, 0.4, 0.5, 1.0, 0.3}},   {261.63, {0.4, 1.0, 0.2}},
        {146.83, {0.5, 0.05, 1.0, 0.05, 0.6}}, // odd harmonics, as a clarinet's
    };
    for (int rate : {11025, 22050}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(c.f0));
            CHrkAnalyzer a = Analyzer(rate, 1024, 2756.25f);
            for (int i = 0; i < a.GetWindowSamples(); ++i) {
                double x = 0;
                for (size_t h = 0; h < c.harmonics.size(); ++h)
                    x += c.harmonics[h] * std::sin(2 * M_PI * c.f0 * double(h + 1) * i / rate);
                a.Samples()[i] = float(40 * x);
            }
            a.Analyze();
            EXPECT_NEAR(a.GetNote(0), 69 + 12 * std::log2(c.f0 / 440), 0.3);
            EXPECT_TRUE(a.IsSounding());
        }
    }
}

TEST(Analyzer, LowNoteBetweenBinsIsNamedFinerThanABin) {
    // At 147 Hz a bin is a third of a semitone wide: the note comes from the period, so that a
    // note held between two bins is not pulled towards either.
    for (const double f0 : {146.83, 185.0, 98.0}) {
        SCOPED_TRACE(f0);
        CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
        for (int i = 0; i < a.GetWindowSamples(); ++i)
            a.Samples()[i] = float(40 * (std::sin(2 * M_PI * f0 * i / 11025) +
                                         0.3 * std::sin(4 * M_PI * f0 * i / 11025)));
        a.Analyze();
        EXPECT_NEAR(a.GetNote(0), 69 + 12 * std::log2(f0 / 440), 0.05);
    }
}

TEST(Analyzer, ChordKeepsItsStrongestNote) {
    // A fifth's common period lies an octave below its lower note, where nothing sounds.
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    for (int i = 0; i < a.GetWindowSamples(); ++i)
        a.Samples()[i] = float(50 * std::sin(2 * M_PI * 220 * i / 11025.0) +
                               60 * std::sin(2 * M_PI * 329.63 * i / 11025.0));
    a.Analyze();
    const std::set<int> notes = {int(a.GetNote(0) + 0.5f), int(a.GetNote(1) + 0.5f)};
    EXPECT_EQ(notes, (std::set<int>{57, 64}));
}

TEST(Analyzer, FastNoteIsHeardBeforeItFillsTheWindow) {
    // An eighth at 140 BPM after a longer, louder note: the newest 60 ms decide the note.
    CHrkAnalyzer a = Analyzer(11025, 1024, 2756.25f);
    const int n = a.GetWindowSamples();
    const int fresh = 11025 * 60 / 1000;
    for (int i = 0; i < n; ++i) {
        const double f = i < n - fresh ? 392.0 : 329.63;
        a.Samples()[i] = float((i < n - fresh ? 90 : 40) * std::sin(2 * M_PI * f * i / 11025.0));
    }
    a.Analyze();
    EXPECT_NEAR(a.GetNote(0), 64, 0.3);
}
