// Every kind of edit made while the song plays on the real timer with its track window open:
// the song stays playing, and afterwards holds exactly what the same edit makes while stopped.
// Built to run clean under ThreadSanitizer, which sees the timer's reads of the events.

#include "grid/tests/TrackWindowFixture.h"

#include "edits/BlockDrop.h"
#include "edits/ControllerStrokes.h"
#include "edits/LyricEdits.h"
#include "edits/MapEdits.h"
#include "edits/NoteEdits.h"
#include "edits/NrpnInsert.h"
#include "edits/QuantizeEdit.h"
#include "edits/RampEdit.h"
#include "edits/RandomizeEdit.h"
#include "edits/SelectionEdits.h"
#include "edits/SysExEdits.h"
#include "edits/ThinOutEdit.h"
#include "edits/ValueRemap.h"

#include "editwindow/EditPane.h"

#include "SongDigest.h"

#include "midiport32/PlayTimer.h"
#include "seqcore/CEngine.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The note tracks are numbered 1 to 3 and the lyric track follows as 4. Edits below name tracks
// and events by number, so a change here moves what they hit.
constexpr int TRACKS = 3;
constexpr long NOTES = 1500;
constexpr long SPACING = 40; // ticks between notes: minutes of play
constexpr int LYRICS = TRACKS + 1;
constexpr long SYLLABLES = 300;
constexpr long SYLLABLE_SPACING = 160;
// Far beyond the roughly 60000 ticks that the note tracks fill (1500 × 40), so no event of the
// song lies past it.
constexpr long PAST_THE_END = 1L << 30;

// One edit under test. The name becomes the end of the test's name, so it has to be unique and
// made of letters and digits. The function runs twice in each test, once while playing and once
// stopped, so it must give the same result from the same song and keep nothing between its runs.
struct EditKind {
    const char* name;
    std::function<void(CMusic*)> apply;
};

// A generator whose every run gives the same numbers.
RandomSource Seeded() {
    // The state lives in the returned closure, so each call of Seeded starts the sequence again.
    // Randomize calls it inside its edit for that reason: a generator shared by both runs would go
    // on with other numbers the second time. The seed must not be zero, since shifts and
    // exclusive-ors never leave zero.
    return [state = std::uint32_t(2463534242u)]() mutable {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
}

const EditKind kEdits[] = {
    {"ShiftTime",
     [](CMusic* song) {
         ShiftTimeParams p;
         p.offset = 250;
         ShiftTime(song, p);
     }},
    {"ScaleTime",
     [](CMusic* song) {
         ShiftTimeParams p;
         p.mode = ShiftTimeParams::SCALE;
         p.percentage = 150;
         ShiftTime(song, p);
     }},
    {"ChangeChannel", [](CMusic* song) { ChangeChannel(song, 9); }},
    {"Velocity",
     [](CMusic* song) {
         VelocityParams p;
         p.velocityOn = p.keyOn = p.lengthOn = true;
         p.start = 20;
         p.end = 110;
         p.keyAmount = 3;
         p.lengthPercent = 130;
         ApplyVelocity(song, p);
     }},
    {"Remap",
     [](CMusic* song) {
         RemapSettings s;
         s.scope = RemapSettings::ALL;
         // A page that was never opened takes no part, so without this flag the velocity pair
         // would be passed over.
         s.notePage = true;
         s.velocity = RemapPair::Make(0, 127, 30, 90);
         ApplyRemap(song, s);
     }},
    {"Randomize",
     [](CMusic* song) {
         Randomize(song, RandomizeParams{true, 20, true, 15, true, 10}, Seeded());
     }},
    {"ThinOut",
     [](CMusic* song) {
         ThinOutParams p;
         p.controller = 7;
         p.count = 3;
         ThinOut(song, p);
     }},
    {"ControllerRamp",
     [](CMusic* song) {
         ControllerRampParams p;
         p.track = 2;
         p.controller = 10;
         p.start = 0;
         p.end = 127;
         p.step = 1;
         p.from = 100;
         p.thru = 20000;
         ControllerRamp(song, p);
     }},
    {"TempoRamp",
     [](CMusic* song) {
         TempoRampParams p;
         p.start = 100;
         p.end = 180;
         p.step = 2;
         p.from = 0;
         p.thru = 30000;
         TempoRamp(song, p);
     }},
    {"Quantize",
     [](CMusic* song) {
         QuantizeRule rule;
         rule.grid = 120;
         rule.halfWindow = 60;
         rule.lengths = true;
         // The quantizing hands back its undo records instead of pushing them, so the edit pushes
         // them itself. The test expects one new undo step from every kind.
         song->Backup(QuantizeSelection(song, rule, 47, false));
     }},
    {"MoveNotes", [](CMusic* song) { ShiftSelectedNotes(song, song->GetTrack(1), false, 90, 2); }},
    {"CopyNotes", [](CMusic* song) { ShiftSelectedNotes(song, song->GetTrack(2), true, 30, -5); }},
    // The note editors' gestures.
    {"InsertNotes",
     [](CMusic* song) {
         const DWORD note = NoteMessage(2, 60, 90);
         InsertNotes(song, 2, {{1000, 100, note, 0}, {1100, 100, note, 0}, {1200, 100, note, 0}}, 3,
                     6);
     }},
    {"ChangeNote",
     [](CMusic* song) {
         NoteChange change;
         change.message = NoteMessage(1, 72, 33);
         change.length = 77;
         change.tick = 33333;
         ChangeNote(song, 1, 500, change, 4);
     }},
    {"NoteVelocity",
     [](CMusic* song) {
         NoteChange change;
         change.velocity = 5;
         ChangeNote(song, 2, 801, change, 4);
     }},
    {"MoveNoteToTrack",
     [](CMusic* song) { MoveNoteToTrack(song, 1, 600, 3, 5000, NoteMessage(1, 70, 64), 4); }},
    {"DeleteNote", [](CMusic* song) { DeleteNote(song, 2, 700, 5); }},
    {"DeleteSelectedNotes", [](CMusic* song) { DeleteSelectedNotes(song, 3, 8); }},
    {"DragNote",
     [](CMusic* song) {
         const auto lifted = LiftNote(song, 1, 101);
         // A failed assertion here leaves only this lambda. The lift and the drop together have to
         // count as a single undo step.
         ASSERT_TRUE(lifted);
         DropLiftedNote(song, 1, *lifted, 4321, NoteMessage(1, 50, 100), 4);
     }},
    // The controller graph's strokes.
    {"DrawControllerStroke",
     [](CMusic* song) {
         std::vector<StrokePoint> points;
         // Gives 81 points, with values from 2000 / 50 = 40 up to 6000 / 50 = 120, so the
         // remainder never wraps.
         for (long tick = 2000; tick <= 6000; tick += 50)
             points.push_back({tick, int(tick / 50 % 128)});
         DrawStroke(song, GraphKind{1, CK_CONTROL, 0, 7}, 2000, 6000, PAST_THE_END, points, 6);
     }},
    {"DrawTempoStroke",
     [](CMusic* song) {
         std::vector<StrokePoint> points;
         // Gives 33 points with tempos from 104 at tick 1000 to 136 at tick 9000.
         for (long tick = 1000; tick <= 9000; tick += 250)
             points.push_back({tick, 100 + int(tick / 250)});
         DrawStroke(song, GraphKind{1, CK_TEMPO, 0, 0}, 1000, 9000, PAST_THE_END, points, 6);
     }},
    {"EraseStroke",
     [](CMusic* song) {
         EraseStroke(song, GraphKind{2, CK_CONTROL, 0, 7}, 0, 30000, PAST_THE_END, 8);
     }},
    {"PaintVelocities",
     [](CMusic* song) {
         std::vector<BYTE> velocities(40000, 255);
         // The table is indexed by tick. Every third tick gets a velocity of 1 to 127 and the rest
         // keep 255, which is no MIDI velocity. Notes of track 1 lie at i × 40 + 3, so every third
         // of them meets a set entry: the note at tick 3 finds 4, the one at 123 finds 124, and
         // those at 43 and 83 find 255.
         for (std::size_t tick = 0; tick < velocities.size(); tick += 3)
             velocities[tick] = BYTE(tick % 127 + 1);
         PaintVelocities(song, 1, 0, PAST_THE_END, velocities, 7);
     }},
    // The lyric strip.
    {"DragSyllable",
     [](CMusic* song) { DragSyllable(song, LYRICS, 10, SyllableDrag::LEFT_EDGE, 15); }},
    {"DragSyllables",
     [](CMusic* song) { DragSyllable(song, LYRICS, 20, SyllableDrag::WITH_FOLLOWING, 30); }},
    {"DeleteSyllable", [](CMusic* song) { DeleteSyllable(song, LYRICS, 30); }},
    {"FitSyllable", [](CMusic* song) { FitSyllable(song, LYRICS, 40, 6405, 77); }},
    {"AutoTimeLyrics", [](CMusic* song) { AutoTimeLyrics(song, LYRICS, 1, 0); }},
    {"TypeLyricText",
     [](CMusic* song) {
         short lyrics = LYRICS;
         LyricTextEdit edit;
         edit.syllable = 50;
         edit.spread = true;
         edit.text = "one two three";
         EditLyricText(song, lyrics, edit);
     }},
    {"InsertLyricMarks",
     [](CMusic* song) {
         short lyrics = LYRICS;
         InsertLyricMarks(song, lyrics, 5000, {EVT_LINE_BREAK, EVT_PREPARE_LINE, EVT_DISPLAY});
     }},
    // The system-exclusive bank.
    {"ApplySysExEntry",
     [](CMusic* song) {
         SysExEntryFields fields;
         fields.name = "reset";
         fields.bytes = std::vector<BYTE>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
         fields.port = 1;
         ApplySysExEntry(song, 2, fields, 40);
     }},
    {"ReplaceSysExEntry",
     [](CMusic* song) {
         ReplaceSysExEntry(song, 0, {0xF0, 0x43, 0x10, 0x4C, 0xF7}, 51);
     }},
    {"DeleteSysExEntries",
     [](CMusic* song) {
         // Both entries that SetUp put into the bank go, which leaves it empty.
         DeleteSysExEntries(song, {0, 1}, 50);
     }},
    // The map lists and the NRPN dialog.
    {"MapLists",
     [](CMusic* song) {
         // The session spans both additions, so that the tempo and the meter end up in one undo
         // step at the commit.
         MapListSession session(song, MapListSession::TEMPO | MapListSession::METER, 60);
         TempoEntryChoices tempo;
         tempo.measure = 3;
         tempo.tempo = 150;
         AddTempo(song, tempo);
         MeterKeyChoices meter;
         meter.meterMeasure = 5;
         meter.numerator = 3;
         AddMeter(song, meter);
         session.Commit();
     }},
    {"InsertNrpn",
     [](CMusic* song) {
         // The insertion adds its records to a chain owned by the caller, which starts empty and
         // is pushed as one step afterwards.
         CMusicBackupData* chain = nullptr;
         InsertNrpn(song, 2, 4800, NrpnInsert{1, 2, 64, 5, true}, &chain);
         song->Backup(chain);
     }},
    {"DropBlock",
     [](CMusic* song) {
         BlockDropParams drop;
         drop.rowDelta = 4; // onto tracks of their own
         drop.measureDelta = 1;
         drop.firstMeasure = drop.lastMeasure = drop.anchorMeasure = 0;
         drop.mode = BlockDropParams::REPLACE;
         DropBlock(song, drop);
     }},
};

// Runs one edit kind on a song of three dense note tracks, a lyric track and two system-exclusive
// entries. The edits, the redraws and the checks run on the test's own thread while the timer
// thread plays.
class PlayWhileEditingTest : public TrackWindowFixture,
                             public ::testing::WithParamInterface<EditKind> {
protected:
    void SetUp() override {
        midiport32::SetPlayTimerClock(nullptr); // the real timer thread
        TrackWindowFixture::SetUp();
        UseBothOutputs();
        for (int t = 1; t <= TRACKS; ++t)
            ASSERT_NO_FATAL_FAILURE(FillTrack(t));
        // A fatal failure inside a helper returns only from that helper, so the wrapper is needed
        // to stop the setup here as well.
        ASSERT_NO_FATAL_FAILURE(FillLyrics());
        for (WORD entry : {0, 1}) {
            // The entry's number is part of its data, so the two entries differ and a mix-up
            // between them changes the song's content.
            const BYTE bytes[] = {0xF0, 0x41, 0x10, 0x42, 0x12, BYTE(entry), 0xF7};
            ASSERT_TRUE(song->InsertSysEx(entry, 0));
            ASSERT_TRUE(song->SetSysExData(entry, bytes, sizeof bytes));
        }
        // The events went straight into the tracks, so the song's length is brought up to date
        // before the total is read below. Everything is then selected, as many of the edits work
        // on the selection.
        ASSERT_TRUE(song->UpdateMaxLength(1, 0));
        song->SelectAll();
        Refresh();
        ASSERT_GT(song->TickToMSec(song->GetTotalTS()), 30000) << "the song plays for long";
    }
    void TearDown() override {
        // A failed assertion can leave a test with the song still playing. The timer has to stop
        // before the base fixture takes down what it reads.
        song->Stop(0, 1);
        TrackWindowFixture::TearDown();
    }

    // Notes every few ticks, selected, with a volume controller after every other one.
    void FillTrack(int number) {
        ASSERT_TRUE(song->InsertTrack(number, 0, 0));
        CTrack* track = song->GetTrack(number);
        for (long i = 0; i < NOTES; ++i) {
            // Packs status, key and velocity from the low byte up: note-on with the track number
            // as channel nibble, a key of 40 to 79, velocity 80. The first note of track 1 has key
            // 41 and gives 0x502991.
            const DWORD note = 0x500090u | DWORD(number) | DWORD(40 + (i * 7 + number) % 40) << 8;
            // The offset of 3, 6 or 9 ticks keeps notes of different tracks off the same tick.
            // Lengths run from 20 to 69, so the longer notes reach past the next one, 40 ticks on.
            ASSERT_TRUE(track->InsertEvent(i * SPACING + number * 3, 20 + i % 50, 0, note,
                                           EVT_CHANNEL, EVENT_SELECTED, nullptr, 0));
            if (i % 2 == 0) {
                // Controller 7 on channel nibble 0 in every track, whatever channel the notes use.
                // At 11 ticks it falls after its note and before the next, so events go in by
                // rising tick: 3, 11, 43 on track 1. The thinning and the controller strokes work
                // on this controller.
                ASSERT_TRUE(track->InsertEvent(i * SPACING + 11, 0, 0,
                                               0x0007B0u | DWORD(i % 128) << 16, EVT_CHANNEL,
                                               EVENT_SELECTED, nullptr, 0));
            }
        }
        track->ReconstructTrack();
        track->ComputeMSec();
    }

    // A lyric track of syllables, the song's.
    void FillLyrics() {
        ASSERT_TRUE(song->InsertTrack(LYRICS, 0, 0));
        CTrack* track = song->GetTrack(LYRICS);
        for (long i = 0; i < SYLLABLES; ++i) {
            std::string text = "la" + std::to_string(i);
            // Syllable 40 starts at 40 × 160 + 5 = 6405, the very tick that the FitSyllable edit
            // passes, so the spacing and that edit belong together.
            ASSERT_TRUE(track->InsertLyric(i * SYLLABLE_SPACING + 5, 100, text.data(), nullptr, 0));
        }
        song->SetLyricTrack(LYRICS);
    }

    // The edit as a command makes it: From/Thru as the user left them, the views told after.
    void Apply(const EditKind& kind) {
        // Set anew for each run, so that the playing and the stopped edit start from the same
        // range even if the first run moved it.
        ASSERT_TRUE(song->SetFromThru(480, 24000, 0));
        kind.apply(song);
        document->UpdateAllViews(nullptr, -1);
    }

    // Lets the song play on for span with the window's refresh going, as the idle refresh runs.
    void PlayOn(std::chrono::milliseconds span) {
        // The steady clock keeps the span right when the system time is changed. Each round ends
        // with a sleep, so the span can be overrun by one round.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            song->CallPositionChangeProcedures();
            QApplication::processEvents();
            grid->RedrawNow();
            std::this_thread::sleep_for(20ms);
        }
    }

    // The song's fingerprint with its map times and meta track worked out, as playing does.
    std::uint64_t Digest() {
        // Both derived parts are renewed before hashing. Otherwise a song that has played and one
        // that has not could differ in them alone.
        song->UpdateTempoMSec(0);
        song->GenerateMetaTrack();
        return songdigest::OfSong(*song);
    }
};

// Compares two runs of one edit on the same song by digest. The undo between them is tested too:
// if it left anything behind, the second result would differ from the first.
TEST_P(PlayWhileEditingTest, GivesWhatTheSameEditGivesStopped) {
    const std::uint64_t original = Digest();
    const int top = song->GetUndoStackTop();
    ASSERT_TRUE(song->Play(1));
    PlayOn(400ms);
    const long before = song->GetPosition();
    Apply(GetParam());
    PlayOn(800ms);
    EXPECT_TRUE(song->IsPlay());
    EXPECT_GT(song->GetPosition(), before) << "the song played on after the edit";
    // The song has played for at least 400 + 800 ms by now, so the limit leaves some room for a
    // slow start.
    EXPECT_GT(engine.GetCurrentPlayTime(), 1000);
    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
    EXPECT_EQ(song->GetUndoStackTop(), top + 1) << "one undo step";
    const std::uint64_t playing = Digest();
    // Guards against an edit that does nothing, which would make the comparison at the end pass
    // without proving anything.
    EXPECT_NE(playing, original) << "the edit changed the song";

    // The same edit on the song as it was, stopped.
    ASSERT_GE(song->Undo(nullptr), 0);
    Apply(GetParam());
    EXPECT_EQ(Digest(), playing);
}

INSTANTIATE_TEST_SUITE_P(EveryEdit, PlayWhileEditingTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
