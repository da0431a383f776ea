// Changes of pitch without an onset: where the new pitch took over inside a window, and which
// frames get that time as their note's start, on tones that switch at known times.

#include "CHrkAnalyzer.h"
#include "CHrkChanges.h"
#include "CHrkFrameList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kChangeRate = 11025;

// A tone that sounds each frequency (0 = silence) from its start time (ms) on.
struct Piece {
    double fromMs;
    double frequency;
};

float Sound(const std::vector<Piece>& pieces, double ms) {
    double frequency = 0;
    for (const Piece& p : pieces) {
        if (ms >= p.fromMs)
            frequency = p.frequency;
    }
    return float(60 * std::sin(2 * M_PI * frequency * ms / 1000) +
                 20 * std::sin(4 * M_PI * frequency * ms / 1000));
}

CHrkAnalyzer Analyzer() {
    CHrkAnalyzer a;
    a.SetSampleRate(kChangeRate);
    a.SetSampleSize(16);
    a.SetFFTSize(1024);
    a.SetMaxFrequency(2756.25f);
    a.SetLowPass(250);
    return a;
}

// Analyses the window that ends at endMs.
void Listen(CHrkAnalyzer& a, const std::vector<Piece>& pieces, double endMs) {
    const int n = a.GetWindowSamples();
    for (int i = 0; i < n; ++i)
        a.Samples()[i] = Sound(pieces, endMs - double(n - 1 - i) * 1000 / kChangeRate);
    a.Analyze();
}

// The frames kept while listening for ms, one window every 25 ms, as the recogniser keeps them.
std::vector<HRKFRAME> Frames(const std::vector<Piece>& pieces, long ms) {
    CHrkAnalyzer a = Analyzer();
    CHrkChanges changes;
    CHrkFrameList frames;
    for (long end = 25; end <= ms; end += 25) {
        Listen(a, pieces, double(end));
        if (!a.IsSounding()) {
            changes.Silence();
            continue;
        }
        HRKFRAME frame;
        frame.note1 = a.GetNote(0);
        frame.strength1 = a.GetStrength(0) / 128;
        frame.msec = end;
        frame.tick = end;
        changes.Hear(frames, frame, a, end, 0);
        frames.Append(frame);
    }
    return frames.Frames();
}

} // namespace

TEST(Changes, TakeoverIsWhereTheNewPitchBegan) {
    // A3 then B3 (and a fifth down, a leap) switching this long before the window's end.
    struct Case {
        double from;
        double to;
        double beforeEndMs;
    };
    const Case cases[] = {
        {220, 246.94, 20}, {220, 246.94, 60}, {220, 246.94, 110}, {392, 261.63, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to) + " " + std::to_string(c.beforeEndMs));
        CHrkAnalyzer a = Analyzer();
        Listen(a, {{-1000, c.from}, {1000 - c.beforeEndMs, c.to}}, 1000);
        EXPECT_NEAR(a.TakeoverMs(float(c.from), float(c.to)), c.beforeEndMs, 8);
    }
    // A pitch held through the whole stretch looked at took over before it.
    CHrkAnalyzer a = Analyzer();
    Listen(a, {{-1000, 246.94}}, 1000);
    EXPECT_GE(a.TakeoverMs(220, 246.94f), 140);
}

TEST(Changes, AHeldChangeStartsItsFrameAndAFlickerNothing) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        long changeMs; // where the one timed change lies, -1 for none
    };
    const Case cases[] = {
        {"legato step", {{0, 220}, {510, 246.94}}, 510},
        {"legato leap", {{0, 220}, {490, 440}}, 490},
        {"one frame's flicker", {{0, 220}, {500, 246.94}, {525, 220}}, -1},
        {"two frames' flicker", {{0, 220}, {500, 246.94}, {550, 220}}, -1},
        {"after silence", {{0, 220}, {400, 0}, {600, 246.94}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HRKFRAME> frames = Frames(c.pieces, 1000);
        std::vector<long> onsets;
        for (const HRKFRAME& f : frames) {
            if (f.onset >= 0)
                onsets.push_back(f.onset);
        }
        if (c.changeMs < 0) {
            EXPECT_TRUE(onsets.empty()) << ::testing::PrintToString(onsets);
            continue;
        }
        ASSERT_EQ(onsets.size(), 1u);
        EXPECT_NEAR(double(onsets[0]), double(c.changeMs), 10);
    }
}
