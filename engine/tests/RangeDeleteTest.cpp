// Deleting the selection and the map entries of a range: whole-measure rounding, closing the
// gap in every track and every map, and the first map entries that always stay.

#include "ClipboardFixture.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

namespace {

using RangeDelete = ClipboardTest;

// One row of the table: the flags for the delete, then the notes, tempos and meter ticks expected
// after it. The starting song is the same for each row and is built in the loop.
struct DeleteCase {
    const char* name;
    DWORD flags;
    std::vector<NoteAt> first;  // track 1, which holds the selection
    std::vector<NoteAt> second; // track 2, nothing selected
    std::vector<TempoAt> tempos;
    std::vector<long> meters;
};

} // namespace

TEST_F(RangeDelete, RoundingClosingAndMaps) {
    // The range is 500 to 1400. Closing it moves later items back by 900, so 1420 becomes 520.
    // With whole measures it acts as 480 to 1440 and the shift is 960, so 1440 becomes 480, while
    // the unselected note at 1420 lies inside the range and stays where it is. Closing also drops
    // the tempo at 1000 without the TEMPOS flag.
    const std::vector<DeleteCase> cases = {
        {"selected events only",
         EVENTS,
         {{1420, 10, 62}, {1440, 10, 63}, {2000, 10, 64}},
         {{600, 10, 70}, {1500, 10, 71}},
         {{0, 100}, {1000, 120}, {2000, 90}},
         {0, 1920}},
        {"close the gap",
         EVENTS | CLOSE,
         {{520, 10, 62}, {540, 10, 63}, {1100, 10, 64}},
         {{600, 10, 70}, {600, 10, 71}},
         {{0, 100}, {1100, 90}},
         {0, 1020}},
        {"whole measures, gap closed",
         EVENTS | WHOLE | CLOSE,
         {{480, 10, 63}, {1040, 10, 64}, {1420, 10, 62}},
         {{540, 10, 71}, {600, 10, 70}},
         {{0, 100}, {1040, 90}},
         {0, 960}},
        {"tempos of whole measures, nothing moves",
         TEMPOS | WHOLE,
         {{500, 10, 60}, {1000, 10, 61}, {1420, 10, 62}, {1440, 10, 63}, {2000, 10, 64}},
         {{600, 10, 70}, {1500, 10, 71}},
         {{0, 100}, {2000, 90}},
         {0, 1920}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new song for each row keeps notes, map entries and undo steps of the previous row out
        // of the next.
        GetEngine()->DeleteMusic(dest->GetNumber());
        dest = GetEngine()->CreateMusic(-1);
        ASSERT_NE(dest, nullptr);
        // The final true marks a note as selected. Just 500 and 1000 on track 1 are, so track 2
        // can only change by moving.
        Note(*dest, 1, 500, 10, 60, true);
        Note(*dest, 1, 1000, 10, 61, true);
        Note(*dest, 1, 1420, 10, 62);
        Note(*dest, 1, 1440, 10, 63);
        Note(*dest, 1, 2000, 10, 64);
        Note(*dest, 2, 600, 10, 70);
        Note(*dest, 2, 1500, 10, 71);
        ASSERT_TRUE(dest->InsertTempo(1000L, 120.0f, 0));
        ASSERT_TRUE(dest->InsertTempo(2000L, 90.0f, 0));
        ASSERT_TRUE(dest->InsertMeter(1920L, 4, 3, 24, 8, 0));
        // Measures and millisecond times derive from the maps and are brought up to date after the
        // inserts, before the range and the snapshot are taken.
        ASSERT_TRUE(dest->UpdateMeasure());
        ASSERT_TRUE(dest->UpdateTempoMSec(0));
        ASSERT_TRUE(dest->SetFromThru(500, 1400, 0));

        ASSERT_TRUE(dest->SetUndoLevel(5));
        // Taken right before the delete, this is the state that a single undo has to restore.
        const std::vector<long> before = Snapshot(*dest);
        ASSERT_TRUE(dest->DeleteSelectEvents(c.flags, 1, CMusic::UNDO_CLEAR));
        EXPECT_EQ(Notes(*dest, 1), c.first);
        EXPECT_EQ(Notes(*dest, 2), c.second);
        EXPECT_EQ(Tempos(*dest), c.tempos);
        std::vector<long> meters;
        for (DWORD i = 0; i < dest->GetNumMeters(); ++i)
            meters.push_back(dest->GetMeter(i)->tick);
        EXPECT_EQ(meters, c.meters);
        // Event times have to be recomputed even where no tick moves: once the tempo of 120 at
        // 1000 is gone, 100 runs on to 2000 and the note at 1420 sounds later.
        for (BYTE number : {1, 2}) {
            CTrack* t = dest->GetTrack(short(number));
            for (long i = 0; i < t->GetNumEvents(); ++i) {
                const tagEVENT* e = t->GetEvent(DWORD(i), 1);
                EXPECT_EQ(V(e->msec), dest->TickToMSec(e->tick)) << "times follow the maps";
            }
        }
        EXPECT_EQ(dest->GetUndoStackTop(), 1);
        EXPECT_EQ(dest->Undo(nullptr), 0);
        EXPECT_EQ(Snapshot(*dest), before) << "undo puts the song back";
    }
}

TEST_F(RangeDelete, FirstEntriesStayAndAShortRangeTakesItsWholeMeasure) {
    // The range covers tick 0, where the first tempo, meter and key entries lie, and still one of
    // each has to remain.
    ASSERT_TRUE(song->SetFromThru(0, 100, 0));
    ASSERT_TRUE(song->DeleteSelectEvents(CMusic::CLIP_TEMPOS | CMusic::CLIP_METERS |
                                             CMusic::CLIP_KEYS | CLOSE,
                                         0, CMusic::UNDO_CLEAR));
    EXPECT_EQ(song->GetNumTempos(), 1u);
    EXPECT_EQ(song->GetNumMeters(), 1u);
    EXPECT_EQ(song->GetNumKeys(), 1u);

    // 500..520 rounds to 480 at both ends: the measure of Thru goes.
    Note(*song, 0, 500, 10, 60, true);
    Note(*song, 0, 1000, 10, 61);
    // The range acts as the measure from 480 to 960, so the selected note at 500 goes and the one
    // at 1000 moves back by 480 to 520.
    ASSERT_TRUE(song->SetFromThru(500, 520, 0));
    ASSERT_TRUE(song->DeleteSelectEvents(EVENTS | WHOLE | CLOSE, 0, CMusic::UNDO_CLEAR));
    EXPECT_EQ(Notes(*song, 0), (std::vector<NoteAt>{{520, 10, 61}}));

    // Setting a reversed range succeeds; it is the delete that refuses it.
    ASSERT_TRUE(song->SetFromThru(10, 5, 0));
    EXPECT_FALSE(song->DeleteSelectEvents(EVENTS, 0, CMusic::UNDO_CLEAR)) << "Thru before From";
}

TEST_F(RangeDelete, CutCopiesThenDeletes) {
    Note(*song, 0, 500, 10, 60, true);
    Note(*song, 0, 900, 10, 61);
    // Both notes lie in the range but only the one at 500 is selected. Without CLOSE the other
    // keeps its tick 900, and the clipboard copy keeps 500 rather than counting from the start of
    // the range.
    ASSERT_TRUE(song->SetFromThru(480, 959, 0));
    ASSERT_TRUE(song->SetUndoLevel(5));
    ASSERT_TRUE(song->Cut(EVENTS, 1));
    ASSERT_NE(song->GetUndoStack()->GetTopData(), nullptr);
    // The step carries the number for cutting, not the one for clearing, although a cut also
    // deletes.
    EXPECT_EQ(song->GetUndoStack()->GetTopData()->GetNumber(), CMusic::UNDO_CUT);
    EXPECT_EQ(Notes(*song, 0), (std::vector<NoteAt>{{900, 10, 61}}));
    EXPECT_EQ(Notes(Clip(), 0), (std::vector<NoteAt>{{500, 10, 60}}));
}
