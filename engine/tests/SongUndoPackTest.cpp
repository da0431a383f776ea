// Undo records of a song and the song's stack: what each Pack operation saves, that saved
// copies stand apart from the song, and how Backup takes chains.

#include "SongFixture.h"

#include "seqcore/CIndependentTrack.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The four values a pack call sets in a record, held together so that one comparison checks them
// all and a failure prints them all.
struct Packed {
    DWORD action;
    DWORD kind;
    BYTE track;
    DWORD index;
};

// Copies the values out through the getters, so the result stays as it was when the same record is
// packed again.
Packed Of(const CMusicBackupData& r) {
    return {r.GetAction(), r.GetKind(), r.GetTrack(), r.GetIndex()};
}

// EXPECT_EQ needs this. Since all four fields count, a record of the right kind with a wrong track
// or index still fails.
bool operator==(const Packed& a, const Packed& b) {
    return a.action == b.action && a.kind == b.kind && a.track == b.track && a.index == b.index;
}

// The track is a BYTE, which a stream would write as a character; the cast makes track 7 print as
// 7 in a failure message.
std::ostream& operator<<(std::ostream& out, const Packed& p) {
    return out << "{" << p.action << ", " << p.kind << ", " << int(p.track) << ", " << p.index
               << "}";
}

// Notes the first callback parameter of each call, in order. The cast is unchecked, so whoever
// registers this must pass a std::vector<long> as the user pointer and keep it alive while backups
// are made.
BOOL CountBackup(int, DWORD, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    static_cast<std::vector<long>*>(user)->push_back(long(p1));
    return 1;
}

} // namespace

class SongUndoPackTest : public SongTest {
protected:
    // An unpacked record on the song, owned by the caller. As a local it is freed when the test
    // body ends, before the fixture and its song go.
    std::unique_ptr<CMusicBackupData> Make() {
        return std::make_unique<CMusicBackupData>(song, DWORD(4));
    }

    // A text event of `type` owning a slot with `text` of `kind`; returns its index.
    DWORD AddTextEvent(CTrack* t, long tick, BYTE type, const char* text, BYTE kind) {
        // The slot has to come first, because the event carries the slot number as its message.
        const long slot = t->AddTextBuffer(text, kind);
        // EXPECT instead of ASSERT, since a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_GE(slot, 0);
        DWORD index = 0;
        EXPECT_TRUE(t->InsertEvent(tick, 0, 0, DWORD(slot), type, 0, &index, 0));
        return index;
    }
};

// Runs a table of pack calls on a single record and reads back what each one set. The calls that
// take the track object leave it in the song, even for a delete, which is why later cases can use
// it again.
TEST_F(SongUndoPackTest, EachPackSetsActionKindTrackAndIndex) {
    CTrack* t = AddTrack(7);
    auto r = Make();
    struct Case {
        const char* name;
        std::function<int(CMusicBackupData&)> pack;
        Packed expected;
    };
    // Where a track object is given, the expected track 7 is read from it; 9 and 3 are bare
    // numbers for which no track was added. Map entries expect track 0. The index field also
    // carries plain values: 200 for the system-exclusive entry and 480 for the timebase.
    const std::vector<Case> cases = {
        {"add track", [](auto& r) { return r.PackAddTrack(BYTE(9)); }, {BA_ADD, BK_TRACK, 9, 0}},
        {"add track object", [t](auto& r) { return r.PackAddTrack(t); }, {BA_ADD, BK_TRACK, 7, 0}},
        {"add event",
         [](auto& r) { return r.PackAddEvent(BYTE(3), 12); },
         {BA_ADD, BK_EVENT, 3, 12}},
        {"add event object",
         [t](auto& r) { return r.PackAddEvent(t, 5); },
         {BA_ADD, BK_EVENT, 7, 5}},
        {"add tempo", [](auto& r) { return r.PackAddTempo(2); }, {BA_ADD, BK_TEMPO, 0, 2}},
        {"add meter", [](auto& r) { return r.PackAddMeter(3); }, {BA_ADD, BK_METER, 0, 3}},
        {"add key", [](auto& r) { return r.PackAddKey(4); }, {BA_ADD, BK_KEY, 0, 4}},
        {"add marker", [](auto& r) { return r.PackAddMarker(5); }, {BA_ADD, BK_MARKER, 0, 5}},
        {"add sysex",
         [](auto& r) { return r.PackAddSysEx(WORD(200)); },
         {BA_ADD, BK_SYSEX, 0, 200}},
        {"timebase",
         [](auto& r) { return r.PackChangeTimebase(WORD(480)); },
         {BA_CHANGE, BK_TIMEBASE, 0, 480}},
        {"track set",
         [t](auto& r) { return r.PackChangeTrackSet(t); },
         {BA_CHANGE, BK_TRACK_SET, 7, 0}},
        {"change track",
         [t](auto& r) { return r.PackChangeTrack(t); },
         {BA_CHANGE, BK_TRACK, 7, 0}},
        {"delete track",
         [t](auto& r) { return r.PackDeleteTrack(t); },
         {BA_DELETE, BK_TRACK, 7, 0}},
        {"tempo map",
         [](auto& r) { return r.PackChangeTempos(); },
         {BA_CHANGE, BK_TEMPO_MAP, 0, 0}},
        {"meter map",
         [](auto& r) { return r.PackChangeMeters(); },
         {BA_CHANGE, BK_METER_MAP, 0, 0}},
        {"key map", [](auto& r) { return r.PackChangeKeys(); }, {BA_CHANGE, BK_KEY_MAP, 0, 0}},
        {"change tempo", [](auto& r) { return r.PackChangeTempo(0); }, {BA_CHANGE, BK_TEMPO, 0, 0}},
        {"delete meter", [](auto& r) { return r.PackDeleteMeter(0); }, {BA_DELETE, BK_METER, 0, 0}},
        {"delete key", [](auto& r) { return r.PackDeleteKey(0); }, {BA_DELETE, BK_KEY, 0, 0}},
    };
    // One record packed again and again: each pack frees what the one before saved.
    for (const Case& c : cases) {
        // Fatal, because after a failed pack the four values compared next would mean nothing.
        ASSERT_TRUE(c.pack(*r)) << c.name;
        EXPECT_EQ(Of(*r), c.expected) << c.name;
    }
}

// A refused pack must return false and also drop what the record held before, so that no caller
// goes on with old data under a new request.
TEST_F(SongUndoPackTest, RefusedPointersAndIndexesLeaveAnEmptyRecord) {
    auto r = Make();
    struct Case {
        const char* name;
        std::function<int(CMusicBackupData&)> pack;
    };
    // A real track object, so its refusal shows that the meta track is turned away for what it is
    // and not for being null.
    CTrack* meta = song->GetMetaTrack();
    // The new song has one tempo, one meter and one key, all at index 0. Index 1 is therefore
    // already past the end of the meter map, as 5 and 9 are past the other two.
    const std::vector<Case> cases = {
        {"null track", [](auto& r) { return r.PackChangeTrack(nullptr); }},
        {"meta track", [meta](auto& r) { return r.PackDeleteTrack(meta); }},
        {"null event", [](auto& r) { return r.PackChangeEvent(nullptr, 0); }},
        {"no such tempo", [](auto& r) { return r.PackChangeTempo(5); }},
        {"no such meter", [](auto& r) { return r.PackDeleteMeter(1); }},
        {"no such key", [](auto& r) { return r.PackChangeKey(9); }},
        {"null marker", [](auto& r) { return r.PackDeleteMarker(0, nullptr); }},
        {"null sysex", [](auto& r) { return r.PackChangeSysEx(WORD(0), nullptr, nullptr); }},
        {"no such sysex", [](auto& r) { return r.PackDeleteSysEx(WORD(300)); }},
    };
    for (const Case& c : cases) {
        // Fills the record before each case. Without this, a kind of 0 and null data could simply
        // mean that nothing had ever been packed.
        ASSERT_TRUE(r->PackChangeTempos());
        EXPECT_FALSE(c.pack(*r)) << c.name;
        EXPECT_EQ(r->GetKind(), 0u) << c.name;
        EXPECT_EQ(r->GetData(), nullptr) << c.name;
    }
    // These packs have to read the maps or the bank of a song, so a record made without one must
    // refuse them.
    CMusicBackupData orphan(nullptr, DWORD(1));
    EXPECT_FALSE(orphan.PackChangeTempos());
    EXPECT_FALSE(orphan.PackChangeMeter(0));
    EXPECT_FALSE(orphan.PackChangeSysEx(WORD(1)));
}

// Packs entries, then overwrites the same entries in the song, then checks that the records still
// hold the first values. The inserted tempo, meter and key stand at index 1 behind the ones a song
// starts with, while the marker is the first of its kind at index 0.
TEST_F(SongUndoPackTest, MapEntriesAndWholeMapsAreCopies) {
    ASSERT_TRUE(song->InsertTempo(480L, 150.0f, 0));
    // The denominator comes before the numerator: this is 6/8, and the check below reads 6 as the
    // numerator. The later SetMeter with 4, 3 makes it 3/4.
    ASSERT_TRUE(song->InsertMeter(960L, 8, 6, 24, 8, 0));
    ASSERT_TRUE(song->InsertKey(960L, -3, 1, 0));
    ASSERT_TRUE(song->InsertMarker(240L, "Verse", 7));

    auto tempo = Make();
    ASSERT_TRUE(tempo->PackChangeTempo(1));
    auto meter = Make();
    ASSERT_TRUE(meter->PackDeleteMeter(1));
    auto key = Make();
    ASSERT_TRUE(key->PackChangeKey(1));
    auto marker = Make();
    // The last argument is the index the marker is to have after the change. It is only stored
    // here and read back through GetNewIndex, since no marker is moved.
    ASSERT_TRUE(marker->PackChangeMarker(0, song->GetMarker(0), 3));
    auto tempos = Make();
    ASSERT_TRUE(tempos->PackChangeTempos());

    ASSERT_TRUE(song->SetTempo(1, 60.0f));
    ASSERT_TRUE(song->SetMeter(1, 4, 3, 24, 8));
    ASSERT_TRUE(song->SetKey(1, 2));
    ASSERT_TRUE(song->SetMarker(0, "Chorus", 1));

    EXPECT_EQ(V(static_cast<tagTEMPO*>(tempo->GetData())->bpm), 150.0f);
    EXPECT_EQ(V(static_cast<tagTEMPO*>(tempo->GetData())->tick), 480);
    EXPECT_EQ(tempo->GetSize(), sizeof(tagTEMPO));
    EXPECT_EQ(V(static_cast<tagMETERSIGNATURE*>(meter->GetData())->numerator), 6);
    EXPECT_EQ(V(static_cast<tagKEYSIGNATURE*>(key->GetData())->sharpsFlats), -3);
    EXPECT_STREQ(static_cast<tagMARKER*>(marker->GetData())->text, "Verse");
    EXPECT_EQ(marker->GetNewIndex(), 3u);
    // For a whole map the size counts entries, here the starting tempo and the inserted one, while
    // for the single tempo above it was the number of bytes in one tagTEMPO.
    ASSERT_EQ(tempos->GetSize(), 2u);
    EXPECT_EQ(V(static_cast<tagTEMPO*>(tempos->GetData())[1].bpm), 150.0f);
}

// Covers three kinds of event whose content lies outside the event itself, so that saving the
// event alone would lose it.
TEST_F(SongUndoPackTest, EventsKeepTheirTextDataOrSyllable) {
    CTrack* t = AddTrack(2);
    const DWORD text = AddTextEvent(t, 0, EVT_SMF_TEXT, "copyright line", 2);
    // The zero in the middle shows that the data are copied by length: a copy made as a string
    // would stop after two bytes.
    const BYTE bytes[] = {1, 2, 0, 3};
    const long dataSlot = t->AddUnknowData(bytes, sizeof bytes, 5);
    DWORD data = 0;
    ASSERT_TRUE(t->InsertEvent(10L, 0L, 0, DWORD(dataSlot), EVT_UNKNOWN_DATA, 0, &data, 0));
    char word[] = "love";
    DWORD syllable = 0;
    ASSERT_TRUE(t->InsertLyric(20, 30, word, &syllable, 0));

    auto textRecord = Make();
    ASSERT_TRUE(textRecord->PackChangeEvent(t, text));
    // A change packed without a new index records that the event kept its place.
    EXPECT_EQ(textRecord->GetNewIndex(), BACKUP_NOT_MOVED);
    EXPECT_STREQ(static_cast<const char*>(textRecord->GetSavedBytes()), "copyright line");
    EXPECT_EQ(textRecord->GetSlotKind(), 2);
    // The 14 characters of the text without the closing zero, although the saved bytes can be read
    // as a string.
    EXPECT_EQ(textRecord->GetSize(), 14u);

    auto dataRecord = Make();
    ASSERT_TRUE(dataRecord->PackDeleteEvent(t, data));
    // Fatal, so that memcmp below does not read past a saved copy that came out too short.
    ASSERT_EQ(dataRecord->GetSize(), sizeof bytes);
    EXPECT_EQ(std::memcmp(dataRecord->GetSavedBytes(), bytes, sizeof bytes), 0);
    EXPECT_EQ(dataRecord->GetSlotKind(), 5);

    auto syllableRecord = Make();
    ASSERT_TRUE(syllableRecord->PackDeleteEvent(t, syllable));
    EXPECT_STREQ(static_cast<const char*>(syllableRecord->GetSavedBytes()), "love");
    const tagEVENT saved = *static_cast<tagEVENT*>(syllableRecord->GetData());
    EXPECT_EQ(V(saved.type), EVT_LYRIC);
    EXPECT_EQ(V(saved.tick), 20);

    // The saved text stands apart from the slot it came from.
    ASSERT_TRUE(t->SetTextBuffer(t->GetEvent(text, 1)->msg, "changed"));
    EXPECT_STREQ(static_cast<const char*>(textRecord->GetSavedBytes()), "copyright line");

    // A syllable that names no text can be changed but not brought back from a delete.
    tagEVENT empty = *t->GetEvent(syllable, 1);
    // Only the local copy is altered. The longer pack forms take the event from the caller, so the
    // song's own syllable keeps its text.
    empty.msg = 0;
    EXPECT_FALSE(syllableRecord->PackDeleteEvent(t, syllable, &empty));
    // The same record is used straight after its refusal and must accept the new pack. Null saved
    // bytes also show that the earlier "love" is gone from it.
    EXPECT_TRUE(syllableRecord->PackChangeEvent(t, syllable, &empty, 0));
    EXPECT_EQ(syllableRecord->GetSavedBytes(), nullptr);
}

// Compares a copy of the whole track with a copy of its set-up, then edits the live track and
// finally frees the records, watching the song's change mark along the way.
TEST_F(SongUndoPackTest, TrackCopiesStandApartAndNeverMarkTheSong) {
    CTrack* t = AddTrack(4);
    ASSERT_TRUE(t->SetName("Bass"));
    ASSERT_TRUE(t->SetVolume(90));
    ASSERT_TRUE(t->SetMelody(1));
    AddTextEvent(t, 0, EVT_SMF_TEXT, "intro", 1);
    // The message holds status 0x90 in the low byte, then key 0x3C (60), then velocity 0x40 (64).
    ASSERT_TRUE(t->InsertEvent(0L, 60L, 0, 0x403C90, EVT_CHANNEL, 0, nullptr, 0));
    // Clears the mark after the set-up edits, so that the check after packing can only be tripped
    // by the packing.
    song->SetDataChange(0);

    auto whole = Make();
    ASSERT_TRUE(whole->PackChangeTrack(t));
    auto setup = Make();
    ASSERT_TRUE(setup->PackChangeTrackSet(t));
    EXPECT_FALSE(song->IsDataChange()) << "packing changes nothing in the song";

    // The copy belongs to the record, so this pointer must not be used after the record is reset
    // below.
    auto* copy = static_cast<CIndependentTrack*>(whole->GetData());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumber(), 4);
    EXPECT_EQ(copy->GetMusicObject(), song);
    // The text event and the note; the name, volume and melody settings add nothing to this count.
    EXPECT_EQ(copy->GetNumEvents(), 2);
    EXPECT_EQ(copy->IsMelody(), 1);
    EXPECT_STREQ(copy->GetName(nullptr), "Bass");
    auto* setupCopy = static_cast<CIndependentTrack*>(setup->GetData());
    EXPECT_EQ(setupCopy->GetVolume(), 90);
    // The set-up copy carries the volume but none of the track's two events.
    EXPECT_EQ(setupCopy->GetNumEvents(), 0);

    // Empties the live track while the copy must keep both events, and with them the text slot
    // that its first event names.
    ASSERT_TRUE(t->DeleteEvents());
    ASSERT_TRUE(t->SetName("Lead"));
    EXPECT_EQ(copy->GetNumEvents(), 2);
    char text[256] = {};
    copy->GetTextBuffer(copy->GetEvent(0, 1), text);
    EXPECT_STREQ(text, "intro");

    // Letting records go is no change to the song either.
    song->SetDataChange(0);
    whole.reset();
    setup.reset();
    EXPECT_FALSE(song->IsDataChange());
}

// An entry has two parts: the message with its size, and the editor's part with name and port.
// Both are overwritten in the song after packing, and both must still be in the record.
TEST_F(SongUndoPackTest, SystemExclusiveEntriesCopyBothSidesAndTheBytes) {
    ASSERT_TRUE(song->InsertSysEx(WORD(3), 0));
    const BYTE message[] = {0xF0, 0x41, 0x10, 0xF7};
    ASSERT_TRUE(song->SetSysExData(3, message, sizeof message));
    ASSERT_TRUE(song->SetSysExName(3, "Reset"));
    ASSERT_TRUE(song->SetSysExPort(3, 1));

    auto r = Make();
    ASSERT_TRUE(r->PackChangeSysEx(WORD(3)));
    const BYTE other[] = {0xF0, 0x7E, 0xF7};
    ASSERT_TRUE(song->SetSysExData(3, other, sizeof other));
    ASSERT_TRUE(song->SetSysExName(3, "Other"));

    const tagSYSEX* saved = r->GetSavedSysEx();
    ASSERT_NE(saved, nullptr);
    // Checked before the bytes are compared. The replacement message has 3 bytes and the saved one
    // 4, so a record that followed the song would show here.
    ASSERT_EQ(V(saved->size), sizeof message);
    EXPECT_EQ(std::memcmp(saved->data, message, sizeof message), 0);
    const auto* editor = static_cast<const tagSYSEXSUBSET*>(r->GetSavedBytes());
    EXPECT_STREQ(editor->name, "Reset");
    EXPECT_EQ(V(editor->port), 1);
}

// Follows the stack from a song without one, through level 0, to a full stack that loses its
// oldest chain. Backup takes over each chain it is given, which is why the chains are not deleted
// here.
TEST_F(SongUndoPackTest, BackupPushesAndTellsTheNewTop) {
    EXPECT_EQ(song->GetUndoLevel(), -1);
    EXPECT_EQ(song->GetUndoStackTop(), -1);
    EXPECT_EQ(song->GetUndoStack(), nullptr);
    // A null chain is accepted with 1, even while there is no stack to push on.
    EXPECT_EQ(song->Backup(nullptr), 1);

    std::vector<long> told;
    song->RegisterCallback(MCB_BACKUP, CountBackup, &told);
    // Level 0: the chain is let go (the sanitizer sees it freed) and nothing is told.
    EXPECT_EQ(song->Backup(new CMusicBackupData(song, DWORD(1))), 0);
    EXPECT_EQ(song->GetUndoLevel(), 0);
    EXPECT_TRUE(told.empty());

    ASSERT_TRUE(song->SetUndoLevel(5));
    // Six chains on a level of 5: the returned tops are 1, 2, 3, 4, 5, 5. The sixth pushes out
    // chain 1, so chain 2 stands at the bottom and chain 6 on top.
    for (int i = 1; i <= 6; ++i) {
        auto* chain = new CMusicBackupData(song, DWORD(i));
        ASSERT_TRUE(chain->PackChangeTempos());
        EXPECT_EQ(song->Backup(chain), std::min(i, 5));
    }
    EXPECT_EQ(told, (std::vector<long>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(song->GetUndoStackTop(), 5);
    EXPECT_EQ(song->GetUndoStack()->GetAt(0)->GetNumber(), 2u) << "the oldest chain went";
    EXPECT_EQ(song->GetUndoStack()->GetTopData()->GetNumber(), 6u);

    // Something to redo has to exist first, or the null check after the next backup would prove
    // nothing.
    ASSERT_TRUE(song->CreateRedo());
    ASSERT_NE(song->GetRedoData(), nullptr);
    EXPECT_EQ(song->Backup(new CMusicBackupData(song, DWORD(7))), 5);
    EXPECT_EQ(song->GetRedoData(), nullptr) << "a new backup ends what could be redone";
}

// The records hold copies of a whole track, and freeing those must not mark the song as changed.
// Three ways of dropping history are tried: clearing, setting the level and deleting the stack.
TEST_F(SongUndoPackTest, DroppingHistoryIsNoChangeToTheSong) {
    CTrack* t = AddTrack(1);
    ASSERT_TRUE(t->InsertEvent(0L, 60L, 0, 0x403C90, EVT_CHANNEL, 0, nullptr, 0));
    ASSERT_TRUE(song->SetUndoLevel(3));
    // Packing a delete only saves the track, so the same one can be packed three times without
    // ever leaving the song.
    for (int i = 0; i < 3; ++i) {
        auto* chain = new CMusicBackupData(song, DWORD(i));
        ASSERT_TRUE(chain->PackDeleteTrack(t));
        song->Backup(chain);
    }
    ASSERT_TRUE(song->CreateRedo());

    song->SetDataChange(0);
    // Clearing empties the stack and drops the redo data, but the level of 3 stays.
    EXPECT_TRUE(song->ClearUndoMemory());
    EXPECT_EQ(song->GetUndoStackTop(), 0);
    EXPECT_EQ(song->GetUndoLevel(), 3);
    EXPECT_EQ(song->GetRedoData(), nullptr);
    auto* chain = new CMusicBackupData(song, DWORD(9));
    ASSERT_TRUE(chain->PackChangeTrack(t));
    song->Backup(chain);
    // Setting a level drops the history even where it would fit: one chain is on the stack, the
    // new level is 2, and the top still becomes 0.
    EXPECT_TRUE(song->SetUndoLevel(2));
    EXPECT_EQ(song->GetUndoStackTop(), 0);
    chain = new CMusicBackupData(song, DWORD(9));
    ASSERT_TRUE(chain->PackChangeTrack(t));
    song->Backup(chain);
    // Unlike clearing, this removes the stack object itself.
    EXPECT_TRUE(song->DeleteUndo());
    EXPECT_EQ(song->GetUndoStack(), nullptr);
    // One check is enough for all three ways, as the test does not reset the mark between them.
    EXPECT_FALSE(song->IsDataChange());
}

// Fills both the undo stack and the redo data first, so that New has something of each to drop.
// Records of the old song would make no sense in the new one.
TEST_F(SongUndoPackTest, ANewSongStartsWithoutHistory) {
    ASSERT_TRUE(song->SetUndoLevel(4));
    auto* chain = new CMusicBackupData(song, DWORD(1));
    ASSERT_TRUE(chain->PackChangeTempos());
    song->Backup(chain);
    ASSERT_TRUE(song->CreateRedo());
    ASSERT_TRUE(song->New());
    EXPECT_EQ(song->GetUndoStackTop(), 0);
    EXPECT_EQ(song->GetUndoLevel(), 4) << "the level is the user's setting";
    EXPECT_EQ(song->GetRedoData(), nullptr);
}
