// Remapping values of channel messages from source ranges onto target ranges.
#include "SongEditFixture.h"

#include "edits/ValueRemap.h"

namespace {

// Runs ApplyRemap over small songs and checks which events change and to what value. Each test
// adds raw channel messages, opens pages of a RemapSettings, fills their pairs, applies the remap
// and reads the message bytes back. An event is rewritten when it meets the conditions of the
// opened pages, and its value then moves linearly from the pair's source range to its target
// range. Settings live in the fixture, so a test that applies several remaps has to clear the
// pairs it no longer wants.
int Data1(const tagEVENT& e) {
    return int((e.msg >> 8) & 0xFF);
}
int Data2(const tagEVENT& e) {
    return int((e.msg >> 16) & 0xFF);
}

} // namespace

class ValueRemapTest : public SongEditFixture {
protected:
    void SetUp() override {
        SongEditFixture::SetUp();
        SelectTrack(1, true);
    }
    // Shared by all the steps of one test and fresh for the next, since the framework builds a new
    // fixture object per test.
    RemapSettings settings;
};

TEST_F(ValueRemapTest, PairsMapLinearlyInOrderAndWithinTheirField) {
    // Map rounds to the nearest whole number and then limits the result to low..high. 100 in
    // 0..127 onto 0..63 is 49.6 and gives 50, while 10 in 0..10 onto 100..200 is 200 and is cut to
    // 127.
    const struct {
        RemapPair pair;
        long v, low, high, mapped;
    } cases[] = {
        {RemapPair::Make(0, 127, 0, 63), 127, 0, 127, 63},
        {RemapPair::Make(0, 127, 0, 63), 100, 0, 127, 50},
        {RemapPair::Make(60, 72, 48, 60), 72, 0, 127, 60},
        {RemapPair::Make(0, 120, 0, 240), 60, 0, 0x7FFFFFFF, 120},
        {RemapPair::Make(1, 4, 16, 1), 4, 0, 127, 16}, // a reversed target is put in order
        {RemapPair::Make(0, 10, 100, 200), 10, 0, 127, 127},
        {RemapPair::Make(64, 64, 70, 80), 64, 0, 127, 70}, // one-value source: the low end
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pair.Map(c.v, c.low, c.high), c.mapped)
            << c.pair.sourceLow << ".." << c.pair.sourceHigh << " " << c.v;
}

TEST_F(ValueRemapTest, ChannelPairMovesOnlyChannelsInItsSource) {
    const DWORD first = Add(1, 0, 0x90, 60, 100, 10);
    const DWORD fourth = Add(1, 10, 0xB3, 7, 100);
    const DWORD ninth = Add(1, 20, 0x98, 60, 100, 10);
    settings.channelTimePage = true;
    // Pairs count channels from 1 while the status byte holds them from 0, so nibble 0 is channel
    // 1, becomes channel 5 and is stored as 4.
    settings.channel = RemapPair::Make(1, 4, 5, 8);
    ExpectOneUndoStep([&] { ApplyRemap(song, settings); });
    ApplyRemap(song, settings);
    EXPECT_EQ(Event(1, first).msg & 0xFF, 0x94u);
    EXPECT_EQ(Event(1, fourth).msg & 0xFF, 0xB7u); // any kind, with only that page open
    EXPECT_EQ(Event(1, ninth).msg & 0xFF, 0x98u);
}

TEST_F(ValueRemapTest, NotePageConditionsAndMaps) {
    const DWORD inKeys = Add(1, 0, 0x90, 64, 100, 60);
    const DWORD outKeys = Add(1, 10, 0x90, 80, 100, 60);
    settings.notePage = true;
    settings.key = RemapPair::Make(60, 72, 48, 60);
    ApplyRemap(song, settings);
    // Key 64 lies 4 above the source's low end, so it lands 4 above 48. Key 80 is outside 60..72
    // and fails the condition.
    EXPECT_EQ(Data1(Event(1, inKeys)), 52);
    EXPECT_EQ(Data1(Event(1, outKeys)), 80);

    // Length: the source bounds are excluded.
    settings.key = {};
    settings.length = RemapPair::Make(0, 120, 0, 240);
    const DWORD sixty = Add(1, 20, 0x90, 60, 100, 60);
    const DWORD edge = Add(1, 30, 0x90, 60, 100, 120);
    ApplyRemap(song, settings);
    // 60 is the middle of 0..120 and becomes the middle of 0..240. The other note is exactly 120
    // long, on the excluded bound, so its 120 is the untouched length and not a mapped one.
    EXPECT_EQ(Event(1, sixty).duration, 120);
    EXPECT_EQ(Event(1, edge).duration, 120);

    // An opened note page with every check off keeps notes from matching, even when the
    // channel part passes.
    settings.length = {};
    settings.channelTimePage = true;
    settings.channel = RemapPair::Make(1, 1, 2, 2);
    const DWORD note = Add(1, 40, 0x90, 60, 100, 10);
    const DWORD off = Add(1, 50, 0x80, 60, 0);
    ApplyRemap(song, settings);
    EXPECT_EQ(Event(1, note).msg & 0xFF, 0x90u);
    EXPECT_EQ(Event(1, off).msg & 0xFF, 0x81u);
}

TEST_F(ValueRemapTest, ControllerBankProgramPressureAndWheel) {
    const DWORD volume = Add(1, 0, 0xB0, 7, 100);
    const DWORD bank = Add(1, 1, 0xB0, 0, 10);
    const DWORD fine = Add(1, 2, 0xB0, 32, 20);
    const DWORD program = Add(1, 3, 0xC0, 5, 0);
    const DWORD pressure = Add(1, 4, 0xD0, 40, 0);
    const DWORD wheel = Add(1, 5, 0xE0, 0, 64); // centre, 8192
    const DWORD keyPressure = Add(1, 6, 0xA0, 60, 90);
    settings.controlPage = true;
    settings.controllerValue = RemapPair::Make(0, 127, 0, 63);
    settings.programPage = true;
    settings.bank = RemapPair::Make(0, 127, 127, 0);
    settings.bankFine = RemapPair::Make(0, 40, 40, 80);
    settings.program = RemapPair::Make(0, 10, 10, 20);
    settings.channelPressurePage = true;
    settings.channelPressure = RemapPair::Make(0, 127, 127, 127);
    settings.wheelPage = true;
    settings.wheel = RemapPair::Make(-8192, 8191, 0, 8191);
    settings.keyPressurePage = true;
    settings.pressure = RemapPair::Make(80, 100, 0, 20);
    ExpectOneUndoStep([&] { ApplyRemap(song, settings); });
    // Applies the edit again for the value checks, which need a song that was put back first: a
    // volume of 100 maps to 50, but a second pass over that 50 would give 25.
    ApplyRemap(song, settings);
    EXPECT_EQ(Data2(Event(1, volume)), 50);
    // The bank value goes through the bank pair and then the controller value pair.
    EXPECT_EQ(Data2(Event(1, bank)), 5);
    // Shows the order of the two pairs: 20 becomes 60 by the bank pair and then 29.8, rounded to
    // 30. The other way round it would be 10 and then 50.
    EXPECT_EQ(Data2(Event(1, fine)), 30);
    EXPECT_EQ(Data1(Event(1, program)), 15);
    EXPECT_EQ(Data1(Event(1, pressure)), 127);
    const int u = Data1(Event(1, wheel)) + 128 * Data2(Event(1, wheel));
    // The wheel pair counts from the centre, the message from 0. Centre 0 is halfway through
    // -8192..8191 and maps to 4096, which is stored with 8192 added, low seven bits first.
    EXPECT_EQ(u, 8192 + 4096);
    EXPECT_EQ(Data2(Event(1, keyPressure)), 10);
    EXPECT_EQ(Data1(Event(1, keyPressure)), 60);
}

TEST_F(ValueRemapTest, Scopes) {
    Add(1, 0, 0xC0, 1, 0, 0, true);
    Add(1, 600, 0xC0, 1, 0, 0, false);
    Add(2, 0, 0xC0, 1, 0, 0, false);
    SelectTrack(2, false);
    // The range takes in tick 0 but not 600. Track 2 also has an event at tick 0, which stays out
    // because its track is not selected.
    ASSERT_TRUE(song->SetFromThru(0, 480, 0));
    settings.programPage = true;
    settings.program = RemapPair::Make(1, 1, 9, 9);
    const struct {
        RemapSettings::Scope scope;
        bool first, later, otherTrack;
    } cases[] = {
        {RemapSettings::FROM_THRU, true, false, false},
        {RemapSettings::SELECTED, true, false, false},
        {RemapSettings::ALL, true, true, true},
    };
    for (const auto& c : cases) {
        settings.scope = c.scope;
        ApplyRemap(song, settings);
        EXPECT_EQ(Find(1, 0, 0xC0)->msg >> 8 & 0xFF, c.first ? 9u : 1u) << c.scope;
        EXPECT_EQ(Find(1, 600, 0xC0)->msg >> 8 & 0xFF, c.later ? 9u : 1u) << c.scope;
        EXPECT_EQ(Find(2, 0, 0xC0)->msg >> 8 & 0xFF, c.otherTrack ? 9u : 1u) << c.scope;
        // Takes the remap back before the next scope. A 9 left over would lie outside the source
        // 1..1 and look as if the next scope had changed it.
        ASSERT_GE(song->Undo(nullptr), 0);
    }
}

TEST_F(ValueRemapTest, BeatAndTickConditions) {
    const DWORD onBeat2 = Add(1, 120, 0xC0, 1, 0);
    const DWORD offBeat = Add(1, 130, 0xC0, 1, 0);
    const DWORD onBeat1 = Add(1, 480, 0xC0, 1, 0);
    settings.channelTimePage = true;
    // Both conditions must hold. With 120 ticks to a beat and four beats to a measure, tick 120 is
    // beat 2 exactly, 130 is 10 ticks past it, and 480 is beat 1 of the next measure.
    settings.beat = RemapPair::Condition(2, 4);
    settings.tickInBeat = RemapPair::Condition(0, 0);
    settings.programPage = true;
    settings.program = RemapPair::Make(1, 1, 9, 9);
    ApplyRemap(song, settings);
    EXPECT_EQ(Data1(Event(1, onBeat2)), 9);
    EXPECT_EQ(Data1(Event(1, offBeat)), 1);
    EXPECT_EQ(Data1(Event(1, onBeat1)), 1);
}
