// Committing typed values, list choices, steps and kind changes to the events of a track, each
// as one undo step.

#include "edits/EventListEdit.h"

#include "DocumentFixture.h"

#include "seqcore/CTrack.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace event_list;

// Track 1: a note at 0, a controller at 240, a pitch wheel at 480, a note on channel 3 at 480,
// a text at 960, a syllable at 1440. Timebase 480, 4/4.
class EventListEditTest : public DocumentFixture {
protected:
    // The base SetUp has to run first, because song comes from it. The editor is built last, when
    // track 1 already holds its six events.
    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetTimebase(480, 1));
        ASSERT_TRUE(song->SetUndoLevel(20));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        track = song->GetTrack(1);
        // A channel message keeps its status in the low byte and its two data bytes above it:
        // 0x643C90 is status 0x90 (note, channel 1), key 0x3C = 60 and velocity 0x64 = 100.
        Insert(0, 240, 0x643C90, EVT_CHANNEL);        // 0 note C5 velocity 100
        Insert(240, 0, 0x4007B0, EVT_CHANNEL);        // volume 64
        // Wheel data holds the low seven bits first: bytes 0 and 64 give 64 * 128 + 0 - 8192 = 0.
        Insert(480, 0, 0x400000 | 0xE0, EVT_CHANNEL); // wheel centre
        Insert(480, 120, 0x503E92, EVT_CHANNEL);      // note D5 channel 3
        // The event carries the buffer's slot in msg, not the text itself, so the buffer has to be
        // added before the event.
        const long slot = track->AddTextBuffer("hello", 65);
        Insert(960, 0, DWORD(slot), EVT_SMF_TEXT);
        char syllable[] = "la";
        DWORD index = 0;
        ASSERT_TRUE(track->InsertLyric(1440, 240, syllable, &index, 0));
        editor.emplace(*song, BYTE(1));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
    // recorded.
    void Insert(long tick, long duration, DWORD msg, BYTE type) {
        ASSERT_TRUE(track->InsertEvent(tick, duration, 0, msg, type, 0, nullptr, 0));
    }
    // The row of the first event of that type and status at tick.
    DWORD RowOf(long tick, BYTE type, BYTE status = 0) const {
        // Channel bits are masked off before the status is compared, so the channel 3 note (0x92)
        // is found as 0x90. At tick 480 the status is what tells the wheel from the note; for
        // other types it is ignored.
        for (DWORD i = 0; i < DWORD(track->GetNumEvents()); ++i) {
            const tagEVENT* e = track->GetEvent(i, 1);
            if (e->tick == tick && e->type == type &&
                (type != EVT_CHANNEL || BYTE(e->msg & 0xF0) == status))
                return i;
        }
        // ADD_FAILURE marks the test failed without returning, since an ASSERT cannot be used in a
        // function that returns a value. Row 0 only lets the caller carry on.
        ADD_FAILURE() << "no event at " << tick;
        return 0;
    }
    // Reads the track afresh at each call, so a check after an edit sees the new event. The row
    // must exist: the pointer is not tested.
    const tagEVENT& At(DWORD row) const { return *track->GetEvent(row, 1); }
    int Undos() const { return song->GetUndoStackTop(); }

    CTrack* track = nullptr;
    // Held in an optional because it needs the song, which is there only once the base SetUp has
    // run.
    std::optional<EventListEditor> editor;
};

TEST(EventListFields, SplitAtColonsCommasAndBlanks) {
    // A run of separators counts as one, so "3,,4" has two fields and no empty one between. Empty
    // text parses to no fields, which differs from nullopt, the answer for text that is not a
    // number.
    const struct {
        const char* text;
        std::optional<std::vector<long>> fields;
    } cases[] = {
        {"2:1:0", std::vector<long>{2, 1, 0}},
        {"  0 : 0 : 1 : 0", std::vector<long>{0, 0, 1, 0}},
        {"3,,4", std::vector<long>{3, 4}},
        {"-8192", std::vector<long>{-8192}},
        {"", std::vector<long>{}},
        {"1:x", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFields(c.text), c.fields) << c.text;
}

TEST_F(EventListEditTest, TypedValuesCommitOrAreRefused) {
    const DWORD note = RowOf(0, EVT_CHANNEL, 0x90);
    const DWORD control = RowOf(240, EVT_CHANNEL, 0xB0);
    const DWORD wheel = RowOf(480, EVT_CHANNEL, 0xE0);
    // The cases run in order on the same events, so each starts from the message the previous case
    // on that row left. Moving or dropping one changes what the later ones must expect.
    const struct {
        DWORD row;
        int column;
        const char* text;
        bool accepted;
        // E4 is 4 * 12 + 4 = 52 = 0x34. Channel 16 is stored as 15, the low digit F. Wheel 8191
        // becomes 8191 + 8192 = 16383 = 127 * 128 + 127, hence both data bytes 0x7F; -8192 becomes
        // 0.
        DWORD msg; // the message after the commit (the old one when refused)
    } cases[] = {
        {note, COL_VALUE1, "E4", true, 0x643490}, // note names ignore case: "e4" alike
        {note, COL_VALUE1, "e5", true, 0x644090},     {note, COL_VALUE1, "H4", false, 0x644090},
        {note, COL_VALUE2, "127", true, 0x7F4090},    {note, COL_VALUE2, "128", false, 0x7F4090},
        {note, COL_CHANNEL, "16", true, 0x7F409F},    {note, COL_CHANNEL, "17", false, 0x7F409F},
        {note, COL_CHANNEL, "0", false, 0x7F409F},    {control, COL_VALUE1, "10", true, 0x400AB0},
        {control, COL_VALUE1, "-1", false, 0x400AB0}, {wheel, COL_VALUE1, "8191", true, 0x7F7FE0},
        {wheel, COL_VALUE1, "-8192", true, 0x0000E0}, {wheel, COL_VALUE1, "8192", false, 0x0000E0},
        {wheel, COL_VALUE2, "5", false, 0x0000E0}, // a wheel has no second value
        {note, COL_KIND, "1", false, 0x7F409F},    // kinds change through the list only
    };
    for (const auto& c : cases) {
        // Counted anew for each case, since the accepted ones before it have already added their
        // steps.
        const int before = Undos();
        const auto result = editor->CommitText(c.row, c.column, c.text);
        EXPECT_EQ(result.has_value(), c.accepted) << c.text;
        // The mask keeps the status and two data bytes and leaves the top byte of msg out of the
        // comparison.
        EXPECT_EQ(At(c.row).msg & 0xFFFFFF, c.msg) << c.text;
        EXPECT_EQ(Undos(), before + (c.accepted ? 1 : 0)) << c.text;
    }
}

TEST_F(EventListEditTest, TimeAndPositionMoveTheEventAndTellItsNewRow) {
    const DWORD note = RowOf(0, EVT_CHANNEL, 0x90);
    // The third field is seconds, so this asks for 1000 ms. The commit answers with the event's
    // row after the move, and the old row number must not be used for it any more.
    const auto moved = editor->CommitText(note, COL_TIME, "0 : 0 : 1 : 0");
    ASSERT_TRUE(moved);
    EXPECT_EQ(At(*moved).tick, song->MSecToTick(1000));
    // Checks the premise of the row test below: if one second ended at or before tick 480, the
    // note would not have to pass the events there.
    ASSERT_GT(song->MSecToTick(1000), 480);
    EXPECT_EQ(At(*moved).msg & 0xFFFFFF, 0x643C90u);
    EXPECT_GT(*moved, note) << "the event now stands after the ones at 240 and 480";

    // Measures and beats count from 1 and ticks from 0, so 2:1:0 is one whole 4/4 measure from the
    // start: 4 * 480 = 1920.
    const auto second = editor->CommitText(*moved, COL_POSITION, "2:1:0");
    ASSERT_TRUE(second);
    EXPECT_EQ(At(*second).tick, 1920) << "the first tick of measure 2";
    // Measure 0, beat 0 and a negative tick are out of range. Empty text parses without error, yet
    // is no position.
    for (const char* refused : {"0:1:0", "1:0:0", "1:1:-1", "", "a"})
        EXPECT_FALSE(editor->CommitText(*second, COL_POSITION, refused)) << refused;
    EXPECT_FALSE(editor->CommitText(*second, COL_TIME, "-1")) << "no negative hours";

    // The refused commits must have left no undo steps, or two undos would not bring the note back
    // to tick 0 and so to its first row.
    song->Undo(nullptr);
    song->Undo(nullptr);
    EXPECT_EQ(At(note).tick, 0) << "two moves, two undo steps";
}

TEST_F(EventListEditTest, LengthAddsMeasuresBeatsAndTicksToTheStart) {
    const DWORD note = RowOf(480, EVT_CHANNEL, 0x90); // at beat 2 of measure 1
    // Length fields are amounts and start at 0, unlike a position's. One measure counted from beat
    // 2 is still four beats, 1920 ticks; 0:1:10 is 480 + 10 = 490.
    ASSERT_TRUE(editor->CommitText(note, COL_VALUE3, "1:0:0"));
    EXPECT_EQ(At(note).duration, 1920);
    ASSERT_TRUE(editor->CommitText(note, COL_VALUE3, "0:1:10"));
    EXPECT_EQ(At(note).duration, 490);
    EXPECT_FALSE(editor->CommitText(RowOf(240, EVT_CHANNEL, 0xB0), COL_VALUE3, "1"))
        << "a controller has no length";
}

TEST_F(EventListEditTest, LongTextsAreKeptWholeAndAnImageLengthFollowsItsText) {
    const DWORD text = RowOf(960, EVT_SMF_TEXT);
    const std::string longText(1000, 'x');
    ASSERT_TRUE(editor->CommitText(text, COL_VALUE1, longText));
    // The buffer is looked up through the event each time, so the check holds whichever slot the
    // event names after the commit or the undo.
    EXPECT_STREQ(track->GetTextBuffer(&At(text), nullptr)->text, longText.c_str());
    song->Undo(nullptr);
    EXPECT_STREQ(track->GetTextBuffer(&At(text), nullptr)->text, "hello");

    const long slot = track->AddTextBuffer("pic.bmp", 1);
    // The 7 is the length of "pic.bmp". After the new name is committed, msg0 must hold that
    // name's length, 31, or it would no longer match the text.
    ASSERT_TRUE(track->InsertEvent(1200, 0, 7, DWORD(slot), EVT_DISPLAY, 0, nullptr, 0));
    const DWORD image = RowOf(1200, EVT_DISPLAY);
    const std::string picture = "pictures/a-much-longer-name.bmp";
    ASSERT_TRUE(editor->CommitText(image, COL_VALUE1, picture));
    EXPECT_EQ(std::size_t(At(image).msg0), picture.size());
}

TEST_F(EventListEditTest, ChoicesFromTheLists) {
    const DWORD note = RowOf(0, EVT_CHANNEL, 0x90);
    // A choice is an index from 0, so 15 stands for channel 16 and goes into the low four bits
    // unchanged; index 16 would not fit them.
    EXPECT_TRUE(editor->CommitChoice(note, COL_CHANNEL, 15));
    EXPECT_EQ(At(note).msg & 0x0F, 15u);
    EXPECT_FALSE(editor->CommitChoice(note, COL_CHANNEL, 16));
    ASSERT_TRUE(song->InsertSysEx(0, 0));
    ASSERT_TRUE(track->InsertEvent(100, 0, 0, 0, EVT_SYSEX, 0, nullptr, 0));
    const DWORD sysex = RowOf(100, EVT_SYSEX);
    // The test inserts exclusive 0 only, but the list index 200 is accepted and stored in msg0 as
    // it is.
    EXPECT_TRUE(editor->CommitChoice(sysex, COL_VALUE1, 200));
    EXPECT_EQ(int(At(sysex).msg0), 200);
}

TEST_F(EventListEditTest, StepsClampAndCtrlStepsByTheCell) {
    const DWORD note = RowOf(0, EVT_CHANNEL, 0x90);
    const DWORD wheel = RowOf(480, EVT_CHANNEL, 0xE0);
    // The third argument is Ctrl: a velocity steps by 10 with it and by 1 without, a key by an
    // octave of 12, a wheel by 100 and a length by one beat.
    EXPECT_EQ(editor->StepSize(note, COL_VALUE2, true, true), 10);
    EXPECT_EQ(editor->StepSize(note, COL_VALUE1, true, true), 12);
    EXPECT_EQ(editor->StepSize(wheel, COL_VALUE1, true, true), 100);
    EXPECT_EQ(editor->StepSize(note, COL_VALUE2, false, true), 1);
    EXPECT_EQ(editor->StepSize(note, COL_VALUE3, true, true), 480);
    EXPECT_EQ(editor->StepSize(note, COL_POSITION, true, false), 480) << "on a beat: a beat";

    const int before = Undos();
    ASSERT_TRUE(editor->StepValue(note, COL_VALUE2, 30)); // three Ctrl steps held, one commit
    EXPECT_EQ((At(note).msg >> 16) & 0xFF, 127u) << "100 + 30 stops at 127";
    EXPECT_EQ(Undos(), before + 1);

    ASSERT_TRUE(editor->CommitText(wheel, COL_VALUE1, "8191"));
    // A step past the end succeeds and stays at 8191, whereas typing 8192 is refused. The sum
    // below decodes the data bytes: 127 * 128 + 127 - 8192 = 8191.
    ASSERT_TRUE(editor->StepValue(wheel, COL_VALUE1, 1));
    const DWORD msg = At(wheel).msg;
    EXPECT_EQ(long((msg >> 16) & 0x7F) * 128 + long((msg >> 8) & 0x7F) - 8192, 8191);
}

TEST_F(EventListEditTest, KindChoiceRemakesTheEventAtItsTick) {
    const DWORD d5 = RowOf(480, EVT_CHANNEL, 0x90);
    // The new wheel takes over the note's tick and channel but not its length of 120. As the tick
    // stays the same, the row number remains usable.
    ASSERT_TRUE(editor->CommitChoice(d5, COL_KIND, KIND_PITCH_WHEEL));
    EXPECT_EQ(At(d5).tick, 480);
    EXPECT_EQ(At(d5).type, EVT_CHANNEL);
    EXPECT_EQ(At(d5).msg & 0xFFFFFF, 0x4000E2u) << "channel 3, data 0 and 64";
    EXPECT_EQ(At(d5).duration, 0);

    const DWORD control = RowOf(240, EVT_CHANNEL, 0xB0);
    ASSERT_TRUE(editor->CommitChoice(control, COL_KIND, KIND_LYRIC));
    EXPECT_EQ(At(control).type, EVT_LYRIC);
    EXPECT_EQ(At(control).duration, 480) << "one quarter note";
    // Zeroed, so that it is a valid empty string before GetLyric fills it.
    char text[256] = {};
    track->GetLyric(&At(control), text);
    EXPECT_STREQ(text, "---");

    const DWORD syllable = RowOf(1440, EVT_LYRIC);
    // A lyric's message has no channel to keep, so the new wheel takes the track's. Channels count
    // from 0 here: 5 appears as the low digit of 0xE5.
    ASSERT_TRUE(track->SetChannel(5));
    ASSERT_TRUE(editor->CommitChoice(syllable, COL_KIND, KIND_PITCH_WHEEL));
    EXPECT_EQ(At(syllable).msg & 0xFFFFFF, 0x4000E5u) << "the track's override channel";

    // One undo must bring back both the kind and the syllable's text, so the kind change has to be
    // a single step.
    song->Undo(nullptr);
    EXPECT_EQ(At(syllable).type, EVT_LYRIC);
    track->GetLyric(&At(syllable), text);
    EXPECT_STREQ(text, "la");
}

TEST_F(EventListEditTest, InsertKeepsTheEventAndDeleteIsUndone) {
    const DWORD row = RowOf(480, EVT_CHANNEL, 0x90);
    // A copy by value, because At refers to the event inside the track and the insertion shifts
    // the rows.
    const tagEVENT original = At(row);
    const auto copy = editor->InsertCopy(row);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, row);
    EXPECT_EQ(At(row + 1).msg, original.msg) << "the event moved one row down";
    EXPECT_EQ(At(row).msg, original.msg);
    EXPECT_EQ(At(row).tick, original.tick);
    // Taken after the insertion, so that the undo below is measured against the track with both
    // events and takes back the deletion alone.
    const long count = track->GetNumEvents();
    ASSERT_TRUE(editor->Delete(row));
    EXPECT_EQ(track->GetNumEvents(), count - 1);
    song->Undo(nullptr);
    EXPECT_EQ(track->GetNumEvents(), count);
}

} // namespace
