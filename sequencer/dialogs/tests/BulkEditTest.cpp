// Randomise and thin out over the selected events of the selected tracks.

#include "edits/RandomizeEdit.h"
#include "edits/ThinOutEdit.h"

#include "EngineEditFixture.h"

namespace {

using BulkEdit = EngineEditFixture;

// Covers what is left alone as well as what moves: the controller is selected but is no note, and
// the event at tick 300 is deselected by its index, 3.
TEST_F(BulkEdit, RandomizeMovesOnlySelectedNotesWithinTheirSpread) {
    CTrack* track = TrackOf(1, {Note(100, 60, 100, 50), Note(200, 62, 5, 3),
                                Controller(150, 7, 100), Msg(300, 0x403C80)});
    track->Deselect(3);
    RandomizeParams p;
    p.velocityAmount = 10;
    p.lengthAmount = 10;
    p.timeAmount = 5;
    // Draw 0 gives every deviation its low end, -amount.
    ExpectOneUndoStep([&] { EXPECT_TRUE(Randomize(song, p, [] { return 0u; })); });
    // Applied again for the checks below. They expect a single shift, 100 to 95, so they hold only
    // if the helper left the song as it was.
    ASSERT_TRUE(Randomize(song, p, [] { return 0u; }));
    const auto events = Events(track);
    // The second note went below 0 in velocity and length, the first moved 5 ticks earlier.
    EXPECT_EQ(events, (std::vector<std::pair<long, DWORD>>{
                          {95, 0x5A3C90}, {150, 0x6407B0}, {195, 0x003E90}, {300, 0x403C80}}));
    // Index 2 is the second note, now at tick 195 behind the controller at 150. Its length of 3
    // less 10 stops at 0.
    EXPECT_EQ(track->GetEvent(2, 0)->duration, 0);
    EXPECT_EQ(track->GetEvent(0, 0)->duration, 40);
    // The moved notes have their milliseconds anew.
    const tagEVENT* moved = track->GetEvent(0, 0);
    EXPECT_EQ(moved->msec, song->TickToMSec(95));
}

// With an amount of 10, draw 0 gives -10 in the test above and draw 19 gives +9 here, so the top
// of the spread is one below the amount.
TEST_F(BulkEdit, RandomizeDrawsReachTheTopOfTheSpread) {
    CTrack* track = TrackOf(1, {Note(100, 60, 100, 50)});
    RandomizeParams p;
    p.time = p.length = false;
    p.velocityAmount = 10;
    ASSERT_TRUE(Randomize(song, p, [] { return 19u; }));
    EXPECT_EQ(Events(track)[0].second, 0x6D3C90u); // 100 + 9
}

// Tries both ways of having nothing to do: options on with amounts of 0, then default amounts with
// the options off.
TEST_F(BulkEdit, RandomizeWithoutWorkingOptionLeavesNoUndoStep) {
    TrackOf(1, {Note(100, 60, 100, 50)});
    const std::uint64_t before = Digest();
    RandomizeParams p;
    p.timeAmount = p.velocityAmount = p.lengthAmount = 0;
    EXPECT_FALSE(Randomize(song, p));
    p = RandomizeParams{};
    p.time = p.velocity = p.length = false;
    EXPECT_FALSE(Randomize(song, p));
    EXPECT_EQ(song->GetUndoStackTop(), 0);
    EXPECT_EQ(Digest(), before);
}

// The count runs on from one track to the next. The nine matching events carry 0 to 3 and 10 to
// 14, and every third goes: 2, 11 and 14. The 1 left between 10 and 12 is the other controller, at
// tick 5.
TEST_F(BulkEdit, ThinOutByCountCountsAcrossTracks) {
    std::vector<tagEVENT> first, second;
    for (int i = 0; i < 4; ++i)
        first.push_back(Controller(10 * i, 7, i));
    for (int i = 0; i < 5; ++i)
        second.push_back(Controller(10 * i, 7, 10 + i));
    second.push_back(Controller(5, 8, 1)); // another controller does not count
    CTrack* a = TrackOf(1, first);
    CTrack* b = TrackOf(2, second);
    ThinOutParams p;
    p.controller = 7;
    p.count = 3;
    ExpectOneUndoStep([&] { EXPECT_EQ(ThinOut(song, p), 3); });
    ASSERT_EQ(ThinOut(song, p), 3);
    std::vector<int> left;
    for (CTrack* track : {a, b})
        for (const auto& [tick, msg] : Events(track))
            left.push_back(int(msg >> 16 & 0x7F));
    // The 3rd of the first track, the 2nd and 5th of the second are gone.
    EXPECT_EQ(left, (std::vector<int>{0, 1, 3, 10, 1, 12, 13}));
    EXPECT_EQ(a->GetNumSelectEvents(), 3);
    EXPECT_EQ(b->GetNumSelectEvents(), 4);
}

// The wheel case shows that a value is compared with the last one kept: 8800 is only 300 from the
// dropped 8500 but 608 from 8192, so it passes the threshold of 500. The drop to 7000 shows that
// the direction does not matter.
TEST_F(BulkEdit, ThinOutByThresholdKeepsValuesThatMoveEnough) {
    struct Case {
        const char* name;
        bool wheel;
        int threshold;
        std::vector<DWORD> values;
        std::vector<DWORD> kept;
    };
    // A wheel value has 14 bits, sent as the low seven and then the high seven: 8500 becomes 52
    // and 66.
    const auto wheel = [](int v) {
        return DWORD(0xE0) | DWORD(v % 128) << 8 | DWORD(v / 128) << 16;
    };
    const auto cc = [](int v) { return DWORD(0xB0) | 7u << 8 | DWORD(v) << 16; };
    const Case cases[] = {
        {"controller",
         false,
         5,
         {cc(10), cc(12), cc(20), cc(22), cc(30)},
         {cc(10), cc(20), cc(30)}},
        {"zero keeps all", false, 0, {cc(10), cc(10)}, {cc(10), cc(10)}},
        {"wheel",
         true,
         500,
         {wheel(8192), wheel(8500), wheel(8800), wheel(7000)},
         {wheel(8192), wheel(8800), wheel(7000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tagEVENT> events;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            events.push_back(Msg(long(10 * i), c.values[i]));
        CTrack* track = TrackOf(1, events);
        ThinOutParams p;
        p.wheel = c.wheel;
        p.controller = 7;
        p.byCount = false;
        p.threshold = c.threshold;
        ThinOut(song, p);
        std::vector<DWORD> kept;
        for (const auto& [tick, msg] : Events(track))
            kept.push_back(msg);
        EXPECT_EQ(kept, c.kept);
        // Every case builds its events on track 1, so the track has to go before the next one.
        ASSERT_TRUE(song->DeleteTrack(1, 0));
    }
}

// A count of 1 would remove every matching event, so any leak past the selection would show. One
// track is unselected; the other is selected but has no selected events.
TEST_F(BulkEdit, ThinOutLeavesUnselectedTracksAndEventsAlone) {
    CTrack* a = TrackOf(1, {Controller(0, 7, 1), Controller(10, 7, 2)}, false);
    CTrack* b = TrackOf(2, {Controller(0, 7, 1), Controller(10, 7, 2)});
    b->Deselect();
    ThinOutParams p;
    p.controller = 7;
    p.count = 1;
    EXPECT_EQ(ThinOut(song, p), 0);
    EXPECT_EQ(a->GetNumEvents(), 2);
    EXPECT_EQ(b->GetNumEvents(), 2);
    EXPECT_EQ(song->GetUndoStackTop(), 0);
}

} // namespace
