// Every kind of edit made while the song plays on the real timer with its track window open:
// the song stays playing, and afterwards holds exactly what the same edit makes while stopped.
// Built to run clean under ThreadSanitizer, which sees the timer's reads of the events.

#include "grid/tests/TrackWindowFixture.h"

#include "editors/NoteEditing.h"
#include "edits/BlockDrop.h"
#include "edits/QuantizeEdit.h"
#include "edits/RampEdit.h"
#include "edits/RandomizeEdit.h"
#include "edits/SelectionEdits.h"
#include "edits/ThinOutEdit.h"
#include "edits/ValueRemap.h"

#include "SongDigest.h"

#include "midiport32/PlayTimer.h"
#include "seqcore/CEngine.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int TRACKS = 3;
constexpr long NOTES = 1500;
constexpr long SPACING = 40; // ticks between notes: minutes of play

struct EditKind {
    const char* name;
    std::function<void(CMusic*)> apply;
};

// A generator whose every run gives the same numbers.
RandomSource Seeded() {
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
         song->Backup(QuantizeSelection(song, rule, 47, false));
     }},
    {"MoveNotes", [](CMusic* song) { ShiftSelectedNotes(song, song->GetTrack(1), false, 90, 2); }},
    {"CopyNotes", [](CMusic* song) { ShiftSelectedNotes(song, song->GetTrack(2), true, 30, -5); }},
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

class PlayWhileEditingTest : public TrackWindowFixture,
                             public ::testing::WithParamInterface<EditKind> {
protected:
    void SetUp() override {
        midiport32::SetPlayTimerClock(nullptr); // the real timer thread
        TrackWindowFixture::SetUp();
        UseBothOutputs();
        for (int t = 1; t <= TRACKS; ++t)
            ASSERT_NO_FATAL_FAILURE(FillTrack(t));
        ASSERT_TRUE(song->UpdateMaxLength(1, 0));
        song->SelectAll();
        Refresh();
        ASSERT_GT(song->TickToMSec(song->GetTotalTS()), 30000) << "the song plays for long";
    }
    void TearDown() override {
        song->Stop(0, 1);
        TrackWindowFixture::TearDown();
    }

    // Notes every few ticks, selected, with a volume controller after every other one.
    void FillTrack(int number) {
        ASSERT_TRUE(song->InsertTrack(number, 0, 0));
        CTrack* track = song->GetTrack(number);
        for (long i = 0; i < NOTES; ++i) {
            const DWORD note = 0x500090u | DWORD(number) | DWORD(40 + (i * 7 + number) % 40) << 8;
            ASSERT_TRUE(track->InsertEvent(i * SPACING + number * 3, 20 + i % 50, 0, note,
                                           EVT_CHANNEL, EVENT_SELECTED, nullptr, 0));
            if (i % 2 == 0) {
                ASSERT_TRUE(track->InsertEvent(i * SPACING + 11, 0, 0,
                                               0x0007B0u | DWORD(i % 128) << 16, EVT_CHANNEL,
                                               EVENT_SELECTED, nullptr, 0));
            }
        }
        track->ReconstructTrack();
        track->ComputeMSec();
    }

    // The edit as a command makes it: From/Thru as the user left them, the views told after.
    void Apply(const EditKind& kind) {
        ASSERT_TRUE(song->SetFromThru(480, 24000, 0));
        kind.apply(song);
        document->UpdateAllViews(nullptr, -1);
    }

    // Lets the song play on for span with the window's refresh going, as the idle refresh runs.
    void PlayOn(std::chrono::milliseconds span) {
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
        song->UpdateTempoMSec(0);
        song->GenerateMetaTrack();
        return songdigest::OfSong(*song);
    }
};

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
    EXPECT_GT(engine.GetCurrentPlayTime(), 1000);
    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
    EXPECT_EQ(song->GetUndoStackTop(), top + 1) << "one undo step";
    const std::uint64_t playing = Digest();
    EXPECT_NE(playing, original) << "the edit changed the song";

    // The same edit on the song as it was, stopped.
    ASSERT_GE(song->Undo(nullptr), 0);
    Apply(GetParam());
    EXPECT_EQ(Digest(), playing);
}

INSTANTIATE_TEST_SUITE_P(EveryEdit, PlayWhileEditingTest, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
