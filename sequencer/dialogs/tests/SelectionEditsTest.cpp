// Moving, stretching, re-channelling and re-voicing the selected events of the selected tracks.
#include "SongEditFixture.h"

#include "edits/SelectionEdits.h"

// Checks the bulk edits on events that are selected themselves and lie in a selected track: time
// shift and scale, channel change, and velocity, key and length changes. Small tracks are built
// with Add, the edit functions are called directly, and the events are read back with Find or
// Event. ExpectOneUndoStep undoes the edit it runs, so a test that wants to see the result calls
// the same edit again afterwards.
class SelectionEditsTest : public SongEditFixture {};

TEST_F(SelectionEditsTest, ShiftDistanceIsWorkedOutAtFrom) {
    // Four measures of 480 ticks; From in the middle of measure 3 (0-based 2).
    const long from = 2 * 480 + 200;
    // The clamp works on from itself. Five measures back from tick 1160 is cut to two, which lands
    // on tick 200 and keeps the place within the measure; three seconds back from 480 would be
    // -720 and is cut to -480.
    const struct {
        ShiftTimeParams::Unit unit;
        int offset;
        long from;
        long delta;
    } cases[] = {
        {ShiftTimeParams::MEASURES, 1, from, 480},
        {ShiftTimeParams::MEASURES, -1, from, -480},
        {ShiftTimeParams::MEASURES, -5, from, -960}, // never before measure 0
        {ShiftTimeParams::TICKS, -5, 3, -3},         // never before tick 0
        {ShiftTimeParams::TICKS, 7, 3, 7},
        {ShiftTimeParams::SECONDS, 1, 0, 240}, // 120 bpm: one second is two quarters
        {ShiftTimeParams::SECONDS, -3, 480, -480},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftDistance(song, c.from, c.unit, c.offset), c.delta)
            << c.unit << " " << c.offset << " from " << c.from;
}

TEST_F(SelectionEditsTest, ShiftMovesSelectedEventsOfSelectedTracksOnly) {
    Add(1, 1, 0x90, 60, 100, 60);
    Add(1, 240, 0x90, 62, 100, 60);
    Add(1, 300, 0x90, 64, 100, 60, false);
    Add(2, 10, 0x90, 70, 100, 60);
    SelectTrack(1, true);
    SelectTrack(2, false);
    // From is 3, so the shift of -5 is cut to -3. The event at tick 1 lies before From and still
    // moves, because its selection counts and not the range; 1 - 3 would be -2 and stops at 0.
    ASSERT_TRUE(song->SetFromThru(3, 480, 0));
    ShiftTimeParams params;
    params.offset = -5;
    ExpectOneUndoStep([&] { ShiftTime(song, params); });
    ShiftTime(song, params);
    EXPECT_NE(Find(1, 0, 0x90), nullptr);   // tick 1 lands on 0
    EXPECT_NE(Find(1, 237, 0x90), nullptr); // moved by -3
    EXPECT_NE(Find(1, 300, 0x90), nullptr); // not selected
    EXPECT_NE(Find(2, 10, 0x90), nullptr);  // track not selected
    // The events are in tick order with their milliseconds recomputed.
    const tagEVENT& moved = *Find(1, 237, 0x90);
    EXPECT_EQ(moved.msec, song->TickToMSec(237));
}

TEST_F(SelectionEditsTest, ScaleStretchesFromFromAndClampsAtZero) {
    // At 50 % about From 480, tick 960 becomes 480 + 240 = 720, and 481 becomes 480.5, cut to 480
    // with its length of 3 cut from 1.5 to 1.
    Add(1, 960, 0x90, 60, 100, 100);
    Add(1, 481, 0x90, 61, 100, 3);
    Add(1, 0, 0x90, 62, 100, 10);
    SelectTrack(1, true);
    ASSERT_TRUE(song->SetFromThru(480, 960, 0));
    ShiftTimeParams half{ShiftTimeParams::SCALE, ShiftTimeParams::TICKS, 50, 0};
    ExpectOneUndoStep([&] { ShiftTime(song, half); });
    ShiftTime(song, half);
    ASSERT_NE(Find(1, 720, 0x90), nullptr);
    EXPECT_EQ(Find(1, 720, 0x90)->duration, 50);
    EXPECT_EQ(Find(1, 480, 0x90)->duration, 1);
    EXPECT_NE(Find(1, 240, 0x90), nullptr); // 480 + trunc(0.5 × -480)

    // Stretching events before From past tick 0 stops them at 0; a percentage of 5000 counts
    // as 1000.
    ShiftTimeParams huge{ShiftTimeParams::SCALE, ShiftTimeParams::TICKS, 5000, 0};
    // Setting the range again makes 480 the fixed point of this stretch too. Ten times the
    // distance takes 720 to 480 + 2400 = 2880, while 240 would go to -1920 and stops at 0.
    ASSERT_TRUE(song->SetFromThru(480, 960, 0));
    ShiftTime(song, huge);
    EXPECT_EQ(Track(1)->GetEvent(0, 1)->tick, 0);
    const tagEVENT* far = Find(1, 480 + 10 * 240, 0x90);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->duration, 500);
}

TEST_F(SelectionEditsTest, ChannelReachesOnlyChannelMessages) {
    const DWORD note = Add(1, 0, 0x93, 60, 100, 60);
    const DWORD wheel = Add(1, 10, 0xE1, 0, 64);
    const DWORD other = Add(1, 20, 0xB2, 7, 100, 0, false);
    DWORD sysex = 0;
    // This event is selected and flagged EVT_CHANNEL like the others, so only its status byte
    // shows that it has no channel. Writing channel 5 into it would turn 0xF8 into 0xF4.
    ASSERT_TRUE(Track(1)->InsertEvent(30L, 0L, 0, 0xF8u, EVT_CHANNEL, EVENT_SELECTED, &sysex, 0));
    SelectTrack(1, true);
    ExpectOneUndoStep([&] { ChangeChannel(song, 16); });
    // 16 goes first, so the events already hold channel nibble F when the out-of-range 0 and 17
    // are tried, and both must leave it there.
    for (int channel : {16, 0, 17}) {
        ChangeChannel(song, channel);
        EXPECT_EQ(Event(1, note).msg & 0xFF, 0x9Fu) << channel;
        EXPECT_EQ(Event(1, wheel).msg & 0xFF, 0xEFu) << channel;
    }
    ChangeChannel(song, 5);
    EXPECT_EQ(Event(1, note).msg & 0xFF, 0x94u);
    EXPECT_EQ(Event(1, other).msg & 0xFF, 0xB2u);
    EXPECT_EQ(Event(1, sysex).msg & 0xFF, 0xF8u);
}

TEST_F(SelectionEditsTest, VelocityRampsOverFromThru) {
    const DWORD before = Add(1, 0, 0x90, 60, 10, 60);
    const DWORD middle = Add(1, 240, 0x90, 60, 10, 60);
    const DWORD after = Add(1, 960, 0x90, 60, 10, 60);
    SelectTrack(1, true);
    ASSERT_TRUE(song->SetFromThru(0, 480, 0));
    VelocityParams ramp;
    ramp.velocityOn = true;
    ramp.start = 0;
    ramp.end = 127;
    ExpectOneUndoStep([&] { ApplyVelocity(song, ramp); });
    ApplyVelocity(song, ramp);
    auto velocity = [&](DWORD i) { return int((Event(1, i).msg >> 16) & 0xFF); };
    // Halfway between 0 and 127 is 63.5, rounded up to 64. Tick 960 is past Thru and takes the end
    // value instead of following the slope to 254.
    EXPECT_EQ(velocity(middle), 64);
    EXPECT_EQ(velocity(after), 127);
    EXPECT_EQ(velocity(before), 0);
}

TEST_F(SelectionEditsTest, VelocityTable) {
    const struct {
        const char* what;
        // The third flag has two readings: with a ramp it makes start and end percentages of the
        // old velocity, without one it subtracts start instead of adding it.
        VelocityParams params;
        long tick;
        int key, velocity, duration;
        int newKey, newVelocity, newDuration;
    } cases[] = {
        {"percentage ramp at Thru", {true, true, true, 100, 50}, 480, 60, 100, 10, 60, 50, 10},
        {"plus clamps", {true, false, false, 50}, 0, 60, 100, 10, 60, 127, 10},
        {"minus clamps", {true, false, true, 120}, 0, 60, 100, 10, 60, 0, 10},
        {"ramp values clamped", {true, true, false, 300, 300}, 0, 60, 1, 10, 60, 127, 10},
        {"key up clamps",
         {false, true, false, 100, 100, true, 100, true},
         0,
         60,
         1,
         10,
         127,
         1,
         10},
        {"key down", {false, true, false, 100, 100, true, 12, false}, 0, 60, 1, 10, 48, 1, 10},
        {"length 0 %",
         {false, true, false, 100, 100, false, 0, true, true, 0},
         0,
         60,
         1,
         480,
         60,
         1,
         0},
        {"length 150 % of 5",
         {false, true, false, 100, 100, false, 0, true, true, 150},
         0,
         60,
         1,
         5,
         60,
         1,
         7},
        {"length 100 %",
         {false, true, false, 100, 100, false, 0, true, true, 100},
         0,
         60,
         1,
         480,
         60,
         1,
         480},
    };
    SelectTrack(1, true);
    ASSERT_TRUE(song->SetFromThru(0, 480, 0));
    for (const auto& c : cases) {
        const DWORD i = Add(1, c.tick, 0x90, c.key, c.velocity, c.duration);
        ApplyVelocity(song, c.params);
        const tagEVENT& e = Event(1, i);
        EXPECT_EQ(int((e.msg >> 8) & 0xFF), c.newKey) << c.what;
        EXPECT_EQ(int((e.msg >> 16) & 0xFF), c.newVelocity) << c.what;
        EXPECT_EQ(e.duration, c.newDuration) << c.what;
        // The millisecond length depends on the new end tick, so the edit has to renew it together
        // with the tick length.
        EXPECT_EQ(e.durationMsec, song->TickToMSec(c.tick + c.newDuration) - e.msec) << c.what;
        // With the event removed, the next row again works on a track holding nothing but its own
        // event.
        ASSERT_TRUE(Track(1)->DeleteEvent(i, 0));
    }
}

TEST_F(SelectionEditsTest, VelocityLeavesTracksWithoutNotesOutOfTheStep) {
    Add(1, 0, 0x90, 60, 100, 60);
    Add(2, 0, 0xB0, 7, 100);
    SelectTrack(1, true);
    SelectTrack(2, true);
    VelocityParams plus;
    plus.velocityOn = true;
    plus.ramp = false;
    plus.start = 5;
    ApplyVelocity(song, plus);
    // Undo marks the tracks it restores by number. Track 2 and its controller event are both
    // selected, yet without a note the track must stay unmarked.
    int touched[256] = {};
    ASSERT_GE(song->Undo(touched), 0);
    EXPECT_EQ(touched[1], 1);
    EXPECT_EQ(touched[2], 0);
}
