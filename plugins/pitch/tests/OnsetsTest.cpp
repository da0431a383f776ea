// The onset finder on a stream of overlapping windows, as the recogniser hands them over every
// 25 ms: strikes of one pitch, sung entries after silence, nothing in a held note with vibrato
// and little in steady noise.

#include "CHrkOnsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kOnsetRate = 11025;
constexpr int kWindow = 4096;

// The onsets found in the signal (ms -> sample value) heard for ms, one window every 25 ms.
std::vector<long> Onsets(const std::function<float(double)>& signal, long ms) {
    CHrkOnsets finder;
    std::vector<float> window(kWindow);
    std::vector<long> found;
    for (long end = 25; end <= ms; end += 25) {
        for (int i = 0; i < kWindow; ++i) {
            const double t = double(end) - double(kWindow - 1 - i) * 1000.0 / kOnsetRate;
            window[size_t(i)] = t < 0 ? 0.0f : signal(t);
        }
        for (long onset : finder.Find(window, kOnsetRate, double(end)))
            found.push_back(onset);
    }
    return found;
}

// A tone of frequency Hz struck at each of the times: a fast attack and a slow decay.
float Struck(double ms, double frequency, const std::vector<double>& strikes) {
    double envelope = 0;
    for (double s : strikes) {
        if (ms >= s)
            envelope = std::min(1.0, (ms - s) / 5) * std::exp(-(ms - s) / 400);
    }
    return float(80 * envelope * std::sin(2 * M_PI * frequency * ms / 1000));
}

} // namespace

TEST(Onsets, EachStrikeOfOnePitchIsFoundWhereItBegins) {
    const std::vector<double> strikes = {100, 400, 650, 900, 1200};
    const std::vector<long> found =
        Onsets([&](double ms) { return Struck(ms, 392, strikes); }, 1400);
    ASSERT_EQ(found.size(), strikes.size()) << ::testing::PrintToString(found);
    for (size_t i = 0; i < strikes.size(); ++i)
        EXPECT_NEAR(double(found[i]), strikes[i], 15) << i;
}

TEST(Onsets, SungNotesAfterSilenceAndNothingInAHeldNote) {
    // Two sung notes with a 40 ms swell, the second with a 6 Hz vibrato of a semitone.
    auto sung = [](double ms) {
        if (ms < 200 || (ms > 700 && ms < 900))
            return 0.0f;
        const double from = ms < 700 ? 200 : 900;
        const double swell = std::min(1.0, (ms - from) / 40);
        // 220 Hz, then 261.63 Hz swinging 3% either way six times a second.
        const double w = 2 * M_PI * 6 / 1000;
        const double phase =
            ms < 700 ? 220 * ms / 1000 : 261.63 / 1000 * (ms - 0.03 * std::cos(w * ms) / w);
        return float(60 * swell * std::sin(2 * M_PI * phase));
    };
    const std::vector<long> found = Onsets(sung, 2000);
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    EXPECT_NEAR(double(found[0]), 200, 25);
    EXPECT_NEAR(double(found[1]), 900, 25);
}

TEST(Onsets, SteadyNoiseHasFew) {
    // Loud noise's own swells pass for a strike now and then, but seldom: under one a second.
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0, 30);
    const std::vector<long> found = Onsets([&](double) { return noise(random); }, 4000);
    long late = 0;
    for (long onset : found)
        late += onset >= 60; // the noise starts with the stream
    EXPECT_LT(late, 4) << ::testing::PrintToString(found);
}
