// The engine's song table and the shared block it fills at creation.

#include "EngineChild.h"

#include "seqcore/CMusic.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using engine_testing::ConnectedEngine;

namespace {

// Walks positions, not slots: a position counts the songs in use, and GetUseMusicNumber turns it
// into the slot number. With slots 0, 1 and 5 in use, position 2 gives 5.
std::vector<int> SongList(const CEngine& e) {
    std::vector<int> list;
    for (int pos = 0; pos < e.GetNumMusics(); ++pos) {
        list.push_back(e.GetUseMusicNumber(pos));
    }
    return list;
}

} // namespace

// The tests below are picked by the pattern "SongTable.*", so a new child test must keep that
// suite name to be run from here.
TEST(EngineSongTable, RunsAgainstTheStandInBridge) {
    engine_testing::ExpectChildSuitePasses("libbridge_complete.so", "SongTable.*");
}

CHILD_TEST(SongTable, SlotsCountsAndList) {
    CEngine& e = ConnectedEngine();
    ASSERT_NE(e.GetClipBoard(), nullptr);
    EXPECT_EQ(e.GetClipBoard()->GetNumber(), CLIPBOARD_SONG);
    EXPECT_EQ(e.GetNumMusics(), 0) << "the clipboard song is not counted";

    CMusic* first = e.CreateMusic(300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNumber(), 0) << "an index out of range takes the first free slot";
    CMusic* five = e.CreateMusic(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(e.CreateMusic(5), nullptr) << "a taken slot is refused";
    EXPECT_EQ(e.GetMusic(5), five);
    // Slots 0 and 5 are taken by now, so -1, being out of range, gets 1, the lowest slot still
    // free.
    CMusic* next = e.CreateMusic(-1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetNumber(), 1);
    EXPECT_EQ(SongList(e), (std::vector<int>{0, 1, 5}));
    // Three songs fill the positions 0 to 2, so position 3 is the first without a song and gives
    // null.
    EXPECT_EQ(e.GetUseMusic(2), five);
    EXPECT_EQ(e.GetUseMusic(3), nullptr);

    // The second delete fails because the slot is already empty. The remaining songs keep their
    // slot numbers and just move up one position each.
    EXPECT_TRUE(e.DeleteMusic(0));
    EXPECT_FALSE(e.DeleteMusic(0));
    EXPECT_EQ(SongList(e), (std::vector<int>{1, 5}));

    EXPECT_TRUE(e.DeleteMusics());
    EXPECT_EQ(e.GetNumMusics(), 0);
    EXPECT_EQ(e.GetClipBoard(), nullptr) << "deleting every song removes the clipboard too";
    // Create brings the clipboard song back after DeleteMusics has removed it, so the engine ends
    // with one again.
    ASSERT_TRUE(e.Create(32));
    EXPECT_NE(e.GetClipBoard(), nullptr);
    EXPECT_TRUE(e.TerminateSubModule());
}

CHILD_TEST(SongTable, ClipboardSlotIsNeverCountedOrListed) {
    CEngine& e = ConnectedEngine();
    // The slot has to be emptied first, since CreateMusic refuses a taken one. Made again by the
    // ordinary call, the clipboard song must still stay out of the count, which leaves slot 7 as
    // the one song.
    ASSERT_TRUE(e.DeleteMusic(CLIPBOARD_SONG));
    ASSERT_NE(e.CreateMusic(CLIPBOARD_SONG), nullptr);
    ASSERT_NE(e.CreateMusic(7), nullptr);
    EXPECT_EQ(e.GetNumMusics(), 1);
    EXPECT_EQ(SongList(e), std::vector<int>{7});
    EXPECT_TRUE(e.TerminateSubModule());
}

CHILD_TEST(SongTable, BlockDefaultsAndTimerSettings) {
    CEngine& e = ConnectedEngine();
    EngineBlock* b = e.GetEngineBlock();
    ASSERT_NE(b, nullptr);
    // The unary plus hands the macro the field's value rather than a reference to the field inside
    // the block.
    EXPECT_EQ(+b->stateMessage, WM_USER);
    EXPECT_EQ(+b->eventMessage, WM_USER + 1);
    EXPECT_EQ(+b->stopCode, SMN_STOP);
    EXPECT_EQ(+b->positionCode, SMN_POSITION);
    EXPECT_EQ(+b->progCode, SMN_PROG);
    EXPECT_EQ(+b->period, 1u);
    EXPECT_EQ(+b->byteLimit, 64u);
    EXPECT_EQ(+b->reportInterval, 0u);
    EXPECT_EQ(+b->missedTicks, 1);
    EXPECT_EQ(+b->lyricLead, 100);
    EXPECT_EQ(+b->resolution, 1u);
    EXPECT_EQ(+b->timerSetting, 1u);
    EXPECT_EQ(+b->head.next, &b->tail) << "the play list starts empty";
    EXPECT_EQ(+b->tail.previous, &b->head);
    EXPECT_EQ(e.GetMusicPointer(3), &b->songs[3]);

    EXPECT_TRUE(e.SetTimerDelay(5));
    EXPECT_EQ(e.GetTimerDelay(), 5u);
    // The byte limit is 64 for each millisecond of delay: 5 * 64 = 320.
    EXPECT_EQ(+b->byteLimit, 320u);
    // The delay is held to 1..10 ms, the byte limit following what was kept.
    for (auto [asked, kept] : {std::pair{0u, 1u}, {10u, 10u}, {11u, 10u}, {100000u, 10u}}) {
        // The call returns true even when it alters the value, so a caller learns the delay in
        // force from GetTimerDelay: 11 is kept as 10, with a byte limit of 640.
        EXPECT_TRUE(e.SetTimerDelay(asked));
        EXPECT_EQ(e.GetTimerDelay(), kept) << asked;
        EXPECT_EQ(+b->byteLimit, kept * 64) << asked;
    }
    // This interval is stored as given; 100 is not cut to the 10 that bounds the timer delay.
    EXPECT_TRUE(e.SetPostTimerDelay(100));
    EXPECT_EQ(+b->reportInterval, 100u);
    e.SetTimerProcess(1);
    EXPECT_TRUE(e.IsTimerProcess());
    e.SetTimerProcess(0);
    EXPECT_FALSE(e.IsTimerProcess());
    EXPECT_TRUE(e.TerminateSubModule());
}
