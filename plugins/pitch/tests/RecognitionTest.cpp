// Test tones made by sox, played through the WAV-file input into the dialog and written into the
// song's active track: the right notes, no octave errors, onsets where the tones start, nothing
// for silence and noise. aubionotes hears the same files; both are printed side by side.

#include "ToneSupport.h"
#include "TonegrabFixture.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace {

// The tones start this far into their files; the recogniser listens half a second before its
// clock starts, so they sound 200 ms into the song.
constexpr long kLeadMs = 700;
constexpr long kPreRollMs = 500;
constexpr long kSongOnsetMs = kLeadMs - kPreRollMs;
constexpr long kOnsetToleranceMs = 60;
constexpr long kListenMs = 1800;
constexpr int kHarmonyButtons[3] = {ctl::recognition::Harmony1, ctl::recognition::Harmony2,
                                    ctl::recognition::Harmony3};

struct ToneCase {
    const char* name;
    std::string synth; // sox synth arguments of the one-second tone
    int bits;
    int harmony;
    std::set<int> notes; // what must be heard, nothing else
};

const ToneCase kTones[] = {
    {"sine 110 Hz", "synth 1 sine 110", 16, 1, {45}},
    {"sine 220 Hz", "synth 1 sine 220", 16, 1, {57}},
    {"sine 440 Hz", "synth 1 sine 440", 16, 1, {69}},
    {"sine 880 Hz", "synth 1 sine 880", 16, 1, {81}},
    {"square 220 Hz", "synth 1 square 220", 16, 1, {57}},
    {"8-bit sine 440 Hz", "synth 1 sine 440", 8, 1, {69}},
    {"two-note chord A3 E4", "synth 1 sine 220 sine mix 329.63", 16, 2, {57, 64}},
    {"silence", "synth 1 sine 440 vol 0", 16, 1, {}},
    {"white noise", "synth 1 whitenoise", 16, 2, {}},
};

// The fractional note nearest to n among notes.
float Nearest(const std::set<int>& notes, float n) {
    float best = 1000;
    for (int note : notes)
        best = std::abs(n - float(note)) < std::abs(n - best) ? float(note) : best;
    return best;
}

} // namespace

class Recognition : public TonegrabTest {};

TEST_F(Recognition, SoxTonesThroughTheWaveFileInput) {
    ScratchFolder folder;
    for (const ToneCase& c : kTones) {
        SCOPED_TRACE(c.name);
        const std::string file =
            MakeTone(folder, std::to_string(&c - kTones), c.synth + " gain -6 pad 0.7 0.3", c.bits);
        ASSERT_FALSE(file.empty()) << "sox failed";
        Listen(file);
        GetEngine()->DeleteMusic(song->GetNumber());
        song = GetEngine()->CreateMusic(-1);
        ASSERT_NE(song, nullptr);

        std::vector<HRKFRAME> frames;
        const int result = RunListening(
            kListenMs,
            [&](QDialog& dialog) {
                Choose(dialog, ctl::recognition::Size, QString::number(c.bits));
                Press(dialog, kHarmonyButtons[c.harmony - 1]);
                Press(dialog, ctl::recognition::Range1);
            },
            [&](QDialog&) { frames = recognizer->Frames().Frames(); });
        EXPECT_EQ(result, IDOK);

        const std::vector<HeardNote> ours = TrackNotes(song, 0);
        const std::vector<HeardNote> aubio = Aubionotes(file);
        std::cout << "[tone] " << c.name << ": tonegrab " << Describe(ours, kPreRollMs)
                  << "| aubionotes " << Describe(aubio) << "(file times)\n";

        std::set<int> heard;
        for (const HeardNote& n : ours)
            heard.insert(n.note);
        EXPECT_EQ(heard, c.notes);
        if (c.notes.empty()) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        // Each tone is one note from its onset, and every frame lies within 50 cents of it.
        EXPECT_EQ(ours.size(), c.notes.size());
        for (const HeardNote& n : ours)
            EXPECT_NEAR(n.onsetMs, kSongOnsetMs, kOnsetToleranceMs) << n.note;
        for (const HRKFRAME& f : frames) {
            for (int k = 0; k < c.harmony; ++k) {
                if (f.Note(k) != 0) {
                    EXPECT_NEAR(f.Note(k), Nearest(c.notes, f.Note(k)), 0.5f);
                }
            }
        }
    }
}

TEST_F(Recognition, CleanTonesOneAfterAnotherStartOnTime) {
    // Steps, a leap and a repeat struck again after a 40 ms break, each tone with its octave.
    struct Tone {
        int note;
        double seconds;
    };
    const Tone tones[] = {{57, 0.4}, {59, 0.4}, {61, 0.3}, {69, 0.4}, {64, 0.36}, {64, 0.4}};
    ScratchFolder folder;
    std::string parts;
    for (const Tone& t : tones) {
        const double f = 440 * std::pow(2.0, (t.note - 69) / 12.0);
        const bool breaks = &t != tones && t.note == (&t - 1)->note;
        const std::string part = MakeTone(
            folder, "part" + std::to_string(&t - tones),
            "synth " + std::to_string(t.seconds) + " sine " + std::to_string(f) + " sine mix " +
                std::to_string(2 * f) + " gain -9" + (breaks ? " pad 0.04 0" : ""));
        ASSERT_FALSE(part.empty()) << "sox failed";
        parts += part + " ";
    }
    const std::string file = folder.File("tones.wav");
    ASSERT_TRUE(Sox(parts + file + " pad " + std::to_string(kLeadMs / 1000.0) + " 0.3"));
    Listen(file);
    EXPECT_EQ(RunListening(2600), IDOK);

    const std::vector<HeardNote> ours = TrackNotes(song, 0);
    std::cout << "[tones] tonegrab " << Describe(ours, kPreRollMs) << "| aubionotes "
              << Describe(Aubionotes(file)) << "(file times)\n";
    ASSERT_EQ(ours.size(), std::size(tones)) << Describe(ours);
    double start = double(kSongOnsetMs);
    for (size_t i = 0; i < ours.size(); ++i) {
        const bool breaks = i > 0 && tones[i].note == tones[i - 1].note;
        start += breaks ? 40 : 0;
        EXPECT_EQ(ours[i].note, tones[i].note) << i;
        EXPECT_NEAR(double(ours[i].onsetMs), start, 20) << i;
        start += 1000 * tones[i].seconds;
    }
}
