/*
 * Tests the linked list of playing tracks without running a tick. Tracks are linked and unlinked
 * through the back end's calls, and the result is checked from three sides: the chain between the
 * head and tail sentinels, each track's own node pointer, and the count in the block. The return
 * value tells an error from a track that merely has nothing left to play.
 */
#include "BackendFixture.h"

// Packed fields of the shared records are compared by value (unary +).

using PlayList = BackendFixture;

namespace {

std::vector<tagTRACK*> Linked(EngineBlock& block) {
    std::vector<tagTRACK*> tracks;
    for (PlayTrackNode* node = block.head.next; node != &block.tail; node = node->next) {
        // Checks each forward link against its way back; for the last track this tests the tail
        // sentinel's link.
        EXPECT_EQ(+node->next->previous, node);
        tracks.push_back(+node->track);
    }
    return tracks;
}

} // namespace

TEST_F(PlayList, TracksPlayInTheOrderTheyWereLinked) {
    MakeSong();
    // Neither rising nor falling, so an order by track number would be noticed.
    for (int i : {4, 1, 9}) {
        SetEvents(Track(i), {Note(0, 60, 1)});
        ASSERT_TRUE(_32_AddPlayTrack(&Track(i)));
        EXPECT_NE(+Track(i).node, nullptr);
    }
    EXPECT_EQ(Linked(*block), (std::vector<tagTRACK*>{&Track(4), &Track(1), &Track(9)}));
    EXPECT_EQ(+block->playTracks, 3);
    EXPECT_TRUE(_32_IsOutDeviceOpen(0)); // opened for the first track

    // Taking out the middle one means both neighbours have to be joined to each other.
    ASSERT_TRUE(_32_DeletePlayTrack(&Track(1)));
    EXPECT_EQ(+Track(1).node, nullptr);
    EXPECT_EQ(Linked(*block), (std::vector<tagTRACK*>{&Track(4), &Track(9)}));
    EXPECT_EQ(+block->playTracks, 2);
}

TEST_F(PlayList, LinkingRefusesWhatCannotOrNeedNotPlay) {
    tagMUSIC& song = MakeSong();
    // What counts is where the last event starts, not how long it sounds. Track 0's note lasts
    // until 100 but starts at 0, before 50, so the track is marked ended; track 1's last event
    // starts exactly at 50 and is still linked.
    song.tick = 50;
    SetEvents(Track(0), {Note(0, 60, 100)}); // its last event lies before the position
    SetEvents(Track(1), {Note(10, 60, 1), Note(50, 62, 1)}); // its last event is at the position
    SetEvents(Track(2), {Note(60, 60, 1)});
    Track(2).playIndex = 1; // played out
    SetEvents(Track(4), {Note(60, 60, 1)});
    Track(4).device = 1;
    device1->FailOpens(true);

    // Success without a node: having nothing to play is no error, and the track is marked as ended
    // instead.
    EXPECT_TRUE(_32_AddPlayTrack(&Track(0)));
    EXPECT_EQ(+Track(0).node, nullptr);
    EXPECT_EQ(+Track(0).ended, 1);
    EXPECT_EQ(+Track(0).playerState, 8);
    EXPECT_TRUE(_32_AddPlayTrack(&Track(1)));
    EXPECT_NE(+Track(1).node, nullptr);
    EXPECT_TRUE(_32_AddPlayTrack(&Track(2)));
    EXPECT_EQ(+Track(2).ended, 1);
    EXPECT_TRUE(_32_AddPlayTrack(&Track(3))); // no events at all
    EXPECT_EQ(+Track(3).ended, 1);
    EXPECT_FALSE(_32_AddPlayTrack(&Track(4))); // its device cannot be opened
    EXPECT_EQ(+Track(4).node, nullptr);
    EXPECT_FALSE(_32_AddPlayTrack(&Track(1))); // already linked
    EXPECT_FALSE(_32_AddPlayTrack(nullptr));
    EXPECT_EQ(Linked(*block), (std::vector<tagTRACK*>{&Track(1)}));
    EXPECT_EQ(+block->playTracks, 1);
}

TEST_F(PlayList, UnlinkingRefusesWhatIsNotLinked) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 1)});
    EXPECT_FALSE(_32_DeletePlayTrack(&Track(0)));
    EXPECT_FALSE(_32_DeletePlayTrack(nullptr));
    // A node pointer that is not null is not enough to be unlinked.
    Track(0).node = &block->head; // a sentinel is never a track's node
    EXPECT_FALSE(_32_DeletePlayTrack(&Track(0)));
    Track(0).node = nullptr;
    EXPECT_EQ(+block->playTracks, 0);
}

TEST_F(PlayList, AZeroedBlockLinksNothingUntilTheEngineRestoresItsSentinels) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 1)});
    // Zeroed sentinels hold null links, so the call has to refuse before it follows one of them.
    block->head = {};
    block->tail = {};
    EXPECT_FALSE(_32_AddPlayTrack(&Track(0)));
    EXPECT_EQ(+Track(0).node, nullptr);
}
