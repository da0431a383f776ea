// The tempo map, its twins in the meta track and the conversions between ticks, milliseconds,
// hours:minutes:seconds and frames.

#include "SongFixture.h"

#include <cmath>
#include <limits>

namespace {

// Drives a song through small tempo maps whose times can be worked out by hand, then checks the
// map entries, the tempo events that mirror them in the meta track, and the conversions built on
// both. TwoTempos gives the tests two segments with different tick lengths, so a conversion that
// ignores where the second one starts gives a wrong number. It inserts first and calls
// UpdateTempoMSec afterwards, because the time of an entry depends on all the entries before it.
class TempoMap : public SongTest {
protected:
    // Timebase 120: 100 BPM from tick 0 (5 ms a tick), 60 BPM from tick 480 (8.33 ms a tick).
    void TwoTempos() {
        ASSERT_TRUE(song->InsertTempo(480L, 60.0f, 0));
        ASSERT_TRUE(song->UpdateTempoMSec(0));
    }
};

TEST_F(TempoMap, TicksAndMillisecondsAcrossATempoChange) {
    TwoTempos();
    EXPECT_EQ(V(song->GetTempo(1)->msec), 2400);
    EXPECT_DOUBLE_EQ(V(song->GetTempo(0)->msPerTick), 5.0);
    struct Case {
        long tick;
        long msec;
    };
    // Past a change, ticks count from that entry's own time: 600 is 120 ticks after 480, so 2400 +
    // 120 x 8.333 = 3400. Tick 481 falls at 2408.33 and truncates to 2408; on the way back 8 ms
    // are 0.96 ticks, which has to round up to 481.
    const Case both[] = {{0, 0}, {240, 1200}, {480, 2400}, {600, 3400}, {1, 5}, {481, 2408}};
    for (const Case& c : both) {
        EXPECT_EQ(song->TickToMSec(V(c.tick)), V(c.msec)) << "tick " << V(c.tick);
        EXPECT_EQ(song->MSecToTick(V(c.msec)), V(c.tick)) << "msec " << V(c.msec);
    }
    EXPECT_EQ(song->TickToMSec(-5), 0);
    EXPECT_EQ(song->MSecToTick(-5), 0);
    EXPECT_EQ(song->MSecToTick(2404), 480) << "2404 ms is 0.48 ticks past 480";
}

TEST_F(TempoMap, RoundTripsStayWithinATickAcrossManyChanges) {
    // Ticks last from 2 ms at 250 BPM to 500 ms at 1 BPM. As none is shorter than 2 ms, losing a
    // fraction of a millisecond costs less than half a tick, which keeps the one-tick bound below
    // within reach.
    const std::pair<long, float> changes[] = {
        {240, 133.0f}, {700, 47.5f}, {1000, 250.0f}, {1999, 1.0f}};
    for (auto [tick, bpm] : changes)
        ASSERT_TRUE(song->InsertTempo(tick, bpm, 0));
    ASSERT_TRUE(song->UpdateTempoMSec(0));
    long previous = -1;
    for (long tick = 0; tick < 2100; tick += 7) {
        const long msec = song->TickToMSec(tick);
        EXPECT_GE(msec, previous) << "milliseconds never go back, tick " << tick;
        previous = msec;
        EXPECT_LE(std::labs(song->MSecToTick(msec) - tick), 1) << "tick " << tick;
    }
}

TEST_F(TempoMap, InsertingAtATakenTickOnlyChangesTheTempo) {
    TwoTempos();
    ASSERT_TRUE(song->InsertTempo(480L, 90.0f, 0));
    EXPECT_EQ(song->GetNumTempos(), 2u);
    // 60000000 / 90 = 666666.67 is rounded to nearest when a single entry is edited. Index 2, one
    // past the last entry, gives 0.
    EXPECT_EQ(song->GetMPQNTempo(1), 666667u);
    EXPECT_EQ(TwinMessage(480, EVT_TEMPO), 666667u);
    EXPECT_EQ(song->GetMPQNTempo(0), 600000u);
    EXPECT_EQ(song->GetMPQNTempo(2), 0u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 2);
}

TEST_F(TempoMap, TemposThatAreNotPositiveAndFiniteAreRefused) {
    TwoTempos();
    // Clears the change flag after the setup edits, so that a refused call which still marks the
    // song as changed is caught below.
    song->SetDataChange(0);
    const float bad[] = {0.0f, -60.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float bpm : bad) {
        // Tick 960 is free and tick 480 is taken, so both adding an entry and changing an existing
        // one have to refuse the value.
        EXPECT_FALSE(song->InsertTempo(960L, bpm, 0)) << bpm;
        EXPECT_FALSE(song->InsertTempo(480L, bpm, 0)) << bpm;
        EXPECT_FALSE(song->SetTempo(0, bpm)) << bpm;
    }
    // Zero microseconds per quarter note has no finite BPM, since the tempo is 60000000 divided by
    // it.
    EXPECT_FALSE(song->SetMPQNTempo(0, 0));
    EXPECT_EQ(song->GetNumTempos(), 2u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 2);
    EXPECT_FLOAT_EQ(V(song->GetTempo(1)->bpm), 60.0f);
    EXPECT_FALSE(song->IsDataChange());
    ASSERT_TRUE(song->UpdateTempoMSec(0));
    EXPECT_EQ(song->TickToMSec(600), 3400);
}

TEST_F(TempoMap, TempoChangesReachTheTwinAndThePlayRecord) {
    TwoTempos();
    ASSERT_TRUE(song->SetMPQNTempo(1, 500000));
    EXPECT_FLOAT_EQ(V(song->GetTempo(1)->bpm), 120.0f);
    EXPECT_EQ(TwinMessage(480, EVT_TEMPO), 500000u);
    ASSERT_TRUE(song->SetTempo(0, 150.0f));
    EXPECT_EQ(TwinMessage(0, EVT_TEMPO), 400000u);
    // 150 BPM at timebase 120 with a 1 ms period: 0.3 ticks a period, lyric lead 100 ms.
    EXPECT_DOUBLE_EQ(V(song->GetData()->ticksPerPeriod), 150.0 / 60000.0 * 120 * 1);
    EXPECT_EQ(V(song->GetData()->leadTicks), 30);
}

TEST_F(TempoMap, DeletingEntriesTakesTheirTwins) {
    TwoTempos();
    ASSERT_TRUE(song->InsertTempo(960L, 120.0f, 0));
    EXPECT_TRUE(song->DeleteMultiTempos(2, 1, 1)) << "an empty range";
    // Both bounds are inclusive and the last index is 2, so 3 is out of range. The whole call is
    // refused without deleting entry 1, as the count after the next deletion shows.
    EXPECT_FALSE(song->DeleteMultiTempos(1, 3, 1));
    ASSERT_TRUE(song->DeleteTempo(1, 0));
    EXPECT_EQ(song->GetNumTempos(), 2u);
    EXPECT_EQ(TwinMessage(480, EVT_TEMPO), 0u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 2);
    ASSERT_TRUE(song->DeleteMultiTempos(0, song->GetNumTempos() - 1, 1));
    EXPECT_EQ(song->GetNumTempos(), 0u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 0);
    EXPECT_EQ(song->GetMetaTrack()->GetNumEvents(), 1) << "the meter twin stays";
    EXPECT_FALSE(song->DeleteTempo(0, 0));
    // With no entry left there is no tick length to use, and the conversion gives 0.
    EXPECT_EQ(song->TickToMSec(100), 0);
}

TEST_F(TempoMap, ReservedRoomTakesTheEntriesInPlace) {
    TwoTempos();
    ASSERT_TRUE(song->ReserveMaps(300, 0, 0, 0));
    EXPECT_EQ(song->GetNumTempos(), 2u) << "reserving adds no entry";
    EXPECT_EQ(V(song->GetTempo(1)->tick), 480);
    // Both addresses are taken after the reservation, which may itself move the arrays. If they
    // still match after the loop, none of the insertions reallocated. The 300 counts entries on
    // top of the two already there.
    const tagTEMPO* tempos = song->GetTempos();
    const tagEVENT* twins = song->GetMetaTrack()->GetEvents(1);
    for (long i = 0; i < 300; ++i)
        ASSERT_TRUE(song->InsertTempo(960 + i * 10, float(60 + i % 90), 0)) << i;
    EXPECT_EQ(song->GetTempos(), tempos) << "the map never grew";
    EXPECT_EQ(song->GetMetaTrack()->GetEvents(1), twins) << "nor the meta track";
    ASSERT_EQ(song->GetNumTempos(), 302u);
    EXPECT_EQ(CountTwins(EVT_TEMPO), 302);
    EXPECT_EQ(V(song->GetTempo(301)->tick), 960 + 299 * 10);
    EXPECT_FLOAT_EQ(V(song->GetTempo(301)->bpm), float(60 + 299 % 90));
}

TEST_F(TempoMap, MapEditsRegenerateTheMetaTrack) {
    TwoTempos();
    tagTEMPO extra{};
    extra.tick = 100;
    extra.bpm = 90.0f;
    // The last argument is added to the merged ticks: 100 + 200 = 300, which sorts between 0 and
    // 480.
    ASSERT_TRUE(song->MergeTempos(1, &extra, 200));
    ASSERT_EQ(song->GetNumTempos(), 3u);
    EXPECT_EQ(V(song->GetTempo(1)->tick), 300);
    EXPECT_EQ(TwinMessage(300, EVT_TEMPO), 666666u) << "generated twins truncate";
    // Tick 300 lies at 300 x 5 = 1500 ms and a tick at 90 BPM lasts 5.556 ms, so 480 falls at
    // 2500. The merge has brought the times up to date without a separate UpdateTempoMSec.
    EXPECT_EQ(V(song->GetTempo(2)->msec), 1500 + 1000) << "180 ticks at 90 BPM after 1500 ms";
    ASSERT_TRUE(song->SlideTempos(2, 2, -250));
    EXPECT_EQ(V(song->GetTempo(1)->tick), 230) << "the slid entry moves before its neighbour";
    EXPECT_EQ(V(song->GetTempo(2)->tick), 300);
    EXPECT_EQ(TwinMessage(230, EVT_TEMPO), 1000000u);
    // Ticks that would become negative stop at 0: the last entry would land at 300 - 1000 = -700.
    ASSERT_TRUE(song->ShiftTempos(-1000));
    EXPECT_EQ(V(song->GetTempo(2)->tick), 0);
}

TEST_F(TempoMap, TimeSplits) {
    short h = 0, m = 0, s = 0, x = 0;
    song->GetHrMmScMs(3723004, &h, &m, &s, &x);
    EXPECT_EQ((std::vector<short>{h, m, s, x}), (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(song->HrMmScMsToMSec(1, 2, 3, 4), 3723004);
    // Each part carries the sign, so adding the parts up again gives the negative time.
    song->GetHrMmScMs(-3723004, &h, &m, &s, &x);
    EXPECT_EQ((std::vector<short>{h, m, s, x}), (std::vector<short>{-1, -2, -3, -4}));
    struct Frames {
        WORD index;
        long msec;
        short frames;
        int back;
        long backMsec;
    };
    // Frames truncate: at 30 a second 999 ms are 29.97 frames, so 29. The last two columns are a
    // separate conversion back, not the inverse of the first: 15 frames at that rate are 500 ms.
    const Frames cases[] = {
        {3, 999, 29, 15, 500}, {0, 999, 23, 12, 500}, {1, 520, 13, 13, 520}, {2, 40, 1, 1, 33}};
    for (const Frames& c : cases) {
        song->SetSyncFrame(c.index);
        song->GetHrMmScFm(c.msec, &h, &m, &s, &x);
        EXPECT_EQ(x, c.frames) << "index " << c.index;
        EXPECT_EQ(song->HrMmScFmToMSec(0, 0, 0, c.back), c.backMsec) << "index " << c.index;
    }
}

TEST_F(TempoMap, EventMillisecondsFollowTheMap) {
    CTrack* track = AddTrack(0);
    ASSERT_TRUE(track->InsertEvent(600L, 120L, WORD(0), DWORD(0x3C90 | 100 << 16), BYTE(0), BYTE(0),
                                   nullptr, 0));
    // The note is already stored when the tempo changes. It stood at 600 x 5 = 3000 ms, so the
    // 3400 below shows that the update also reaches events inserted earlier.
    TwoTempos();
    const tagEVENT* e = track->GetEvent(0, 1);
    EXPECT_EQ(V(e->msec), 3400);
    EXPECT_EQ(V(e->durationMsec), 1000);
    EXPECT_EQ(track->GetTotalAT(), 4400) << "the track's end follows the new times";
    EXPECT_EQ(song->GetTotalAT(), 4400) << "and so does the song's";
    short h = 0, m = 0, s = 0, ms = 0;
    ASSERT_TRUE(song->GetHrMmScMs(0, 0, &h, &m, &s, &ms));
    EXPECT_EQ(s * 1000 + ms, 3400);
    EXPECT_FALSE(song->GetHrMmScMs(7, 0, &h, &m, &s, &ms)) << "no track 7";
}

} // namespace
