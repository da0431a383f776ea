// A sung-like melody (harmonics, vibrato and glides, made by sox) recognised at 22050 Hz and
// written into the active track as one undo step that undo takes away exactly; a screens run
// saves the dialog as the screen "pitch-dialog" with the melody's wave and pitch trace.

#include "ToneSupport.h"
#include "TonegrabFixture.h"

#include "CHrkOscillo.h"
#include "CHrkWave.h"

#include "platform/testing/Screens.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace {

constexpr double kNotes[] = {261.63, 293.66, 329.63, 392.00, 329.63};
constexpr int kMidiNotes[] = {60, 62, 64, 67, 64};
constexpr double kNoteSeconds = 0.45;
constexpr double kGlideSeconds = 0.08;
// The melody starts this far into its file; the recogniser listens half a second before its
// clock starts.
constexpr long kSilenceMs = 700;
constexpr long kListenAheadMs = 500;

// Each note with its octave above, gliding into the next; then a 5.5 Hz vibrato of 30 cents
// bent over the whole line.
std::string MakeMelody(const ScratchFolder& folder) {
    std::string parts;
    const size_t count = std::size(kNotes);
    for (size_t i = 0; i < count; ++i) {
        const std::string f = std::to_string(kNotes[i]);
        const std::string octave = std::to_string(2 * kNotes[i]);
        const std::string part = folder.File("part" + std::to_string(i) + ".wav");
        if (!Sox("-n -r 22050 -b 16 -c 1 " + part + " synth " + std::to_string(kNoteSeconds) +
                 " sine " + f + " sine mix " + octave + " gain -12"))
            return {};
        parts += part + " ";
        if (i + 1 == count)
            break;
        const std::string g = std::to_string(kNotes[i + 1]);
        const std::string glide = folder.File("glide" + std::to_string(i) + ".wav");
        if (!Sox("-n -r 22050 -b 16 -c 1 " + glide + " synth " + std::to_string(kGlideSeconds) +
                 " sine " + f + ":" + g + " sine mix " + octave + ":" +
                 std::to_string(2 * kNotes[i + 1]) + " gain -12"))
            return {};
        parts += glide + " ";
    }
    std::string vibrato = " bend -f 50";
    for (int i = 0; i < 14; ++i)
        vibrato += " 0,30,0.09 0,-30,0.09";
    const std::string melody = folder.File("melody.wav");
    return Sox(parts + melody + vibrato + " pad " + std::to_string(kSilenceMs / 1000.0) + " 0.3")
               ? melody
               : std::string();
}

} // namespace

class Melody : public TonegrabTest {};

TEST_F(Melody, SungMelodyBecomesOneUndoStepInTheActiveTrack) {
    ScratchFolder folder;
    const std::string file = MakeMelody(folder);
    ASSERT_FALSE(file.empty()) << "sox failed";
    Listen(file);
    ASSERT_TRUE(song->SetUndoLevel(5));
    CTrack* track = AddTrack(2);
    ASSERT_TRUE(track->InsertEvent(0, 10, 0, 0x402490u, EVT_CHANNEL, 0, nullptr, 0));
    ASSERT_TRUE(song->SetActiveTrack(BYTE(2), 0));
    std::vector<tagEVENT> before(track->GetEvents(1), track->GetEvents(1) + track->GetNumEvents());
    const std::vector<HeardNote> existing = TrackNotes(song, 2);
    const int top = song->GetUndoStackTop();

    QImage screen;
    // Stopped while the last note still sounds, so that the screen shows its wave.
    const int result = RunListening(
        2600,
        [&](QDialog& dialog) {
            Choose(dialog, ctl::recognition::Rate, QStringLiteral("22050"));
            Press(dialog, ctl::recognition::Harmony1);
            Press(dialog, ctl::recognition::Range1);
        },
        [&](QDialog& dialog) {
            screen = dialog.grab().toImage();
            EXPECT_TRUE(platform::testing::SaveScreen(screen, "pitch-dialog"));
            auto* oscillo = platform::GetDlgItemAs<CHrkOscillo>(&dialog, ctl::recognition::Oscillo);
            auto* wave = platform::GetDlgItemAs<CHrkWave>(&dialog, ctl::recognition::Wave);
            ASSERT_NE(oscillo, nullptr);
            ASSERT_NE(wave, nullptr);
            // The trace holds the melody's points, the wave its last samples.
            int tracePoints = 0;
            for (int i = 0; i < oscillo->GetCount(); ++i)
                tracePoints += oscillo->GetPoint(i) >= 0;
            EXPECT_GT(tracePoints, 50);
            int moved = 0;
            for (int j = 0; j < wave->GetRight() - wave->GetLeft(); ++j)
                moved += wave->GetSample(j) != wave->height() / 2;
            EXPECT_GT(moved, 0);
        });
    EXPECT_EQ(result, IDOK);

    // The track's own note at tick 0 stays; the rest is what was heard, and nothing of it lies
    // in the silence before the melody.
    std::vector<HeardNote> notes = TrackNotes(song, 2);
    ASSERT_EQ(existing.size(), 1u);
    const auto own = std::find_if(notes.begin(), notes.end(), [&](const HeardNote& n) {
        return n.note == existing[0].note && n.onsetMs == existing[0].onsetMs;
    });
    ASSERT_NE(own, notes.end());
    notes.erase(own);
    std::cout << "[melody] tonegrab " << Describe(notes, kListenAheadMs) << "| aubionotes "
              << Describe(Aubionotes(file)) << "(file times)\n";
    std::vector<int> sequence;
    for (const HeardNote& n : notes)
        sequence.push_back(n.note);
    EXPECT_EQ(sequence, std::vector<int>(std::begin(kMidiNotes), std::end(kMidiNotes)));
    // Each note begins within a glide's length of where it is sung.
    for (size_t i = 0; i < notes.size() && i < std::size(kMidiNotes); ++i) {
        const double sung =
            double(kSilenceMs - kListenAheadMs) + 1000 * double(i) * (kNoteSeconds + kGlideSeconds);
        EXPECT_NEAR(double(notes[i].onsetMs), sung, 1000 * kGlideSeconds) << i;
    }
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);

    EXPECT_GE(song->Undo(nullptr), 0);
    track = song->GetTrack(2);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumEvents(), long(before.size()));
    EXPECT_EQ(std::memcmp(track->GetEvents(1), before.data(), before.size() * sizeof(tagEVENT)), 0);
}
