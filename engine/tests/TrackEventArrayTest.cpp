// The track's event array: order, capacity, searches, inserts, deletes, merges and sorts.

#include "TrackTestSupport.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace tracktest;

namespace {

// Runs the event array on a track created without a song, so that order, counts and capacity can
// be checked alone.
class EventArray : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(track.Create(nullptr, 0)); }

    // Insert places by tick. With ascending ticks the events therefore get the same indexes as in
    // the list, which the tests rely on.
    void Fill(std::initializer_list<tagEVENT> events) {
        for (const tagEVENT& e : events)
            ASSERT_TRUE(Insert(track, e));
    }

    CIndependentTrack track;
};

TEST_F(EventArray, LyricFamilyAtOneTickKeepsBreakPrepareSyllableOrder) {
    std::array<BYTE, 3> order = {EVT_LYRIC, EVT_LINE_BREAK, EVT_PREPARE_LINE};
    // next_permutation reaches all six orders only when it starts from the ascending one.
    std::sort(order.begin(), order.end());
    do {
        CIndependentTrack t;
        ASSERT_TRUE(t.Create(nullptr, 0));
        // The controllers at 40 and 60 show that the family stays between its neighbours in time,
        // whatever the order of insertion.
        ASSERT_TRUE(Insert(t, Controller(40, 7, 100)));
        ASSERT_TRUE(Insert(t, Controller(60, 7, 100)));
        for (BYTE type : order)
            ASSERT_TRUE(Insert(t, Event(50, type)));
        const std::vector<BYTE> expected = {EVT_CHANNEL, EVT_LINE_BREAK, EVT_PREPARE_LINE,
                                            EVT_LYRIC, EVT_CHANNEL};
        EXPECT_EQ(Types(t), expected) << int(order[0]) << int(order[1]) << int(order[2]);
    } while (std::next_permutation(order.begin(), order.end()));
}

// A negative result puts the first event in front, a positive one the second, and 0 leaves the
// order open. The tick decides first. At equal ticks, two events of the lyric family are ranked,
// and two syllables give -1, so a new one goes in front of an equal one. If either type is outside
// the family the result is 0.
TEST_F(EventArray, ComparePriorityRanksOnlyTheLyricFamily) {
    struct Case {
        long tick1;
        BYTE type1;
        long tick2;
        BYTE type2;
        int expected;
    };
    const Case cases[] = {
        {5, EVT_CHANNEL, 6, EVT_LYRIC, -1},       {6, EVT_LINE_BREAK, 5, EVT_LYRIC, 1},
        {5, EVT_LYRIC, 5, EVT_LINE_BREAK, 1},     {5, EVT_LINE_BREAK, 5, EVT_PREPARE_LINE, -1},
        {5, EVT_LYRIC, 5, EVT_LYRIC, -1},         {5, EVT_CHANNEL, 5, EVT_LYRIC, 0},
        {5, EVT_PREPARE_LINE, 5, EVT_DISPLAY, 0}, {5, EVT_TEMPO, 5, EVT_METER, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(track.ComparePriority(c.tick1, c.type1, c.tick2, c.type2), c.expected)
            << c.tick1 << "/" << int(c.type1) << " vs " << c.tick2 << "/" << int(c.type2);
}

TEST_F(EventArray, GrowsByBlocksOf128AndShrinksWhenMuchIsSpare) {
    ASSERT_TRUE(track.SetNumEvents(128));
    EXPECT_EQ(track.GetEventSpaceSize(), 256) << "a count at the capacity allocates count + 128";
    ASSERT_TRUE(track.SetNumEvents(100));
    EXPECT_EQ(track.GetEventSpaceSize(), 256) << "a smaller count only changes the count";

    CIndependentTrack full;
    ASSERT_TRUE(full.Create(nullptr, 0));
    // A new track has room for 128 events, so these fill it exactly and the next insert is the one
    // that must grow it.
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(Insert(full, Controller(i, 7, 1)));
    EXPECT_EQ(full.GetEventSpaceSize(), 128);
    ASSERT_TRUE(Insert(full, Controller(500, 7, 1)));
    EXPECT_EQ(full.GetEventSpaceSize(), 256);
    EXPECT_EQ(full.GetNumEvents(), 129);

    CIndependentTrack wide;
    ASSERT_TRUE(wide.Create(nullptr, 0));
    // 512 + 128 = 640. Lowering the count to 300 below leaves that capacity alone.
    ASSERT_TRUE(wide.SetNumEvents(512));
    ASSERT_EQ(wide.GetEventSpaceSize(), 640);
    ASSERT_TRUE(wide.SetNumEvents(300));
    // A single delete gives back one block of 128, from 640 to 512, although 341 places are spare
    // with 299 events.
    ASSERT_TRUE(wide.DeleteEvent(10, 0));
    EXPECT_EQ(wide.GetEventSpaceSize(), 512);
    EXPECT_EQ(wide.GetNumEvents(), 299);
    // Removes 200 of the 299 events. Unlike the single delete, it cuts the capacity to fit at
    // once, to 99 + 128 = 227.
    ASSERT_TRUE(wide.DeleteMultiEvents(0, 199));
    EXPECT_EQ(wide.GetNumEvents(), 99);
    EXPECT_EQ(wide.GetEventSpaceSize(), 99 + 128) << "a range delete keeps count + 128";
}

TEST_F(EventArray, TickToEventIndexFindsFirstOrLastOfEqualTicks) {
    EXPECT_EQ(track.TickToEventIndex(10, 0), 0) << "empty track";
    Fill({Controller(0, 7, 1), Controller(10, 7, 2), Controller(10, 7, 3), Controller(20, 7, 4)});
    struct Case {
        long tick;
        int last;
        long expected;
    };
    // An exact tick gives the first or last of its equals: 1 or 2 for tick 10. A tick in between
    // gives the last event before it, 2 for tick 15 whatever the flag. Before the first event the
    // answer is 0, not a failure, so a caller must compare the ticks itself.
    const Case cases[] = {{10, 0, 1}, {10, 1, 2}, {15, 0, 2}, {15, 1, 2}, {5, 0, 0},
                          {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0},  {20, 0, 3}, {25, 1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(track.TickToEventIndex(c.tick, c.last), c.expected)
            << "tick " << c.tick << " last " << c.last;
    // TickToEvent takes the last of equal ticks, here index 2.
    EXPECT_EQ(track.TickToEvent(10), track.GetEvent(2, 1));
}

TEST_F(EventArray, FindInsertionIndexPlacesByTickAndLyricRank) {
    EXPECT_EQ(track.FindInsertionIndex(30, EVT_CHANNEL), 0u);
    Fill({Controller(10, 7, 1), Event(20, EVT_LINE_BREAK), Event(20, EVT_LYRIC),
          Controller(30, 7, 2)});
    struct Case {
        long tick;
        BYTE type;
        DWORD expected;
    };
    // A prepare event at tick 20 goes between the break at 1 and the syllable at 2. A break or
    // syllable goes in front of its equal, at 1 or 2, as ComparePriority gives -1 for equal types.
    // Tick 40 gives 4, the event count, which means an append.
    const Case cases[] = {{5, EVT_CHANNEL, 0}, {15, EVT_CHANNEL, 1},    {20, EVT_PREPARE_LINE, 2},
                          {20, EVT_LYRIC, 2},  {20, EVT_LINE_BREAK, 1}, {40, EVT_CHANNEL, 4},
                          {25, EVT_LYRIC, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(track.FindInsertionIndex(c.tick, c.type), c.expected)
            << "tick " << c.tick << " type " << int(c.type);
}

TEST_F(EventArray, TickToIndexReportsTheEventAndTheGapAroundIt) {
    // No case expects -7, so a value that was not written shows up.
    long prevEnd = -7;
    long nextStart = -7;
    // On an empty track the result is 0 although there is no event 0. The gap runs from the asked
    // tick to the largest long, 0x7FFFFFFF.
    EXPECT_EQ(track.TickToIndex(100, 0, &prevEnd, &nextStart), 0);
    EXPECT_EQ(prevEnd, 100);
    EXPECT_EQ(nextStart, 0x7FFFFFFF);

    // 0: note 0..50, 1: syllable 60..90, 2: controller 100, 3: note 120..150, 4: syllable 200..210
    Fill({Note(0, 50), Event(60, EVT_LYRIC, 0, 30), Controller(100, 7, 1), Note(120, 30),
          Event(200, EVT_LYRIC, 0, 10)});
    struct Case {
        long tick;
        BYTE flags;
        long result;
        long prevEnd;
        long nextStart;
    };
    // The two low bits choose which events may be the result: 0 notes, 1 syllables, 3 any. Bit 2
    // (value 4) measures the gap between syllables instead of notes. At tick 110 the next note
    // starts at 120, but the next syllable at 200. The previous end is tick plus duration, 60 + 30
    // = 90 for the syllable, and 0 if there is none.
    const Case cases[] = {
        {110, 0, 0, 0, 120},          // last note at or before 110 is event 0
        {110, 3, 2, 50, 120},         // any event: the controller; previous note ends at 50
        {110, 1 | 4, 1, 0, 200},      // syllables: event 1; no syllable before it
        {110, 1 | 4 | 8, 1, 90, 200}, // with bit 3 the walk starts at the result itself
        {130, 0, 3, 50, 0x7FFFFFFF},  // no note after 130
        {130, 2, -1, 0, 0x7FFFFFFF},  // mode 2 never stops
        {-5, 3, -1, 0, 0},            // before every event
    };
    for (const Case& c : cases) {
        // Reset for each case, so that the last case's values can't satisfy this one.
        prevEnd = nextStart = -7;
        EXPECT_EQ(track.TickToIndex(c.tick, c.flags, &prevEnd, &nextStart), c.result)
            << "tick " << c.tick << " flags " << int(c.flags);
        EXPECT_EQ(prevEnd, c.prevEnd) << "tick " << c.tick << " flags " << int(c.flags);
        EXPECT_EQ(nextStart, c.nextStart) << "tick " << c.tick << " flags " << int(c.flags);
    }
    // Either output may be null when only the index is wanted.
    EXPECT_EQ(track.TickToIndex(110, 3, nullptr, nullptr), 2);
}

TEST_F(EventArray, FindNextAndPreviousEventOfAType) {
    Fill({Event(0, EVT_MARKER), Note(10, 5), Event(20, EVT_MARKER), Note(30, 5),
          Event(40, EVT_MARKER)});
    EXPECT_EQ(track.FindNextEvent(0, EVT_MARKER), 2);
    // The search starts after the given index, so -1 is needed to include event 0. There 0 is a
    // real match, whereas in the next line it means that nothing was found.
    EXPECT_EQ(track.FindNextEvent(-1, EVT_MARKER), 0);
    EXPECT_EQ(track.FindNextEvent(4, EVT_MARKER), 0) << "none after the last";
    EXPECT_EQ(track.FindPrevEvent(4, EVT_MARKER), 2);
    EXPECT_EQ(track.FindPrevEvent(2, EVT_MARKER), 0) << "event 0 is never reported";
}

TEST_F(EventArray, InsertEventSmartCopiesANeighbourOrMakesAQuarterNote) {
    DWORD at = 99;
    // Index 5 is far past the end of the empty track. The event is put at 0, and `at` tells the
    // caller so.
    ASSERT_TRUE(track.InsertEventSmart(5, &at));
    EXPECT_EQ(at, 0u);
    const tagEVENT first = Events(track)[0];
    EXPECT_EQ(first.tick, 0);
    EXPECT_EQ(first.duration, 120);
    EXPECT_EQ(first.type, EVT_CHANNEL);
    // Status 0x90, key 60 and velocity 100, the same message layout as elsewhere. The duration of
    // 120 is one quarter.
    EXPECT_EQ(first.msg, 0x90u | 60 << 8 | 100 << 16);

    ASSERT_TRUE(Insert(
        track, Event(50, EVT_MCI, DWORD(track.AddTextBuffer("play", 3)), 0, EVENT_SELECTED)));
    // Inserting at 2 copies event 1, the MCI event just before the gap, and not the note at 0.
    ASSERT_TRUE(track.InsertEventSmart(2, &at));
    EXPECT_EQ(at, 2u);
    const std::vector<tagEVENT> events = Events(track);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].type, EVT_MCI);
    // If both events shared a slot, deleting one would free the text of the other.
    EXPECT_NE(events[2].msg, events[1].msg) << "the copy owns a slot of its own";
    char text[16];
    ASSERT_NE(track.GetTextBuffer(events[2].msg, text), nullptr);
    EXPECT_STREQ(text, "play");
    EXPECT_EQ(track.GetTextBuffer(events[2].msg, nullptr)->kind, 3);
    ExpectConsistent(track);
    // The copy takes over the selection flag, and the stored count has to follow.
    EXPECT_EQ(track.GetNumSelectEvents(), 2);
}

TEST_F(EventArray, InsertAtAnIndexSelectsThroughTheCount) {
    Fill({Controller(0, 7, 1), Controller(10, 7, 1)});
    // Selects the event at index 1, which the next insert pushes up to index 2.
    ASSERT_TRUE(track.Select(1));
    // The gap opens where a selected event stood; the new event must still be counted.
    ASSERT_TRUE(track.InsertEvent(DWORD(1), 5L, 0L, WORD(0), DWORD(0xB0), BYTE(EVT_CHANNEL),
                                  EVENT_SELECTED, 0));
    EXPECT_EQ(track.GetNumSelectEvents(), 2);
    // An unselected event at the same place must leave the count at 2. The casts pick the
    // InsertEvent that takes an index before the tick.
    ASSERT_TRUE(
        track.InsertEvent(DWORD(1), 5L, 0L, WORD(0), DWORD(0xB0), BYTE(EVT_CHANNEL), BYTE(0), 0));
    ExpectConsistent(track);
    EXPECT_FALSE(
        track.InsertEvent(DWORD(9), 5L, 0L, WORD(0), DWORD(0xB0), BYTE(EVT_CHANNEL), BYTE(0), 0))
        << "index past the end";
}

TEST_F(EventArray, ComputeMSecClearsDurationsOfEventsThatAreNotNotes) {
    Fill({Controller(0, 7, 1), Note(10, 30), Event(20, EVT_LYRIC, 0, 30)});
    // The durations are written straight into the events, so the controller gets one that
    // ComputeMSec has to clear. The note and the syllable keep theirs.
    for (DWORD i = 0; i < 3; ++i)
        track.GetEvent(i, 1)->duration = 30;
    ASSERT_TRUE(track.ComputeMSec());
    const std::vector<tagEVENT> events = Events(track);
    EXPECT_EQ(events[0].duration, 0);
    EXPECT_EQ(events[1].duration, 30);
    EXPECT_EQ(events[2].duration, 30);
    // Index 3 is one past the last of the three events and is refused.
    EXPECT_FALSE(track.ComputeMSec(3));
}

TEST_F(EventArray, MergeShiftsIncomingEventsAndPutsThemFirstAtEqualTicks) {
    Fill({Controller(0, 7, 1), Controller(30, 7, 2)});
    tagEVENT incoming[] = {Controller(20, 10, 3), Controller(80, 10, 4)};
    // The shift of -50 takes tick 20 to -30, which is clamped to 0, and tick 80 to 30. Both land
    // on ticks the track already uses, which is the case where the order of equals shows.
    ASSERT_TRUE(track.MergeEvents(2, incoming, -50, 0));
    EXPECT_EQ(incoming[0].tick, 0) << "the shifted tick is written back, clamped at 0";
    EXPECT_EQ(incoming[1].tick, 30);
    const std::vector<tagEVENT> events = Events(track);
    ASSERT_EQ(events.size(), 4u);
    const std::vector<DWORD> messages = {incoming[0].msg, Controller(0, 7, 1).msg, incoming[1].msg,
                                         Controller(30, 7, 2).msg};
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].msg, messages[i]) << i;
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{0, 0, 30, 30}));
}

TEST_F(EventArray, MergeRecountsTheSelection) {
    Fill({Controller(0, 7, 1)});
    // Both incoming events are selected and the track has no selection before, so the count of 2
    // can come only from them.
    tagEVENT incoming[] = {Note(10, 20, 60, EVENT_SELECTED), Note(40, 100, 62, EVENT_SELECTED)};
    ASSERT_TRUE(track.MergeEvents(2, incoming, 0, 1));
    EXPECT_EQ(track.GetNumSelectEvents(), 2);
    EXPECT_TRUE(track.IsSelected());
    ExpectConsistent(track);
    // The second note ends last, at 40 + 100 = 140, so the merge has to work out the end and the
    // longest duration anew.
    EXPECT_EQ(track.GetTotalTS(), 140);
    EXPECT_EQ(track.GetMaxDuration(), 100);
}

TEST_F(EventArray, SlotsLiveAndDieWithTheirEvents) {
    // An event of these types holds a slot number in its message. The texts and the raw data are
    // in separate tables.
    const long mci = track.AddTextBuffer("mci one", 0);
    const long data = track.AddUnknowData("\x01\x02\x03", 3, 7);
    Fill({Event(0, EVT_MCI, DWORD(mci)), Event(10, EVT_UNKNOWN_DATA, DWORD(data)),
          Event(20, EVT_SMF_TEXT, DWORD(track.AddTextBuffer("text", 1)))});
    ASSERT_TRUE(track.DeleteEvent(0, 0));
    EXPECT_EQ(track.GetTextBuffer(DWORD(mci), nullptr)->used, 0) << "the slot was freed";
    // Freed slots are used again, so a slot number kept after its event was deleted may name
    // another event's text.
    EXPECT_EQ(track.AddTextBuffer("reused", 0), mci) << "and is handed out again";
    // Index 0 again: after the first delete the raw data event has moved down to it.
    ASSERT_TRUE(track.DeleteEvent(0, 0));
    EXPECT_EQ(track.GetUnknowData(DWORD(data))->used, 0);
    // A freed slot has size 0, while a number outside the table gives -1, so the two can be told
    // apart.
    EXPECT_EQ(track.GetUnknowDataSize(DWORD(data)), 0);
    EXPECT_EQ(track.GetUnknowDataSize(99), -1);
    EXPECT_EQ(track.GetTextBufferLength(99), -1);
}

TEST_F(EventArray, DeleteMultiEventsChecksItsRange) {
    Fill({Note(0, 10), Note(10, 500), Note(20, 10, 60, EVENT_SELECTED), Note(30, 10)});
    EXPECT_TRUE(track.DeleteMultiEvents(2, 1)) << "first = last + 1 is an empty range";
    EXPECT_FALSE(track.DeleteMultiEvents(2, 4));
    EXPECT_FALSE(track.DeleteMultiEvents(3, 1));
    // Takes out the note that ends the track, at 10 + 500 = 510, and the only selected one, so
    // both the end and the selection count must be recomputed.
    ASSERT_TRUE(track.DeleteMultiEvents(1, 2));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{0, 30}));
    ExpectConsistent(track);
    // The last remaining note runs from 30 to 40.
    EXPECT_EQ(track.GetTotalTS(), 40) << "the long note that ended the track is gone";
    ASSERT_TRUE(track.DeleteMultiEvents(0, 1));
    EXPECT_EQ(track.GetNumEvents(), 0);
    ExpectConsistent(track);
}

TEST_F(EventArray, DeleteSelectEventsRemovesExactlyTheMarkedEvents) {
    // The value 0x02 is bit 1, and the calls below name it by that bit number. It is separate from
    // the selection flag, so marked events can go while selected ones stay.
    constexpr BYTE MARK = 0x02;
    Fill({Event(0, EVT_METER), Event(0, EVT_TEMPO, 0, 0, MARK), Note(10, 5, 60, EVENT_SELECTED),
          Event(480, EVT_TEMPO, 0, 0, MARK), Note(500, 5)});
    // Callers store the mark count in the selected count before deleting marked events.
    ASSERT_TRUE(track.SetNumSelectEvents(2, 1));
    // Only the two tempo events carry the mark. The selected note lacks it and survives, which is
    // why the count must end at 1 and not 0.
    ASSERT_TRUE(track.DeleteSelectEvents(1, 0));
    EXPECT_EQ(Types(track), (std::vector<BYTE>{EVT_METER, EVT_CHANNEL, EVT_CHANNEL}));
    EXPECT_EQ(track.GetNumSelectEvents(), 1) << "the selection is recounted, not zeroed";
    EXPECT_EQ(track.GetEventSpaceSize(), 3 + 128);
    ExpectConsistent(track);
}

TEST_F(EventArray, DeleteSelectEventsTrustsTheMarksNotTheStoredCount) {
    const long slot = track.AddTextBuffer("keep me", 0);
    Fill({Event(0, EVT_MCI, DWORD(slot), 0, EVENT_SELECTED), Note(10, 5)});
    // A stale count with no event marked: nothing may be freed or removed.
    ASSERT_TRUE(track.SetNumSelectEvents(5, 2));
    // Bit 2 is set in no event, so the stored count of 5 must not lead to a delete or a freed
    // slot.
    ASSERT_TRUE(track.DeleteSelectEvents(2, 0));
    EXPECT_EQ(track.GetNumEvents(), 2);
    char text[16];
    track.GetTextBuffer(DWORD(slot), text);
    EXPECT_STREQ(text, "keep me");
    // Marked events, but a count of 0 and no selection bit: they still go, with their slots.
    track.GetData()->selected = 0;
    track.GetData()->selection = 0;
    ASSERT_TRUE(track.DeleteSelectEvents(0, 0));
    EXPECT_EQ(track.GetNumEvents(), 1);
    EXPECT_EQ(track.GetTextBuffer(DWORD(slot), nullptr)->used, 0);
    ExpectConsistent(track);
}

TEST_F(EventArray, SortIsStableAndPutsTheLyricFamilyInOrder) {
    // Makes room for seven events without inserting them, as InsertEvent would already put them in
    // order.
    ASSERT_TRUE(track.SetNumEvents(7));
    tagEVENT* e = track.GetEvents(1);
    const tagEVENT unsorted[] = {Controller(50, 1, 1), Event(20, EVT_LYRIC, 0, 0, 0, 1),
                                 Controller(20, 2, 2), Event(20, EVT_PREPARE_LINE),
                                 Controller(20, 3, 3), Event(20, EVT_LINE_BREAK),
                                 Controller(10, 4, 4)};
    std::copy(std::begin(unsorted), std::end(unsorted), e);
    // By tick alone the order is the controller at 10, the five events at 20 as they stood, then
    // the one at 50. At tick 20 the lyric family holds places 1, 3 and 5, and break, prepare and
    // syllable are dealt out to those same places.
    ASSERT_TRUE(track.SortEvents());
    const std::vector<tagEVENT> sorted = Events(track);
    const std::vector<BYTE> types = {EVT_CHANNEL, EVT_LINE_BREAK, EVT_CHANNEL, EVT_PREPARE_LINE,
                                     EVT_CHANNEL, EVT_LYRIC,      EVT_CHANNEL};
    EXPECT_EQ(Types(track), types);
    // The controllers at tick 20 keep their order and their places among the lyric family.
    EXPECT_EQ(sorted[0].msg, Controller(10, 4, 4).msg);
    EXPECT_EQ(sorted[2].msg, Controller(20, 2, 2).msg);
    EXPECT_EQ(sorted[4].msg, Controller(20, 3, 3).msg);
    EXPECT_EQ(sorted[6].tick, 50);
    ExpectConsistent(track);
}

TEST_F(EventArray, SlideAndShiftMoveTicksButNeverBelowZero) {
    Fill({Note(10, 5), Note(20, 5), Note(30, 5), Note(40, 5)});
    // Ticks 10 and 20 become 35 and 45 and so pass 30 and 40, which means the slide has to sort
    // the events again.
    ASSERT_TRUE(track.SlideEvents(0, 1, 25));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{30, 35, 40, 45}));
    ExpectConsistent(track);
    EXPECT_TRUE(track.SlideEvents(2, 1, 5)) << "first = last + 1 moves nothing";
    EXPECT_FALSE(track.SlideEvents(1, 4, 5));
    // Each tick is clamped by itself: 30 - 35 and 35 - 35 both give 0, so the distance between
    // those two events is lost.
    ASSERT_TRUE(track.ShiftEvents(-35));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{0, 0, 5, 10}));
    ExpectConsistent(track);
}

TEST_F(EventArray, ChangeEventPositionKeepsEndAndLongestIndexesRight) {
    // 0: note 50..1050 (ends the track, longest), 1..3 short notes.
    Fill({Note(50, 1000), Note(100, 50), Note(200, 60), Note(300, 40)});
    // The track stores the indexes of the event that ends last and of the longest one. Here both
    // are the note that runs from 50 to 1050, and every move or delete must keep them pointing to
    // the right events.
    ASSERT_EQ(track.GetEndEventIndex(), 0u);
    DWORD at = 0;
    // Moving a short note in front of the long one shifts the long one's index.
    ASSERT_TRUE(track.ChangeEventPosition(3, 0, &at));
    EXPECT_EQ(at, 0u);
    ExpectConsistent(track);
    EXPECT_EQ(track.GetEndEventIndex(), 1u);
    EXPECT_EQ(track.GetMaxDurationIndex(), 1u);
    // Deleting the event the stored index now names must recompute the end.
    ASSERT_TRUE(track.DeleteEvent(1, 0));
    ExpectConsistent(track);
    // What is left ends at 40, 150 and 260.
    EXPECT_EQ(track.GetTotalTS(), 260);
    // Moving the end event itself.
    ASSERT_TRUE(track.ChangeEventPosition(2, 10, &at));
    ExpectConsistent(track);
    // The note of 60 ticks now runs from 10 to 70, so the end falls back to the note from 100 to
    // 150.
    EXPECT_EQ(track.GetTotalTS(), 150);
    EXPECT_FALSE(track.ChangeEventPosition(9, 10, &at));
}

TEST_F(EventArray, ChangeEventDurationRecomputesTheEnd) {
    Fill({Note(0, 500), Note(100, 50)});
    // The first note ended the track at 500. Shortened, it ends at 10, and the end passes to the
    // second note at 100 + 50 = 150. A lengthened note below takes it to 100 + 900.
    ASSERT_TRUE(track.ChangeEventDuration(0, 10));
    ExpectConsistent(track);
    EXPECT_EQ(track.GetTotalTS(), 150);
    ASSERT_TRUE(track.ChangeEventDuration(1, 900));
    ExpectConsistent(track);
    EXPECT_EQ(track.GetTotalTS(), 1000);
}

TEST_F(EventArray, DragEventMovesARangeAndResorts) {
    Fill({Note(40, 5), Note(60, 5), Note(80, 5), Note(90, 5)});
    // The first event stands at 40, so -100 becomes -40 for the whole range. Unlike ShiftEvents,
    // this keeps the distances: 40, 60 and 80 become 0, 20 and 40.
    ASSERT_TRUE(track.DragEvent(0, 2, -100));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{0, 20, 40, 90}))
        << "the delta is limited by the first event's tick";
    // A last index of -1 means through the end of the track, so the event at 90 moves too, to 140.
    ASSERT_TRUE(track.DragEvent(0, -1, 50));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{50, 70, 90, 140}));
    // Event 3 alone goes from 140 to 40 and has to be sorted to the front.
    ASSERT_TRUE(track.DragEvent(3, 3, -100));
    EXPECT_EQ(Ticks(track), (std::vector<std::int32_t>{40, 50, 70, 90}));
    ExpectConsistent(track);
}

TEST_F(EventArray, FieldChangesCheckTheirRanges) {
    // A note on for channel 0, with key 0x3C and velocity 100. Data bytes go up to 127 and
    // channels up to 15, and a refused change leaves the message untouched.
    Fill({Event(0, EVT_CHANNEL, 0x3C90 | 100 << 16)});
    EXPECT_FALSE(track.ChangeEventData1(0, 128));
    EXPECT_EQ(Events(track)[0].msg, 0x3C90u | 100 << 16);
    EXPECT_FALSE(track.ChangeEventChannel(0, 16));
    ASSERT_TRUE(track.ChangeEventChannel(0, 9));
    ASSERT_TRUE(track.ChangeEventData(0, 64, 1));
    // The channel goes into the low four bits of the status, 0x90 to 0x99. The key 64 is 0x40 and
    // the velocity 1 sits in the third byte.
    EXPECT_EQ(Events(track)[0].msg, 0x4099u | 1 << 16);
    EXPECT_FALSE(track.ChangeEventData(0, 1, 200)) << "one byte out of range fails the pair";
    // Stores both message words as given, without the range checks of the calls above.
    ASSERT_TRUE(track.ChangeEventMessage(0, 7, 0xDEADBEEF));
    EXPECT_EQ(Events(track)[0].msg0, 7);
    EXPECT_EQ(Events(track)[0].msg, 0xDEADBEEFu);
    EXPECT_FALSE(track.ChangeEventMessage0(1, 0));
}

} // namespace
