// Controller, pitch-wheel and tempo ramps: where their values land, and one undo step each.

#include "edits/RampEdit.h"

#include "dialogs/DialogConventions.h"
#include "rOstraIds.h"

#include "EngineEditFixture.h"

#include <cmath>

namespace {

using Points = std::vector<std::pair<long, int>>;

// Collects what BuildRamp hands to its callback, in the order of the calls. Values arrive as
// doubles and are cut to whole numbers here.
Points Ramp(long from, long thru, int start, int end, int step, int low = 0, int high = 127) {
    Points points;
    BuildRamp(from, thru, start, end, step, low, high, false,
              [&](long tick, double value) { points.emplace_back(tick, int(value)); });
    return points;
}

// A value v lands on tick v * 480 / 127, rounded down: 10 gives 37.8 and so 37, 20 gives 75.6 and
// so 75. The steps of 10 stop at 120, so the end value 127 is added on Thru by itself.
TEST(BuildRamp, ValuesLandOnTheLineAndTheEndOnThru) {
    Points expected;
    for (int v = 0; v <= 120; v += 10)
        expected.emplace_back(long(v * 480 / 127), v);
    expected.emplace_back(480, 127);
    EXPECT_EQ(Ramp(0, 480, 0, 127, 10), expected);
    EXPECT_EQ(expected[1], (std::pair<long, int>(37, 10)));
    EXPECT_EQ(expected[2], (std::pair<long, int>(75, 20)));
}

TEST(BuildRamp, TableOfShapes) {
    struct Case {
        const char* name;
        long from, thru;
        int start, end, step, low, high;
        Points expected;
    };
    // In the crowded row the first value to reach a tick keeps it: 10, 20 and 30 all fall on tick
    // 0 after the start value and are dropped, and 40 is the first on tick 1. In the wheel row a
    // second step would give -8193, past the end, so -8192 is written on Thru instead.
    const Case cases[] = {
        {"step beyond the distance", 100, 200, 10, 20, 50, 0, 127, {{100, 10}, {200, 20}}},
        {"falling", 0, 100, 100, 0, 25, 0, 127, {{0, 100}, {25, 75}, {50, 50}, {75, 25}, {100, 0}}},
        // Ticks that repeat are skipped; the end value still lands on Thru.
        {"crowded", 0, 3, 0, 100, 10, 0, 127, {{0, 0}, {1, 40}, {2, 70}, {3, 100}}},
        {"exact end is not written twice",
         0,
         40,
         0,
         40,
         10,
         0,
         127,
         {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}}},
        {"wheel",
         0,
         16383,
         8191,
         -8192,
         8192,
         -8192,
         8191,
         {{0, 8191}, {8192, -1}, {16383, -8192}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ramp(c.from, c.thru, c.start, c.end, c.step, c.low, c.high), c.expected);
    }
}

// The checks return 0 for a ramp that can be built, or else the id of the message to show.
TEST(CheckRamps, RefusalsNameTheirMessages) {
    using namespace dialogs;
    ControllerRampParams ok;
    ok.from = 0;
    ok.thru = 480;
    EXPECT_EQ(CheckControllerRamp(ok), 0u);
    // Each change is made to a fresh copy of the accepted parameters, so one refusal can't be
    // caused by the change before it.
    auto with = [&](auto change) {
        ControllerRampParams p = ok;
        change(p);
        return CheckControllerRamp(p);
    };
    EXPECT_EQ(with([](auto& p) { p.end = 0; }), str::BadControllerRamp);
    EXPECT_EQ(with([](auto& p) { p.end = 128; }), str::BadControllerRamp);
    // From is also 0 here, so a ramp whose end equals its start in time is refused too.
    EXPECT_EQ(with([](auto& p) { p.thru = 0; }), str::EndBeforeStart);
    EXPECT_EQ(with([](auto& p) { p.wheel = true, p.end = 8192; }), str::BadWheelRamp);
    // The whole wheel range from -8192 to 8191 is allowed, while 8192 in the line above is one too
    // many.
    EXPECT_EQ(with([](auto& p) { p.wheel = true, p.start = -8192, p.end = 8191; }), 0u);

    TempoRampParams tempo;
    tempo.start = 120;
    tempo.end = 60;
    tempo.thru = 480;
    EXPECT_EQ(CheckTempoRamp(tempo), 0u);
    tempo.end = 0.5f;
    EXPECT_EQ(CheckTempoRamp(tempo), str::BadTempoRamp);
    // Equal start and end tempos are refused, as there is nothing to ramp.
    tempo.end = 120;
    EXPECT_EQ(CheckTempoRamp(tempo), str::BadTempoRamp);
}

using RampEdit = EngineEditFixture;

// The channel in the parameters counts from 0: 3 gives status 0xB3. Controller 10 is the 0x0A in
// the middle byte, and the value stands above it.
TEST_F(RampEdit, ControllerRampAddsEventsToTheTrack) {
    CTrack* track = TrackOf(1, {Controller(240, 7, 99)});
    ControllerRampParams p;
    p.track = 1;
    p.channel = 3;
    p.controller = 10;
    p.start = 0;
    p.end = 127;
    p.step = 10;
    p.thru = 480;
    ExpectOneUndoStep([&] { EXPECT_TRUE(ControllerRamp(song, p)); });
    ASSERT_TRUE(ControllerRamp(song, p));
    const auto events = Events(track);
    // The 14 values are 0 to 120 in steps of 10, which makes 13, and the end value 127. The ramp
    // ran twice, so a count of 15 also shows that the first run was undone.
    ASSERT_EQ(events.size(), 15u); // the old event and 14 ramp values
    EXPECT_EQ(events.front(), (std::pair<long, DWORD>(0, 0x000AB3)));
    EXPECT_EQ(events.back(), (std::pair<long, DWORD>(480, 0x7F0AB3)));
    // No track 9 was set up, so the edit must report failure.
    p.track = 9;
    EXPECT_FALSE(ControllerRamp(song, p));
}

// Wheel values are shifted up by 8192 before they are split into two 7-bit halves: 8191 becomes
// 16383, which is 0x7F and 0x7F, and -8192 becomes 0. The step of 20000 is larger than the whole
// distance, so only the two end points are written.
TEST_F(RampEdit, WheelRampWritesFourteenBitValuesLeastSignificantFirst) {
    CTrack* track = TrackOf(1, {});
    ControllerRampParams p;
    p.track = 1;
    p.wheel = true;
    p.start = 8191;
    p.end = -8192;
    p.step = 20000;
    p.thru = 100;
    ASSERT_TRUE(ControllerRamp(song, p));
    EXPECT_EQ(Events(track), (std::vector<std::pair<long, DWORD>>{{0, 0x7F7FE0}, {100, 0x0000E0}}));
}

// Sixty bpm over 3 ticks is 20 per tick, so with a step of 10 each second value falls on a tick
// already taken: 110 lands on 480 after 120 and is dropped, and 100 is the first on 481. The entry
// at tick 0 lies before the ramp and stays.
TEST_F(RampEdit, TempoRampFillsTheTempoMapAsOneUndoStep) {
    ASSERT_TRUE(song->SetTempo(0, 120));
    Settle(song);
    TempoRampParams p;
    p.start = 120;
    p.end = 60;
    p.step = 10;
    p.from = 480;
    p.thru = 483;
    ExpectOneUndoStep([&] { EXPECT_TRUE(TempoRamp(song, p)); });
    ASSERT_TRUE(TempoRamp(song, p));
    // Values whose tick repeats are skipped; 60 lands on Thru.
    std::vector<std::pair<long, float>> map;
    for (DWORD i = 0; i < song->GetNumTempos(); ++i)
        map.emplace_back(song->GetTempo(i)->tick, song->GetTempo(i)->bpm);
    const std::vector<std::pair<long, float>> expected{
        {0, 120.0f}, {480, 120.0f}, {481, 100.0f}, {482, 80.0f}, {483, 60.0f}};
    EXPECT_EQ(map, expected);
}

} // namespace
