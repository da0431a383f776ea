// The pitch recogniser's cost per analysis tick (every 25 ms while listening): copying the latest
// window out of the capture ring, analysing it, looking for onsets in its newest 25 ms and timing
// a change of pitch in it (which a tick does only when the pitch changed: the worst case), for
// each range and rate the dialog offers.
// Live input never falls behind while this stays far under 25 ms; the goal is under 1 ms.

#include "CHrkAnalyzer.h"
#include "CHrkOnsets.h"
#include "CHrkWaveIn.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

struct Setting {
    int rate;
    short fftSize;
    float fmax;
};
constexpr Setting kSettings[] = {
    {11025, 1024, 2756.25f}, {11025, 1024, 1378.125f}, {11025, 512, 2756.25f},
    {22050, 1024, 2756.25f}, {44100, 1024, 2756.25f},
};

// A sung-like window: a note with its octave and a little noise.
void FillVoice(float* samples, int count, int rate) {
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 2);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        samples[i] =
            float(60 * std::sin(2 * M_PI * 261.63 * t) + 30 * std::sin(2 * M_PI * 523.25 * t)) +
            noise(random);
    }
}

void BM_AnalysisTick(benchmark::State& state) {
    const Setting& s = kSettings[state.range(0)];
    CHrkAnalyzer analyzer;
    analyzer.SetSampleRate(s.rate);
    analyzer.SetSampleSize(16);
    analyzer.SetFFTSize(s.fftSize);
    analyzer.SetMaxFrequency(s.fmax);
    analyzer.SetLowPass(250);
    const int window = analyzer.GetWindowSamples();
    CHrkWaveIn input(platform::SystemClock());
    input.SetBuffers(window);
    std::vector<float> voice(static_cast<std::size_t>(window), 0.0f);
    FillVoice(voice.data(), window, s.rate);
    CHrkOnsets onsets;
    double endMs = 0;
    for (auto _ : state) {
        input.CopyLatest(analyzer.Samples(), size_t(window));
        // The ring of an idle input holds silence; analyse the voice in its place.
        std::copy(voice.begin(), voice.end(), analyzer.Samples());
        analyzer.Analyze();
        endMs += 25;
        benchmark::DoNotOptimize(
            onsets.Find(analyzer.CoarseSamples(), analyzer.GetCoarseRate(), endMs).size());
        benchmark::DoNotOptimize(analyzer.TakeoverMs(246.94f, analyzer.GetPeakFrequency(0)));
        benchmark::DoNotOptimize(analyzer.GetNote(0));
    }
    state.SetLabel(std::to_string(s.rate) + " Hz, " + std::to_string(s.fftSize) + " points, " +
                   std::to_string(window) + " samples");
}

} // namespace

BENCHMARK(BM_AnalysisTick)->DenseRange(0, std::size(kSettings) - 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
