// Copy and paste through the clipboard song: paste modes, repeats and map flags, timebases,
// track spacing and the clipboard's own contents.

#include "ClipboardFixture.h"

namespace {

using Clipboard = ClipboardTest;

// One row of the paste table: the flags and repeat count handed to Paste, and the notes and tempo
// map the destination should then hold.
struct PasteCase {
    const char* name;
    DWORD flags;
    int times;
    std::vector<NoteAt> notes;
    std::vector<TempoAt> tempos;
};

} // namespace

// Runs each paste mode, once and twice, into a freshly built destination and then undoes it.
// Pasted notes keep their distance from the clip's From at 480: the note at 480 lands on 960 and
// the one at 700 on 960 + 220 = 1180. A second copy starts 480 ticks later, at 1440.
TEST_F(Clipboard, PasteModesRepeatsAndMaps) {
    // The source: two selected notes in measure 1 (480..959) and a tempo change inside it.
    Note(*song, 1, 480, 100, 60, true);
    Note(*song, 1, 700, 10, 62, true);
    Note(*song, 1, 1000, 10, 64);
    ASSERT_TRUE(song->InsertTempo(600L, 150.0f, 0));
    ASSERT_TRUE(song->SetFromThru(480, 959, 0));
    ASSERT_TRUE(song->Copy(EVENTS | TEMPOS));
    EXPECT_EQ(Tempos(Clip()), (std::vector<TempoAt>{{0, 100}, {600, 150}}))
        << "from the entry in force at From";

    // Mixing leaves the destination's own notes where they are, so tick 960 ends up with keys 41
    // and 60 together.
    const std::vector<NoteAt> mixed{{0, 10, 40},    {960, 10, 41},  {960, 100, 60},
                                    {1180, 10, 62}, {1200, 10, 42}, {2000, 10, 43}};
    const std::vector<NoteAt> mixedTwice{{0, 10, 40},    {960, 10, 41},  {960, 100, 60},
                                         {1180, 10, 62}, {1200, 10, 42}, {1440, 100, 60},
                                         {1660, 10, 62}, {2000, 10, 43}};
    // Replacing clears the stretch the copies cover. One copy spans 960 to 1439 and drops the
    // notes at 960 and 1200; two copies reach 1919, so the note at 2000 stays either way.
    const std::vector<NoteAt> replaced{{0, 10, 40}, {960, 100, 60}, {1180, 10, 62}, {2000, 10, 43}};
    const std::vector<NoteAt> replacedTwice{{0, 10, 40},     {960, 100, 60}, {1180, 10, 62},
                                            {1440, 100, 60}, {1660, 10, 62}, {2000, 10, 43}};
    // Inserting pushes what stands at 960 or later back by 480 for each copy: the note at 1200
    // moves to 1680 for one copy and to 2160 for two.
    const std::vector<NoteAt> inserted{{0, 10, 40},    {960, 100, 60}, {1180, 10, 62},
                                       {1440, 10, 41}, {1680, 10, 42}, {2480, 10, 43}};
    const std::vector<NoteAt> insertedTwice{{0, 10, 40},     {960, 100, 60}, {1180, 10, 62},
                                            {1440, 100, 60}, {1660, 10, 62}, {1920, 10, 41},
                                            {2160, 10, 42},  {2960, 10, 43}};
    // Without TEMPOS the map stays put even when INSERT moves the notes. With it, the change at
    // 600 lands on 960 + 120 = 1080, and the clip's opening tempo of 100 takes the place of the 90
    // at tick 0 instead of adding an entry at 960. A second copy does get its own entry at 1440,
    // where 150 is in force by then.
    const std::vector<TempoAt> untouched{{0, 90}, {1000, 80}};

    const std::vector<PasteCase> cases = {
        {"mix", EVENTS, 1, mixed, untouched},
        {"mix twice", EVENTS, 2, mixedTwice, untouched},
        {"replace", EVENTS | REPLACE, 1, replaced, untouched},
        {"replace twice", EVENTS | REPLACE, 2, replacedTwice, untouched},
        {"insert", EVENTS | INSERT, 1, inserted, untouched},
        {"insert twice", EVENTS | INSERT, 2, insertedTwice, untouched},
        {"mix with tempos", EVENTS | TEMPOS, 1, mixed, {{0, 100}, {1000, 80}, {1080, 150}}},
        {"mix twice with tempos",
         EVENTS | TEMPOS,
         2,
         mixedTwice,
         {{0, 100}, {1000, 80}, {1080, 150}, {1440, 100}, {1560, 150}}},
        {"replace with tempos", EVENTS | TEMPOS | REPLACE, 1, replaced, {{0, 100}, {1080, 150}}},
        {"replace twice with tempos",
         EVENTS | TEMPOS | REPLACE,
         2,
         replacedTwice,
         {{0, 100}, {1080, 150}, {1440, 100}, {1560, 150}}},
        {"insert with tempos",
         EVENTS | TEMPOS | INSERT,
         1,
         inserted,
         {{0, 100}, {1080, 150}, {1480, 80}}},
        {"insert twice with tempos",
         EVENTS | TEMPOS | INSERT,
         2,
         insertedTwice,
         {{0, 100}, {1080, 150}, {1440, 100}, {1560, 150}, {1960, 80}}},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new song for each case keeps notes and undo steps of one case out of the next.
        // Reassigning the member lets TearDown delete the last one.
        GetEngine()->DeleteMusic(dest->GetNumber());
        dest = GetEngine()->CreateMusic(-1);
        ASSERT_NE(dest, nullptr);
        // One note before the paste point, one on it, one inside the first copy's span and one
        // past both copies.
        for (auto [tick, key] : {std::pair{0L, 40}, {960L, 41}, {1200L, 42}, {2000L, 43}})
            Note(*dest, 1, tick, 10, key);
        ASSERT_TRUE(dest->SetTempo(0, 90.0f));
        ASSERT_TRUE(dest->InsertTempo(1000L, 80.0f, 0));
        // The snapshot below holds msec values, so event times have to agree with the new tempos
        // before it is taken.
        ASSERT_TRUE(dest->UpdateTempoMSec(0));

        ASSERT_TRUE(dest->SetUndoLevel(5));
        const std::vector<long> before = Snapshot(*dest);
        ASSERT_TRUE(dest->Paste(1, 960, c.times, 480, c.flags, 1));
        EXPECT_EQ(Notes(*dest, 1), c.notes);
        EXPECT_EQ(Tempos(*dest), c.tempos);
        CTrack* t = dest->GetTrack(short(1));
        EXPECT_EQ(t->GetNumSelectEvents(), 2 * c.times) << "the pasted events are selected";
        for (long i = 0; i < t->GetNumEvents(); ++i) {
            const tagEVENT* e = t->GetEvent(DWORD(i), 1);
            EXPECT_EQ(V(e->msec), dest->TickToMSec(e->tick)) << "times follow the tempo map";
        }
        EXPECT_EQ(dest->GetUndoStackTop(), 1) << "one undo step";
        EXPECT_EQ(dest->Undo(nullptr), 0);
        EXPECT_EQ(Snapshot(*dest), before) << "undo puts the song back";
    }
    // The clipboard keeps the source's own ticks and Paste works out the shift, which lets a
    // single copy serve the whole table.
    EXPECT_EQ(Notes(Clip(), 1), (std::vector<NoteAt>{{480, 100, 60}, {700, 10, 62}}))
        << "pasting leaves the clipboard as it was";
}

// A measure is 1920 ticks in the source and 480 in the destination, so ticks divide by 4: the
// note's offset of 1 into the measure becomes 0 and its length of 481 becomes 120.
TEST_F(Clipboard, PasteAcrossTimebasesLandsOnTheSameMusicalPositions) {
    // 480 ticks a beat: a note a little after measure 1, pasted into a song of 120.
    ASSERT_TRUE(song->SetTimebase(480, 1));
    Note(*song, 0, 1921, 481, 60, true);
    ASSERT_TRUE(song->SetFromThru(1920, 3839, 0));
    ASSERT_TRUE(song->Copy(EVENTS));

    // With 0 for the distance between copies, the pasted stretch is as long as the copied range:
    // 1920 source ticks are 480 here, so it ends at 480 + 480 = 960, where measure 2 starts.
    ASSERT_TRUE(dest->Paste(0, 480, 1, 0, EVENTS, 0));
    EXPECT_EQ(Notes(*dest, 0), (std::vector<NoteAt>{{480, 120, 60}}));
    EXPECT_EQ(dest->GetClipStartMeasure(), 1u);
    EXPECT_EQ(dest->GetClipEndMeasure(), 2u);
    EXPECT_EQ(dest->GetClipEndTick(), 960);

    // Back into a song of 480: nothing was rounded away by the paste above.
    CMusic* again = GetEngine()->CreateMusic(-1);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->SetTimebase(480, 1));
    ASSERT_TRUE(again->Paste(0, 3840, 1, 0, EVENTS, 0));
    EXPECT_EQ(Notes(*again, 0), (std::vector<NoteAt>{{3841, 481, 60}}));
    GetEngine()->DeleteMusic(again->GetNumber());

    // And the other way: from 120 into 480.
    ASSERT_TRUE(dest->SetFromThru(480, 959, 0));
    // Copy takes selected notes, and the one in dest is selected because the paste left it so.
    ASSERT_TRUE(dest->Copy(EVENTS));
    ASSERT_TRUE(song->Paste(2, 0, 1, 0, EVENTS, 0));
    EXPECT_EQ(Notes(*song, 2), (std::vector<NoteAt>{{0, 480, 60}}));
}

// Track numbers shift as a group: clip tracks 1 and 3 pasted at 4 become 4 and 6, with the gap
// kept. Track 6 is new in dest and takes its name from the source track.
TEST_F(Clipboard, TracksKeepTheirSpacingAndNewOnesTakeTheSetUp) {
    Note(*song, 1, 0, 10, 60, true);
    Note(*song, 3, 0, 10, 62, true);
    ASSERT_TRUE(song->GetTrack(short(3))->SetName("Strings"));
    ASSERT_TRUE(song->SetFromThru(0, 479, 0));
    ASSERT_TRUE(song->Copy(EVENTS));

    ASSERT_TRUE(dest->Paste(4, 0, 1, 0, EVENTS, 0));
    EXPECT_EQ(Notes(*dest, 4), (std::vector<NoteAt>{{0, 10, 60}}));
    EXPECT_EQ(Notes(*dest, 6), (std::vector<NoteAt>{{0, 10, 62}}));
    EXPECT_STREQ(dest->GetTrack(short(6))->GetName(nullptr), "Strings");

    // Track 1 goes to 254, while track 3 would go to 256 and is left out, yet the paste succeeds.
    // The count of 3 stands for tracks 4, 6 and 254, so 256 has not wrapped round to track 0.
    ASSERT_TRUE(dest->Paste(254, 0, 1, 0, EVENTS, 0));
    EXPECT_NE(dest->GetTrack(short(254)), nullptr);
    EXPECT_EQ(dest->GetTrack(short(255)), nullptr) << "256 is past the last track";
    EXPECT_EQ(dest->GetNumTracks(), 3);
}

// The selected note at 100 lies outside From and Thru and is copied all the same: the selection
// picks the events, and the range is stored with the clip.
TEST_F(Clipboard, CopyTakesTheRangeAndSelectedTracksOnly) {
    Note(*song, 0, 100, 10, 60, true);
    Note(*song, 2, 100, 10, 62); // not selected: not copied
    ASSERT_TRUE(song->SetFromThru(960, 1919, 0));
    ASSERT_TRUE(song->Copy(EVENTS | TEMPOS | CMusic::CLIP_METERS));
    EXPECT_EQ(Clip().GetFlags(), EVENTS | TEMPOS | CMusic::CLIP_METERS);
    EXPECT_EQ(Tempos(Clip()), (std::vector<TempoAt>{{0, 100}}))
        << "the one tempo, starting before From";
    EXPECT_EQ(Clip().GetNumMeters(), 1u);
    EXPECT_EQ(Clip().GetFrom(), 960);
    EXPECT_EQ(Clip().GetThru(), 1919);
    EXPECT_EQ(Clip().GetNumTracks(), 1);
    EXPECT_EQ(Notes(Clip(), 0), (std::vector<NoteAt>{{100, 10, 60}}));

    // SetFromThru accepts the reversed range; it is Copy that refuses it, and it does so without
    // disturbing the earlier clip.
    ASSERT_TRUE(song->SetFromThru(500, 100, 0));
    EXPECT_FALSE(song->Copy(EVENTS)) << "Thru before From";
    EXPECT_EQ(Clip().GetNumTracks(), 1) << "the clipboard is left as it was";
    EXPECT_EQ(Clip().GetFrom(), 960);
}

TEST_F(Clipboard, SelectionOverEveryTrack) {
    Note(*song, 0, 0, 10, 60);
    Note(*song, 1, 0, 10, 61, true);
    Note(*song, 1, 10, 10, 62);
    EXPECT_TRUE(song->IsSelected());
    EXPECT_TRUE(song->IsEventSelected());
    EXPECT_FALSE(song->IsAllSelected());
    ASSERT_TRUE(song->SelectAll());
    EXPECT_TRUE(song->IsAllSelected());
    ASSERT_TRUE(song->SetFromThru(0, 100, 0));
    ASSERT_TRUE(song->DeselectAll(0));
    EXPECT_FALSE(song->IsEventSelected());
    EXPECT_EQ(song->GetThru(), 0);
    ASSERT_TRUE(song->GetTrack(short(1))->Select(0L));
    // Flips the mark on every event: the note in track 0 becomes selected, and in track 1 the mark
    // passes from the note at 0 to the one at 10. Thru then holds that note's start, 10, not its
    // end at 20.
    ASSERT_TRUE(song->ReverseAll(0));
    EXPECT_EQ(song->GetTrack(short(0))->GetNumSelectEvents(), 1);
    EXPECT_EQ(song->GetTrack(short(1))->GetNumSelectEvents(), 1);
    EXPECT_EQ(song->GetThru(), 10) << "the range follows the selection";
}

// Track 256 in the spacing test is skipped because no such track can exist. Here 255 is a valid
// number that cannot be created, so the paste as a whole fails.
TEST_F(Clipboard, PasteThatFailsPartWayIsTakenBack) {
    // Tracks 254 and 255 on the clipboard, with a tempo; the destination has every track but
    // 255 and so cannot take another.
    Note(*song, 254, 0, 10, 60, true);
    Note(*song, 255, 0, 10, 61, true);
    ASSERT_TRUE(song->SetFromThru(0, 479, 0));
    ASSERT_TRUE(song->Copy(EVENTS | TEMPOS));
    for (int n = 0; n < 255; ++n)
        ASSERT_NE(Track(*dest, BYTE(n)), nullptr);
    // Lies inside the pasted range, so REPLACE has something to remove in track 254 and the
    // snapshot shows whether it came back.
    Note(*dest, 254, 100, 10, 50);
    ASSERT_TRUE(dest->SetTempo(0, 90.0f));
    ASSERT_TRUE(dest->UpdateTempoMSec(0));
    ASSERT_TRUE(dest->SetUndoLevel(5));
    const std::vector<long> before = Snapshot(*dest);

    EXPECT_FALSE(dest->Paste(254, 0, 1, 0, EVENTS | TEMPOS | REPLACE, 1));
    EXPECT_EQ(Snapshot(*dest), before) << "the tempo and track 254 are put back";
    EXPECT_EQ(dest->GetUndoStackTop(), 0) << "nothing to undo";
}
