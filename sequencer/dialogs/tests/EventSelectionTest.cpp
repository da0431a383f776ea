// Selecting events by conditions: the three-valued test of each condition and the walks over
// the scopes.

#include "dialogs/EventSelection.h"

#include "EngineEditFixture.h"

namespace {

// Tests which events a set of conditions selects, first on single events without a song and then
// on tracks of the engine. The predicates PassesSelectEvents and PassesBeatSelect judge one event
// together with its beat, which the caller supplies. SelectEvents applies such conditions to a
// song, and its scope decides which tracks and events are tested at all. SelectRange goes by ticks
// alone. Value ranges include both ends.
ValueRegions Only(int low, int high) {
    return ValueRegions{{{low, high}}};
}

// The message is packed with the status in the lowest byte and the two data bytes above it:
// 0x403C90 is status 0x90, key 0x3C = 60, velocity 0x40 = 64. Type 0 goes with such channel
// messages, and other types mark events of other kinds.
tagEVENT Event(DWORD msg, BYTE type = 0, long duration = 0) {
    tagEVENT e{};
    e.msg = msg;
    e.type = type;
    e.duration = std::int32_t(duration);
    return e;
}

// Each part gives pass, fail or no opinion; an event passes when one part passes and none
// fails. Rows: (beat part, channel part, other part) with the beat bar holding beat 2 and the
// channel bar channel 10; the kind part stays without opinion.
TEST(PassesSelectEvents, ThreeValuedPartsAsATruthTable) {
    // OFF means that the condition is switched off, which differs from FAIL: it neither selects
    // the event nor keeps another part from selecting it.
    enum Part { OFF, PASS, FAIL };
    struct Row {
        Part beat, channel;
        bool otherEvent; // a text event (the other part), else a channel message
        bool otherCheck;
        bool selected;
    };
    const Row rows[] = {
        {OFF, OFF, false, false, false}, // nobody has an opinion
        {PASS, OFF, false, false, true},   {FAIL, OFF, false, false, false},
        {OFF, PASS, false, false, true},   {OFF, FAIL, false, false, false},
        {PASS, PASS, false, false, true},  {PASS, FAIL, false, false, false},
        {FAIL, PASS, false, false, false}, {OFF, OFF, true, true, true}, // other passes
        {OFF, OFF, true, false, false},    {PASS, OFF, true, false, true},
        {FAIL, OFF, true, true, false}, // the channel part has no opinion on a text event
        {OFF, PASS, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.beat << row.channel << row.otherEvent << row.otherCheck);
        SelectEventsParams p;
        // The bars are filled in every row and only the switches change, so a filled bar behind a
        // closed switch must have no effect.
        p.beat = row.beat != OFF;
        p.beats = Only(2, 2);
        p.channel = row.channel != OFF;
        p.channels = Only(10, 10);
        p.other = row.otherCheck;
        // The bar counts channels from one and the status byte from zero: 9 here is channel 10 in
        // the bar, and 0 is channel 1.
        const int channel = row.channel == FAIL ? 0 : 9;
        const tagEVENT e = row.otherEvent ? Event(0, 65) : Event(DWORD(0xC0 + channel) | 5u << 8);
        const int beat = row.beat == FAIL ? 3 : 2;
        EXPECT_EQ(PassesSelectEvents(p, e, beat, 0), row.selected);
    }
}

// Each parameter set turns on one group of conditions, so a row shows what that group alone does
// to its own events and to those of other kinds.
TEST(PassesSelectEvents, KindsByTheirBars) {
    SelectEventsParams notes;
    notes.notes = notes.noteKey = true;
    // The rows test both ends and the key just below: 0x3C = 60 and 0x48 = 72 pass, 0x3B = 59 does
    // not.
    notes.keys = Only(60, 72);
    SelectEventsParams lengths;
    lengths.notes = lengths.noteLength = true;
    lengths.minLength = 10;
    lengths.maxLength = 20;
    SelectEventsParams wheel;
    wheel.wheel = true;
    // The wheel is measured from its centre. Data bytes 0x00 and 0x40 give 64 * 128 = 8192, which
    // counts as 0, so 0x4001E0 is one step above it and falls outside.
    wheel.wheels = Only(0, 0);
    SelectEventsParams bank;
    bank.program = bank.bank = true;
    // A bank is the value of controller 0: 0x0300B0 holds controller 0 with value 3.
    bank.banks = Only(3, 3);
    SelectEventsParams control;
    control.control = control.controlNumber = true;
    control.controlNumbers = Only(7, 7);
    SelectEventsParams other;
    other.other = true;
    struct Case {
        const char* name;
        // A reference, so the parameter sets above must live as long as the table.
        const SelectEventsParams& params;
        tagEVENT event;
        bool selected;
    };
    const Case cases[] = {
        {"C5 note-on", notes, Event(0x403C90), true},
        {"C6 note-on", notes, Event(0x404890), true},
        {"B4 note-on", notes, Event(0x403B90), false},
        {"note-off has no opinion", notes, Event(0x403C80), false},
        {"other kinds have none", notes, Event(0x0007B0), false},
        {"length inside", lengths, Event(0x403C90, 0, 20), true},
        {"length outside", lengths, Event(0x403C90, 0, 21), false},
        {"wheel bottom", wheel, Event(0x0000E0), false},
        {"wheel centre", wheel, Event(0x4000E0), true},
        {"wheel off centre", wheel, Event(0x4001E0), false},
        {"bank in range", bank, Event(0x0300B0), true},
        {"bank out of range", bank, Event(0x0400B0), false},
        // Without the controller group a bank condition does not select other controllers.
        {"volume under bank", bank, Event(0x6407B0), false},
        {"controller 7", control, Event(0x6407B0), true},
        {"controller 10", control, Event(0x640AB0), false},
        {"other: text", other, Event(0, 65), true},
        {"other: note-off", other, Event(0x403C80), true},
        {"other: note-on", other, Event(0x403C90), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesSelectEvents(c.params, c.event, 1, 0), c.selected);
    }
}

// The length condition concerns syllables, the events of type 16 here. The first set leaves it
// off, so a syllable of 500 ticks passes there, while the second set stops at 100.
TEST(PassesBeatSelect, KindsAndSyllableLengths) {
    BeatSelectParams syllables;
    syllables.syllables = true;
    BeatSelectParams all;
    all.mci = all.wave = all.sysEx = all.syllables = all.lineBreaks = all.prepareLines =
        all.displayCommands = all.singers = all.fileTexts = all.fileLyrics = all.others = true;
    all.syllableLength = true;
    all.minLength = 0;
    all.maxLength = 100;
    EXPECT_TRUE(PassesBeatSelect(syllables, Event(0, 16, 500), 1, 0));
    EXPECT_FALSE(PassesBeatSelect(syllables, Event(0x403C90), 1, 0));
    EXPECT_FALSE(PassesBeatSelect(syllables, Event(0, 17), 1, 0));
    // The upper limit belongs to the range: 100 passes and 101 does not, although every kind is
    // switched on.
    EXPECT_TRUE(PassesBeatSelect(all, Event(0, 16, 100), 1, 0));
    EXPECT_FALSE(PassesBeatSelect(all, Event(0, 16, 101), 1, 0));
    // The message is a note-on throughout, so the type alone tells these events apart. The cast
    // prints a failing type as a number, since a BYTE would come out as a character.
    for (BYTE type : {11, 12, 13, 17, 18, 19, 20, 65, 69, 0, 3})
        EXPECT_TRUE(PassesBeatSelect(all, Event(0x403C90, type), 1, 0)) << int(type);
}

// Characters that are not digits are skipped and do not end the number, so 1a2 3 reads as 123. A
// text without digits gives 0.
TEST(DigitsValue, ReadsOnlyDigits) {
    EXPECT_EQ(DigitsValue("1a2 3"), 123);
    EXPECT_EQ(DigitsValue("none"), 0);
    EXPECT_EQ(DigitsValue(""), 0);
    // 35 digits against the first 31 of them: what follows the 31st does not change the result.
    EXPECT_EQ(DigitsValue("12345678901234567890123456789012345"),
              DigitsValue("1234567890123456789012345678901"));
}

using SelectionWalk = EngineEditFixture;

TEST_F(SelectionWalk, ScopesDecideWhichEventsAreTested) {
    // Channel 10 messages at 0, 480 and 960; a channel 1 message at 600.
    CTrack* a =
        TrackOf(1, {Msg(0, 0x0509C9), Msg(480, 0x0509C9), Msg(600, 0x0509C0), Msg(960, 0x0509C9)});
    // TrackOf selects every track it makes, so this one is deselected again. Its event would pass
    // the channel condition, which leaves the scope as the only reason to skip it.
    CTrack* unselectedTrack = TrackOf(2, {Msg(480, 0x0509C9)}, false);
    unselectedTrack->Deselect();
    SelectEventsParams p;
    p.channel = true;
    p.channels = Only(10, 10);
    ASSERT_TRUE(song->SetFromThru(400, 960, 0));
    const auto selection = [](CTrack* track) {
        std::vector<int> flags;
        for (long i = 0; i < track->GetNumEvents(); ++i)
            flags.push_back(track->IsSelected(i));
        return flags;
    };

    // All four events start selected. Tick 0 lies before From and loses its selection although its
    // channel matches, and 600 fails by channel, which leaves 480 and 960.
    p.scope = SelectScope::RANGE; // outside From..Thru deselected, Thru included
    SelectEvents(song, p);
    EXPECT_EQ(selection(a), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(selection(unselectedTrack), (std::vector<int>{0}));

    a->SelectAll();
    // The start is now 1, 1, 1, 0. The last event would pass but stays off, and the one at tick 0
    // stays on although it lies outside From..Thru.
    a->Deselect(3);
    p.scope = SelectScope::SELECTED; // never selects what was not selected
    SelectEvents(song, p);
    EXPECT_EQ(selection(a), (std::vector<int>{1, 1, 0, 0}));

    // This scope looks past both the range and the track selection, so the deselected track gets
    // its event selected too.
    p.scope = SelectScope::ALL;
    SelectEvents(song, p);
    EXPECT_EQ(selection(a), (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(selection(unselectedTrack), (std::vector<int>{1}));
    EXPECT_EQ(a->GetNumSelectEvents(), 3);
}

// Each call replaces the selection left by the one before, so the counts do not add up. The track
// itself must be selected, which TrackOf sees to even when its events are not.
TEST_F(SelectionWalk, RangeSelectionWithAndWithoutThru) {
    CTrack* a = TrackOf(1, {Msg(0, 0x0509C9), Msg(480, 0x0509C9), Msg(960, 0x0509C9)}, false);
    SelectRange(song, 480, 960, false);
    EXPECT_EQ(a->GetNumSelectEvents(), 1);
    EXPECT_TRUE(a->IsSelected(1));
    SelectRange(song, 480, 960, true);
    EXPECT_EQ(a->GetNumSelectEvents(), 2);
    SelectRange(song, 480, 480, false); // From equal to Thru deselects everything
    EXPECT_EQ(a->GetNumSelectEvents(), 0);
}

} // namespace
