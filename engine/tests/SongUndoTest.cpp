// Undo and redo of a song: the stack's top through undo, redo and new backups, the tracks an
// undo reports, each kind of record brought back, and an undo that fails part-way.

#include "SongFixture.h"
#include "TrackTestSupport.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <cstring>
#include <string>
#include <vector>

using namespace tracktest;

namespace {

// Turns the per-track flags an undo or redo fills in into an ascending list of track numbers, so
// that a failed check prints the tracks. The array must hold MAX_TRACKS entries. With only
// touched[3] nonzero the result is {3}.
std::vector<int> Touched(const int* touched) {
    std::vector<int> tracks;
    for (int i = 0; i < MAX_TRACKS; ++i)
        if (touched[i])
            tracks.push_back(i);
    return tracks;
}

} // namespace

// Each test edits the song, packs the edit into records, links those into one chain and hands its
// head to Backup. Undo and Redo are then checked both by what they return and by the state of the
// song.
class SongUndoTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        // Backup keeps nothing at level 0, so the history needs a positive level. Five is ample,
        // as no test here stacks more than two chains.
        ASSERT_TRUE(song->SetUndoLevel(5));
    }

    // Makes a record on the heap. The tests don't delete it: each one reaches the song through
    // Backup, directly or linked into the chain that is backed up.
    CMusicBackupData* Record(DWORD label = 4) { return new CMusicBackupData(song, label); }

    // Inserts a note into `t` and backs it up as one chain; returns the note's index.
    DWORD BackedUpNote(CTrack* t, long tick) {
        DWORD index = 0;
        // The message holds its status in the low byte: 0x643C90 is note on 0x90, key 0x3C (60)
        // and velocity 0x64 (100). The 60L before it is the duration in ticks.
        EXPECT_TRUE(t->InsertEvent(tick, 60L, 0, 0x643C90, EVT_CHANNEL, 0, &index, 1));
        CMusicBackupData* r = Record();
        // An added event is packed after the insert, because the record names it by the index the
        // insert gave back.
        EXPECT_TRUE(r->PackAddEvent(t, index));
        EXPECT_GT(song->Backup(r), 0);
        return index;
    }
};

TEST_F(SongUndoTest, AnInsertedNoteGoesAndComesBackAtItsIndex) {
    CTrack* t = AddTrack(3);
    Insert(*t, Note(0, 60));
    Insert(*t, Note(480, 60));
    const DWORD index = BackedUpNote(t, 240);
    ASSERT_EQ(index, 1u);
    // Taken after the insert, so that the redone note can be compared with the inserted one byte
    // for byte.
    const std::vector<tagEVENT> edited = Events(*t);

    int touched[MAX_TRACKS] = {};
    // Undo returns the new top of the stack. One chain was stacked, so 0 means success here, and
    // failure is -1.
    EXPECT_EQ(song->Undo(touched), 0);
    EXPECT_EQ(Ticks(*t), (std::vector<std::int32_t>{0, 480}));
    EXPECT_EQ(Touched(touched), (std::vector<int>{3}));
    ExpectConsistent(*t);

    // Without the reset, the flag left by the undo would let the next check pass even if the redo
    // reported no track.
    std::memset(touched, 0, sizeof touched);
    EXPECT_EQ(song->Redo(touched), 1);
    EXPECT_EQ(Touched(touched), (std::vector<int>{3}));
    ASSERT_EQ(t->GetNumEvents(), 3);
    EXPECT_EQ(std::memcmp(t->GetEvent(1, 1), &edited[1], sizeof(tagEVENT)), 0);
    // For Redo, 0 means that no chain was taken, since a successful redo brings the top to at
    // least 1.
    EXPECT_EQ(song->Redo(nullptr), 0) << "nothing left to redo";
}

TEST_F(SongUndoTest, UndoRedoUndoTakesTheSameChainTwice) {
    CTrack* t = AddTrack(0);
    BackedUpNote(t, 0);
    BackedUpNote(t, 120);
    // Kept to compare addresses: undo and redo must move the top past this very chain object, not
    // put a new one in its place.
    CMusicBackupData* second = song->GetUndoStack()->GetTopData();
    ASSERT_EQ(song->GetUndoStackTop(), 2);
    EXPECT_EQ(song->Undo(nullptr), 1);
    EXPECT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(song->GetUndoStackTop(), 2);
    EXPECT_EQ(song->GetUndoStack()->GetTopData(), second);
    EXPECT_EQ(song->Undo(nullptr), 1);
    EXPECT_EQ(song->GetUndoStackTop(), 1);
    // Positions count from 0, so with the top at 1 the undone chain still stands at position 1,
    // just above the top. Redo finds it there.
    EXPECT_EQ(song->GetUndoStack()->GetAt(1), second);
    EXPECT_EQ(Ticks(*t), (std::vector<std::int32_t>{0}));
    // A new backup takes the undone chain's place and ends the redo.
    BackedUpNote(t, 240);
    // The stack held one live chain and one undone chain. The new backup goes into position 1,
    // which leaves nothing above the top to redo.
    EXPECT_EQ(song->GetRedoData(), nullptr);
    EXPECT_EQ(song->Redo(nullptr), 0);
    EXPECT_EQ(song->GetUndoStackTop(), 2);
    EXPECT_EQ(Ticks(*t), (std::vector<std::int32_t>{0, 240}));
    // The two live chains take the top from 2 to 1 and then to 0. Only the third call has nothing
    // to take and answers -1.
    EXPECT_EQ(song->Undo(nullptr), 1);
    EXPECT_EQ(song->Undo(nullptr), 0);
    EXPECT_EQ(song->Undo(nullptr), -1) << "nothing left to undo";
    EXPECT_EQ(t->GetNumEvents(), 0);
}

TEST_F(SongUndoTest, LevelZeroKeepsNoHistory) {
    // Replaces the level of 5 that SetUp gave the song.
    ASSERT_TRUE(song->SetUndoLevel(0));
    CTrack* t = AddTrack(0);
    DWORD index = 0;
    ASSERT_TRUE(t->InsertEvent(0L, 60L, 0, 0x643C90, EVT_CHANNEL, 0, &index, 1));
    CMusicBackupData* r = Record();
    ASSERT_TRUE(r->PackAddEvent(t, index));
    EXPECT_EQ(song->Backup(r), 0);
    // Here Undo answers 0 although there is no history, so the return value alone doesn't show
    // whether anything was undone. The event count does: the note is still there.
    EXPECT_EQ(song->Undo(nullptr), 0);
    EXPECT_EQ(t->GetNumEvents(), 1);
}

TEST_F(SongUndoTest, ADeletedSyllableComesBackWithItsOwnText) {
    CTrack* t = AddTrack(1);
    for (const char* word : {"Hap", "py", "birth", "day"}) {
        std::string text = word;
        // InsertLyric takes a writable buffer, hence the std::string copy of each word. The track
        // starts empty, so the event count times 120 puts the syllables at ticks 0, 120, 240 and
        // 360.
        ASSERT_TRUE(t->InsertLyric(long(t->GetNumEvents()) * 120, 100, text.data(), nullptr, 1));
    }
    // The lyric is copied out by its size because the delete below changes the track's own buffer.
    const std::string lyric(t->GetLyric(), t->GetLyricSize());
    CMusicBackupData* r = Record();
    // A delete is packed before it is done, while the event and its text can still be read. Packed
    // afterwards, index 1 would name "birth".
    ASSERT_TRUE(r->PackDeleteEvent(t, 1));
    ASSERT_TRUE(t->DeleteEvent(1, 1));
    song->Backup(r);
    ASSERT_EQ(Syllables(*t), (std::vector<std::string>{"Hap", "birth", "day"}));

    int touched[MAX_TRACKS] = {};
    EXPECT_EQ(song->Undo(touched), 0);
    EXPECT_EQ(Syllables(*t), (std::vector<std::string>{"Hap", "py", "birth", "day"}));
    // Compares the whole lyric buffer as well, so the syllable's text has to return to its old
    // place among the others, not merely be reachable from its event.
    EXPECT_EQ(std::string(t->GetLyric(), t->GetLyricSize()), lyric);
    EXPECT_EQ(V(t->GetEvent(1, 1)->tick), 120);
    EXPECT_EQ(Touched(touched), (std::vector<int>{1}));
    EXPECT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(Syllables(*t), (std::vector<std::string>{"Hap", "birth", "day"}));
}

TEST_F(SongUndoTest, ChangedEventsGetTheirFieldsTextsAndPlacesBack) {
    CTrack* t = AddTrack(2);
    Insert(*t, Note(0, 60));
    Insert(*t, Note(480, 60));
    // The text lives in a slot of the track, and the event's message holds the slot number. An
    // undo therefore has to bring back the slot's contents as well as the event.
    const long slot = t->AddTextBuffer("first words", 3);
    DWORD text = 0;
    ASSERT_TRUE(t->InsertEvent(240L, 0L, 0, DWORD(slot), EVT_SMF_TEXT, 0, &text, 1));
    const std::vector<tagEVENT> before = Events(*t);

    // One chain: a text rewritten, a note lengthened, a note moved past the others.
    CMusicBackupData* head = Record();
    // Packed before the text and its type are changed, so that the record holds the first text
    // with kind 3.
    ASSERT_TRUE(head->PackChangeEvent(t, text));
    ASSERT_TRUE(t->SetTextBuffer(DWORD(slot), "other words"));
    ASSERT_TRUE(t->SetTextBufferType(DWORD(slot), 1));
    CMusicBackupData* r = Record();
    ASSERT_TRUE(r->PackChangeEvent(t, 2));
    ASSERT_TRUE(t->ChangeEventDuration(2, 400));
    // The newer record becomes the head with the older ones behind it. Undo replays from the head,
    // so edits are taken back last to first. The order matters for indexes: the text was packed as
    // event 1 and the note as event 2, but after the move below they are events 0 and 1 until that
    // move is undone.
    r->Link(head, 0);
    head = r;
    // The move rewrites the event, so its old contents are copied first for the record that is
    // packed afterwards.
    tagEVENT old = *t->GetEvent(0, 1);
    DWORD moved = 0;
    ASSERT_TRUE(t->ChangeEventPosition(0, 960, &moved));
    ASSERT_EQ(moved, 2u);
    r = Record();
    // This form is packed after the edit and gets the old index, the old contents and the new
    // index. The note went from index 0 at tick 0 to index 2 at tick 960, behind the events at 240
    // and 480.
    ASSERT_TRUE(r->PackChangeEvent(t, 0, &old, moved));
    r->Link(head, 0);
    head = r;
    song->Backup(head);

    ASSERT_EQ(song->Undo(nullptr), 0);
    const std::vector<tagEVENT> after = Events(*t);
    // The sizes must agree before the loop may index both vectors.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(tagEVENT)), 0) << "event " << i;
    char restored[256] = {};
    const tagTEXTBUFFER* buffer = t->GetTextBuffer(t->GetEvent(text, 1), restored);
    EXPECT_STREQ(restored, "first words");
    EXPECT_EQ(buffer->kind, 3);
    // The second note ends at 480 + 60 = 540 again. Had its length stayed 400, the end would be
    // 880.
    EXPECT_EQ(t->GetTotalTS(), 540) << "the track's end follows the shortened note";
    ExpectConsistent(*t);

    ASSERT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(Ticks(*t), (std::vector<std::int32_t>{240, 480, 960}));
    // After the redo the text event is first, since the note that stood before it has moved to
    // 960. The index in `text` no longer names it.
    t->GetTextBuffer(t->GetEvent(0, 1), restored);
    EXPECT_STREQ(restored, "other words");
}

TEST_F(SongUndoTest, TempoAndMeterUndoKeepTheirTwinsRight) {
    ASSERT_TRUE(song->InsertTempo(480L, 150.0f, 1));
    // The denominator is passed before the numerator, so this is a 6/8 meter.
    ASSERT_TRUE(song->InsertMeter(960L, 8, 6, 24, 8, 1));
    // One chain: tempo 1 changed, meter 1 changed, tempo 1 deleted after all, a new meter.
    CMusicBackupData* head = Record();
    ASSERT_TRUE(head->PackChangeTempo(1));
    ASSERT_TRUE(song->SetTempo(1, 60.0f));
    CMusicBackupData* r = Record();
    ASSERT_TRUE(r->PackChangeMeter(1));
    ASSERT_TRUE(song->SetMeter(1, 4, 3, 24, 8));
    r->Link(head, 0);
    head = r;
    r = Record();
    // Packed after the tempo was set to 60, so this record holds 60 and the first one holds 150.
    // Undo first brings the tempo back at 60 and then sets 150, which works only because the
    // delete is replayed before the change.
    ASSERT_TRUE(r->PackDeleteTempo(1));
    ASSERT_TRUE(song->DeleteTempo(1, 1));
    r->Link(head, 0);
    head = r;
    ASSERT_TRUE(song->InsertMeter(1920L, 4, 5, 24, 8, 1));
    r = Record();
    // The new meter is index 2, after the one at tick 0 and the one at 960.
    ASSERT_TRUE(r->PackAddMeter(2));
    r->Link(head, 0);
    head = r;
    song->Backup(head);

    int touched[MAX_TRACKS] = {};
    ASSERT_EQ(song->Undo(touched), 0);
    EXPECT_TRUE(Touched(touched).empty()) << "no track was touched";
    ASSERT_EQ(song->GetNumTempos(), 2u);
    EXPECT_EQ(V(song->GetTempo(1)->bpm), 150.0f);
    // The twin event stores microseconds per quarter note: 60,000,000 / 150 = 400,000.
    EXPECT_EQ(TwinMessage(480, EVT_TEMPO), 400000u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 2);
    ASSERT_EQ(song->GetNumMeters(), 2u);
    EXPECT_EQ(V(song->GetMeter(1)->numerator), 6);
    // The meter is packed with the denominator in the low byte, then the numerator, then the two
    // remaining arguments of InsertMeter, here 24 and 8.
    EXPECT_EQ(TwinMessage(960, EVT_METER), 8u | 6u << 8 | 24u << 16 | 8u << 24);
    EXPECT_EQ(CountTwins(EVT_METER), 2);
    // Tick 480 is four quarters at a timebase of 120. They last 600 ms each at the tempo in force
    // before this entry, which makes 2400, so the entry's own 150 has no part in it.
    EXPECT_EQ(V(song->GetTempo(1)->msec), 2400) << "msec recomputed";

    ASSERT_EQ(song->Redo(nullptr), 1);
    // Redo runs the edits forward again: the tempo at 480 is deleted, the meter at 960 becomes 3/4
    // and the one at 1920 returns, which gives one tempo and three meters.
    EXPECT_EQ(song->GetNumTempos(), 1u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 1);
    EXPECT_EQ(TwinMessage(960, EVT_METER), 4u | 3u << 8 | 24u << 16 | 8u << 24);
    EXPECT_EQ(CountTwins(EVT_METER), 3);
}

TEST_F(SongUndoTest, WholeMapsComeBackAndReportNoTrack) {
    ASSERT_TRUE(song->InsertTempo(480L, 120.0f, 1));
    ASSERT_TRUE(song->InsertKey(480L, 2, 0, 1));
    CMusicBackupData* head = Record();
    // One record holds the whole tempo map, as a shift can change more than one entry. It is
    // packed before the shift.
    ASSERT_TRUE(head->PackChangeTempos());
    ASSERT_TRUE(song->ShiftTempos(240));
    CMusicBackupData* r = Record();
    ASSERT_TRUE(r->PackChangeKeys());
    ASSERT_TRUE(song->DeleteKeys());
    r->Link(head, 0);
    // `r` is the head once it is linked in front of the older record, so it is the one to back up.
    // The keys come back first, then the tempos.
    song->Backup(r);

    int touched[MAX_TRACKS] = {};
    ASSERT_EQ(song->Undo(touched), 0);
    EXPECT_TRUE(Touched(touched).empty());
    ASSERT_EQ(song->GetNumTempos(), 2u);
    EXPECT_EQ(V(song->GetTempo(0)->tick), 0);
    EXPECT_EQ(V(song->GetTempo(1)->tick), 480);
    // 60,000,000 / 120 = 500,000. The twin has to be at tick 480 again, and the count of 2 shows
    // that the shifted one didn't stay behind.
    EXPECT_EQ(TwinMessage(480, EVT_TEMPO), 500000u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 2);
    ASSERT_EQ(song->GetNumKeys(), 2u);
    EXPECT_EQ(V(song->GetKey(1)->sharpsFlats), 2);
}

TEST_F(SongUndoTest, DeletedTracksComeBackWhole) {
    CTrack* t = AddTrack(6);
    ASSERT_TRUE(t->SetName("Voice"));
    ASSERT_TRUE(t->SetVolume(77));
    std::string word = "la";
    ASSERT_TRUE(t->InsertLyric(0, 60, word.data(), nullptr, 1));
    ASSERT_TRUE(song->SetLyricTrack(6));
    Insert(*t, Note(0, 60));
    CMusicBackupData* r = Record();
    // Packed while the track still exists, since the record must carry its name, volume, events
    // and lyric through the delete.
    ASSERT_TRUE(r->PackDeleteTrack(t));
    ASSERT_TRUE(song->DeleteTrack(BYTE(6), 1));
    song->Backup(r);

    int touched[MAX_TRACKS] = {};
    ASSERT_EQ(song->Undo(touched), 0);
    EXPECT_EQ(Touched(touched), (std::vector<int>{6}));
    // The track is fetched again by number, because the old pointer names the object that
    // DeleteTrack removed.
    t = song->GetTrack(short(6));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetName(nullptr), "Voice");
    EXPECT_EQ(t->GetVolume(), 77);
    EXPECT_EQ(t->GetNumEvents(), 2);
    EXPECT_EQ(Syllables(*t), (std::vector<std::string>{"la"}));
    // The song's choice of lyric track is part of what the undo restores, along with the track's
    // own lyric flag.
    EXPECT_EQ(song->GetLyricTrack(), 6);
    EXPECT_TRUE(t->IsMajorLyric());
    ASSERT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(song->GetTrack(short(6)), nullptr);
}

TEST_F(SongUndoTest, SystemExclusiveEntriesAndMarkersComeBack) {
    ASSERT_TRUE(song->InsertSysEx(WORD(2), 0));
    const BYTE message[] = {0xF0, 0x43, 0x10, 0xF7};
    ASSERT_TRUE(song->SetSysExData(2, message, sizeof message));
    ASSERT_TRUE(song->SetSysExName(2, "Init"));
    ASSERT_TRUE(song->SetSysExPort(2, 3));
    ASSERT_TRUE(song->InsertMarker(100L, "A", 1));
    ASSERT_TRUE(song->InsertMarker(200L, "B", 2));

    CMusicBackupData* head = Record();
    ASSERT_TRUE(head->PackDeleteSysEx(WORD(2)));
    ASSERT_TRUE(song->DeleteSysEx(2));
    CMusicBackupData* r = Record();
    // Copied before the delete, because the record needs the old marker after the edit is done.
    tagMARKER old = *song->GetMarker(0);
    ASSERT_TRUE(song->DeleteMarker(0));
    ASSERT_TRUE(song->InsertMarker(1L, 300L, "A moved", 1));
    // The move is made as a delete and an insert but recorded as one change, from index 0 to index
    // 1. "B" at tick 200 now comes first and "A moved" at 300 second.
    ASSERT_TRUE(r->PackChangeMarker(0, &old, 1));
    r->Link(head, 0);
    song->Backup(r);

    ASSERT_EQ(song->Undo(nullptr), 0);
    ASSERT_TRUE(song->IsSysExUsed(2));
    // The size is settled first, so that the memcmp below stays within the restored data.
    ASSERT_EQ(song->GetSysExSize(2), sizeof message);
    EXPECT_EQ(std::memcmp(song->GetSysExData(2, 1), message, sizeof message), 0);
    EXPECT_STREQ(song->GetSysExName(2, nullptr), "Init");
    EXPECT_EQ(song->GetSysExPort(2), 3);
    ASSERT_EQ(song->GetNumMarkers(), 2u);
    EXPECT_STREQ(song->GetMarker(0)->text, "A");
    EXPECT_EQ(V(song->GetMarker(0)->tick), 100);
    EXPECT_STREQ(song->GetMarker(1)->text, "B");

    ASSERT_EQ(song->Redo(nullptr), 1);
    EXPECT_FALSE(song->IsSysExUsed(2));
    EXPECT_STREQ(song->GetMarker(1)->text, "A moved");
}

TEST_F(SongUndoTest, ATimebaseChangeIsUndoneOnce) {
    CTrack* t = AddTrack(0);
    // At four times the timebase this note goes from tick 240 to 960 and its duration from 120 to
    // 480.
    Insert(*t, Note(240, 120));
    ASSERT_TRUE(song->SetPosition(120, 0, 0));
    CMusicBackupData* r = Record();
    // The record gets the old timebase, so it is packed before SetTimebase.
    ASSERT_TRUE(r->PackChangeTimebase(song->GetTimebase()));
    ASSERT_TRUE(song->SetTimebase(480, 1));
    song->Backup(r);
    ASSERT_EQ(song->Undo(nullptr), 0);
    EXPECT_EQ(song->GetTimebase(), 120);
    EXPECT_EQ(V(t->GetEvent(0, 1)->tick), 240);
    EXPECT_EQ(V(t->GetEvent(0, 1)->duration), 120);
    // The position went from 120 to 480 and must be divided by 4 once. Dividing twice would give
    // 30.
    EXPECT_EQ(song->GetPosition(), 120) << "the timebase change moves the position once";
    ASSERT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(song->GetTimebase(), 480);
    EXPECT_EQ(V(t->GetEvent(0, 1)->tick), 960);
}

TEST_F(SongUndoTest, AnUndoThatFailsPartWayLeavesTheSongAsItWas) {
    CTrack* t = AddTrack(0);
    Insert(*t, Note(0, 60));
    Insert(*t, Note(480, 60));
    BackedUpNote(t, 960);
    // A chain whose head deletes a note and whose second record names a track that is gone.
    CMusicBackupData* head = Record();
    // The record claims that the note at index 1 was added, so replaying it deletes the note at
    // tick 480. That step succeeds and has to be reversed when the next record fails.
    ASSERT_TRUE(head->PackAddEvent(t, 1));
    CMusicBackupData* broken = Record();
    // Packing succeeds although the song has no track 9. The missing track is found only when the
    // record is replayed.
    ASSERT_TRUE(broken->PackAddEvent(BYTE(9), 0));
    // The faulty record is linked behind the head, the reverse of the other tests, so that one
    // step has been done before the failure.
    ASSERT_TRUE(head->Link(broken, 0));
    ASSERT_EQ(song->Backup(head), 2);
    const std::vector<std::int32_t> ticks = Ticks(*t);

    EXPECT_EQ(song->Undo(nullptr), -1);
    EXPECT_EQ(Ticks(*t), ticks) << "the replayed head is put back";
    EXPECT_EQ(song->GetUndoStackTop(), 2) << "the chain can still be undone";
    EXPECT_EQ(song->GetUndoStack()->GetTopData(), head);
    EXPECT_EQ(song->GetRedoData(), nullptr);
    ExpectConsistent(*t);

    // The chain below is still whole.
    song->GetUndoStack()->Pop();
    // With the failed chain popped, undoing the first one removes the note at 960 and empties the
    // history, hence 0.
    EXPECT_EQ(song->Undo(nullptr), 0);
    EXPECT_EQ(Ticks(*t), (std::vector<std::int32_t>{0, 480}));
}

TEST_F(SongUndoTest, UnpackReportsTracksTablesAndUnknownRecords) {
    CTrack* t = AddTrack(5);
    Insert(*t, Note(0, 60));
    // `pack` fills a record and returns nonzero on success. `result` is what Unpack must then
    // return: the track number for a record of a track, a BTC_ code for a table of the song, or
    // BTC_FAILED.
    struct Case {
        const char* name;
        std::function<int(CMusicBackupData&)> pack;
        int result;
    };
    // The change records hold the song's present state, so replaying one leaves the song as it was
    // and the cases don't disturb each other. In the two "no such" cases the packing still
    // succeeds and only Unpack fails.
    const std::vector<Case> cases = {
        {"empty record", [](auto&) { return 1; }, BTC_FAILED},
        {"change event", [t](auto& r) { return r.PackChangeEvent(t, 0); }, 5},
        {"change tempo", [](auto& r) { return r.PackChangeTempo(0); }, BTC_TEMPO},
        {"change meter", [](auto& r) { return r.PackChangeMeter(0); }, BTC_METER},
        {"change key", [](auto& r) { return r.PackChangeKey(0); }, BTC_KEY},
        {"tempo map", [](auto& r) { return r.PackChangeTempos(); }, BTC_TEMPO_MAP},
        {"meter map", [](auto& r) { return r.PackChangeMeters(); }, BTC_METER_MAP},
        {"key map", [](auto& r) { return r.PackChangeKeys(); }, BTC_KEY_MAP},
        {"track set", [t](auto& r) { return r.PackChangeTrackSet(t); }, 5},
        {"no such event", [](auto& r) { return r.PackAddEvent(BYTE(5), 7); }, BTC_FAILED},
        {"no such tempo", [](auto& r) { return r.PackAddTempo(3); }, BTC_FAILED},
    };
    for (const Case& c : cases) {
        // These records are not given to the song, so they can live on the stack.
        CMusicBackupData r(song, DWORD(1));
        ASSERT_TRUE(c.pack(r)) << c.name;
        CMusicBackupData inverse(song, DWORD(1));
        EXPECT_EQ(r.Unpack(&inverse), c.result) << c.name;
        // After a failure the inverse isn't looked at. Otherwise it must have the same kind, and
        // undoing a change is again a change.
        if (c.result != BTC_FAILED) {
            EXPECT_EQ(inverse.GetKind(), r.GetKind()) << c.name;
            EXPECT_EQ(inverse.GetAction(), BA_CHANGE) << c.name;
        }
    }
}
