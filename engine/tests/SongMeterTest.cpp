// The meter, key and marker maps and the conversions to and from measure, beat and tick.

#include "SongFixture.h"

#include <string>

namespace {

using Maps = SongTest;

// The song starts in 4/4 at timebase 120, so a measure has 480 ticks and tick 1919 is the last of
// measure 3. The cases then run in both directions, so a rounding error on either side of the
// change shows up.
TEST_F(Maps, MeasuresAcrossAMeterChange) {
    EXPECT_EQ(song->TickToMeasure(1919), 3u);
    EXPECT_EQ(song->TickToMeasure(1920), 4u);
    // The denominator comes before the numerator, so this is 3/4. It starts on a measure boundary
    // (4 * 480), and its measures last 3 * 120 = 360 ticks.
    ASSERT_TRUE(song->InsertMeter(1920L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    const tagMETERSIGNATURE meter = *song->GetMeter(1);
    EXPECT_EQ(V(meter.measure), 4u);
    EXPECT_EQ(V(meter.ticksPerMeasure), 360);
    EXPECT_EQ(V(meter.ticksPerBeat), 120);
    // Both ways across the change: measure, beat, tick and the tick they make.
    struct Case {
        long tick;
        short measure;
        short beat;
        short tickInBeat;
    };
    // Before the change 1110 = 2 * 480 + 1 * 120 + 30. After it 2639 = 1920 + 360 + 2 * 120 + 119,
    // the last tick of measure 5. A negative tick stays in measure 0, beat 0, and keeps its sign
    // in the tick part, which lets it convert back.
    const Case cases[] = {{0, 0, 0, 0},      {1110, 2, 1, 30}, {1919, 3, 3, 119},
                          {1920, 4, 0, 0},   {2280, 5, 0, 0},  {2400, 5, 1, 0},
                          {2639, 5, 2, 119}, {2640, 6, 0, 0},  {-1, 0, 0, -1}};
    for (const Case& c : cases) {
        // No case expects -9, so an output left unwritten fails the comparison.
        short m = -9, b = -9, t = -9;
        ASSERT_TRUE(song->TickToMeasBeatTick(V(c.tick), &m, &b, &t));
        EXPECT_EQ((std::vector<short>{m, b, t}),
                  (std::vector<short>{V(c.measure), c.beat, c.tickInBeat}))
            << "tick " << V(c.tick);
        EXPECT_EQ(song->MeasBeatTickToTick(V(c.measure), c.beat, c.tickInBeat), V(c.tick))
            << "tick " << V(c.tick);
    }
    // Four measures of 480 ticks and one of 360 make 2280.
    EXPECT_EQ(song->MeasureToTick(5), 2280);
    EXPECT_EQ(song->MeasureToMeterIndex(5), 1u);
    EXPECT_EQ(song->TickPerMeasure(3000), 360);
    EXPECT_EQ(song->TickPerBeat(100), 120);
    EXPECT_EQ(song->MeasBeatTickToTick(2, 1, 30), 1110);
}

// The beat is the denominator's note: an eighth is 120 * 4 / 8 = 60 ticks, and six of them make a
// measure of 360.
TEST_F(Maps, CompoundMetersCountEighths) {
    ASSERT_TRUE(song->InsertMeter(0L, 8, 6, 36, 8, 0));
    ASSERT_EQ(song->GetNumMeters(), 1u) << "tick 0 is changed, not added";
    ASSERT_TRUE(song->UpdateMeasure());
    EXPECT_EQ(V(song->GetMeter(0)->ticksPerBeat), 60);
    EXPECT_EQ(V(song->GetMeter(0)->ticksPerMeasure), 360);
    // The twin packs the meter from the low byte up: denominator 8, numerator 6, 0x24 = 36 clocks
    // and 8 thirty-seconds.
    EXPECT_EQ(TwinMessage(0, EVT_METER), 0x08240608u);
}

TEST_F(Maps, ChangesInsideTheFirstMeasureOfTheirPredecessorAreDropped) {
    ASSERT_TRUE(song->InsertMeter(100L, 4, 3, 24, 8, 0));
    // Inserting accepts the early meter and gives it a twin; the drop comes only with
    // UpdateMeasure.
    ASSERT_EQ(CountTwins(EVT_METER), 2);
    ASSERT_TRUE(song->UpdateMeasure());
    EXPECT_EQ(song->GetNumMeters(), 1u);
    EXPECT_EQ(CountTwins(EVT_METER), 1) << "the dropped meter takes its twin";

    // 3/4 at 960 (measure 2), then 2/4 at 1000 and 5/4 at 1100, each inside the first measure
    // of the one before, then 4/4 at 2000.
    ASSERT_TRUE(song->InsertMeter(960L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->InsertMeter(1000L, 4, 2, 24, 8, 0));
    ASSERT_TRUE(song->InsertMeter(1100L, 4, 5, 24, 8, 0));
    ASSERT_TRUE(song->InsertMeter(2000L, 4, 4, 24, 8, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    ASSERT_EQ(song->GetNumMeters(), 3u);
    EXPECT_EQ(CountTwins(EVT_METER), 3);
    EXPECT_EQ(V(song->GetMeter(1)->tick), 960);
    EXPECT_EQ(V(song->GetMeter(2)->tick), 2000);
    // 1040 ticks hold two whole 3/4 measures, so the last meter counts from measure 4 although
    // tick 2000 is not on a boundary.
    EXPECT_EQ(V(song->GetMeter(2)->measure), 2u + (2000 - 960) / 360);

    // Keys: a second key in the same measure as the one before goes.
    ASSERT_TRUE(song->InsertKey(500L, 2, 0, 0));
    ASSERT_TRUE(song->InsertKey(700L, -3, 1, 0));
    ASSERT_TRUE(song->InsertKey(1400L, 1, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    ASSERT_EQ(song->GetNumKeys(), 3u);
    EXPECT_EQ(V(song->GetKey(1)->tick), 500);
    EXPECT_EQ(V(song->GetKey(2)->measure), 3u);
    EXPECT_EQ(song->MeasureToKeyIndex(3), 2u);
}

TEST_F(Maps, MetersWithoutBeatsAreRefused) {
    // The flag is cleared first, so the check below shows that refused calls do not mark the song
    // as changed.
    song->SetDataChange(0);
    EXPECT_FALSE(song->InsertMeter(960L, 4, 0, 24, 8, 0));
    EXPECT_FALSE(song->InsertMeter(960L, 0, 4, 24, 8, 0));
    EXPECT_FALSE(song->SetMeter(0, 4, 0, 24, 8));
    EXPECT_EQ(song->GetNumMeters(), 1u);
    EXPECT_EQ(CountTwins(EVT_METER), 1);
    EXPECT_EQ(V(song->GetMeter(0)->numerator), 4);
    EXPECT_FALSE(song->IsDataChange());
    // A zero numerator written directly (as a damaged file could) is never divided by.
    song->GetMeter(0)->numerator = 0;
    // Beat starts at 7 so that the 0 expected below must have been written by the call.
    short m = 0, b = 7, t = 0;
    EXPECT_TRUE(song->TickToMeasBeatTick(500, &m, &b, &t));
    EXPECT_EQ(b, 0);
}

TEST_F(Maps, KeysAtATakenTickChangeAndMarkTheSong) {
    song->SetDataChange(0);
    ASSERT_TRUE(song->InsertKey(0L, -2, 1, 0));
    EXPECT_EQ(song->GetNumKeys(), 1u);
    EXPECT_EQ(V(song->GetKey(0)->sharpsFlats), -2);
    EXPECT_EQ(V(song->GetKey(0)->minor), 1);
    EXPECT_TRUE(song->IsDataChange());
    for (long tick : {480L, 960L, 1440L})
        ASSERT_TRUE(song->InsertKey(tick, 1, 0, 0));
    // Both ends of the range are included: indices 1 to 3 go and the key at tick 0 stays.
    ASSERT_TRUE(song->DeleteMultiKeys(1, song->GetNumKeys() - 1, 0));
    EXPECT_EQ(song->GetNumKeys(), 1u);
    EXPECT_FALSE(song->DeleteMultiKeys(1, 1, 0));
    ASSERT_TRUE(song->DeleteKey(0, 0));
    EXPECT_EQ(song->GetKeys(), nullptr) << "the last removal frees the map";
}

TEST_F(Maps, SlidingAKeyPastItsNeighbourKeepsTickOrder) {
    for (long tick : {480L, 960L, 1440L})
        ASSERT_TRUE(song->InsertKey(tick, char(tick / 480), 0, 0));
    // The key at 480 moves to 1480, past both later ones, and the map is put in order again. Its
    // one sharp, found at index 3 below, identifies it.
    ASSERT_TRUE(song->SlideKeys(1, 1, 1000));
    std::vector<long> ticks;
    for (DWORD i = 0; i < song->GetNumKeys(); ++i)
        ticks.push_back(song->GetKey(i)->tick);
    EXPECT_EQ(ticks, (std::vector<long>{0, 960, 1440, 1480}));
    EXPECT_EQ(V(song->GetKey(3)->sharpsFlats), 1);
    // A range whose first index is above its last succeeds without moving anything; a move by 5
    // would make the final check 485 instead of 480. An end index past the map is refused.
    EXPECT_TRUE(song->SlideKeys(3, 2, 5));
    EXPECT_FALSE(song->SlideKeys(2, 9, 5));
    // A shift stops at tick 0: 960 - 1000 becomes 0, while 1480 becomes 480.
    ASSERT_TRUE(song->ShiftKeys(-1000));
    EXPECT_EQ(V(song->GetKey(1)->tick), 0);
    EXPECT_EQ(V(song->GetKey(3)->tick), 480);
}

TEST_F(Maps, MarkersKeepOneEntryPerTick) {
    song->SetDataChange(0);
    ASSERT_TRUE(song->InsertMarker(480L, "verse", 7));
    // Cleared again so that only the change of text at a taken tick can set the flag.
    song->SetDataChange(0);
    ASSERT_TRUE(song->InsertMarker(480L, "chorus", 9));
    ASSERT_EQ(song->GetNumMarkers(), 1u);
    EXPECT_STREQ(song->GetMarker(0)->text, "chorus");
    EXPECT_EQ(V(song->GetMarker(0)->value), 7) << "the value stays";
    EXPECT_TRUE(song->IsDataChange());
    const std::string text(300, 'm');
    // Tick 0 sorts before 480, so the new marker takes index 0 and "chorus" moves to index 1.
    ASSERT_TRUE(song->InsertMarker(0L, text.c_str(), 0));
    EXPECT_EQ(std::string(song->GetMarker(0)->text), text.substr(0, 256));
    // A null text is stored as an empty one, not refused.
    ASSERT_TRUE(song->SetMarker(0, nullptr, 3));
    EXPECT_STREQ(song->GetMarker(0)->text, "");
    EXPECT_FALSE(song->SetMarker(2, "x", 0));
    ASSERT_TRUE(song->DeleteMarker(1));
    ASSERT_TRUE(song->DeleteMarker(0));
    EXPECT_EQ(song->GetNumMarkers(), 0u);
}

} // namespace
