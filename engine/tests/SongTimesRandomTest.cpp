// The tempo walk that recomputes a whole song's milliseconds, ends and longest notes in one
// pass per track, against the plain path on random tempo maps: every event converted on its
// own through the map's search, then the ends and longest notes scanned afresh.

#include "song/TempoCursor.h"

#include "SongDigest.h"
#include "SongFixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

class SongTimesRandom : public SongTest {
protected:
    std::uint32_t Below(std::uint32_t n) { return std::uint32_t(m_random() % n); }

    // Tempo changes at random gaps, some of them far apart, tempos from 1 to 300 BPM.
    void RandomTempoMap(int changes, long span) {
        ASSERT_TRUE(song->SetTimebase(WORD(24 + Below(960)), 1));
        for (int i = 0; i < changes; ++i) {
            const long tick = long(Below(std::uint32_t(span)));
            ASSERT_TRUE(song->InsertTempo(tick, 1.0f + float(Below(29900)) / 100.0f, 0));
        }
    }

    // Notes, syllables and other events in tick order; durations from none to far past the
    // last tempo change, so that note ends jump back and forth across the map.
    void RandomTrack(BYTE number, int events, long span) {
        CTrack* track = AddTrack(number);
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(track->SetNumEvents(events));
        tagEVENT* e = track->GetEvents(1);
        long tick = 0;
        for (int i = 0; i < events; ++i) {
            tick += Below(4) == 0 ? 0 : long(Below(std::uint32_t(2 * span / events) + 1));
            e[i] = tagEVENT{};
            e[i].tick = std::int32_t(tick);
            e[i].duration =
                Below(3) == 0 ? std::int32_t(Below(std::uint32_t(span))) : std::int32_t(Below(500));
            switch (Below(4)) {
            case 0:
                e[i].type = EVT_CHANNEL;
                e[i].msg = 0xB0 | 7 << 8; // loses its duration
                break;
            case 1:
                e[i].type = EVT_LYRIC;
                break;
            default:
                e[i].type = EVT_CHANNEL;
                e[i].msg = DWORD(0x90 | Below(16)) | DWORD(Below(128)) << 8 | 64 << 16;
                break;
            }
        }
    }

    // The plain path: each event through CMusic::TickToMSec, then fresh scans.
    void PlainTimes() {
        auto settle = [](CTrack* track) {
            for (long i = 0; i < track->GetNumEvents(); ++i)
                ASSERT_TRUE(track->ComputeMSec(DWORD(i)));
            track->UpdateMaxLength();
            track->UpdateMaxDuration();
        };
        settle(song->GetMetaTrack());
        for (int p = 0; p < song->GetNumTracks(); ++p)
            settle(song->GetUseTrack(p));
        ASSERT_TRUE(song->UpdateMaxLength(0, 0));
    }

    std::mt19937 m_random{20};
};

TEST_F(SongTimesRandom, OnePassGivesWhatEachEventGivesOnItsOwn) {
    struct Case {
        int tempos;
        long span;
        int tracks;
        int events;
    };
    const Case cases[] = {{0, 1000, 1, 50},       {3, 2000, 2, 400},    {40, 20000, 3, 3000},
                          {300, 100000, 4, 5000}, {900, 5000, 2, 4000}, {200, 2000000, 3, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempos);
        TearDown();
        SetUp();
        RandomTempoMap(c.tempos, c.span);
        for (int t = 0; t < c.tracks; ++t)
            RandomTrack(BYTE(t), c.events, c.span);
        ASSERT_TRUE(song->UpdateTempoMSec(0));
        const std::uint64_t walked = songdigest::OfSong(*song);
        PlainTimes();
        EXPECT_EQ(songdigest::OfSong(*song), walked);
        EXPECT_GT(song->GetTotalAT(), 0);
    }
}

TEST_F(SongTimesRandom, CursorFollowsTheMapSearchInAnyOrder) {
    RandomTempoMap(500, 200000);
    ASSERT_TRUE(song->UpdateTempoMSec(1));
    TempoCursor cursor(song->GetTempos(), song->GetNumTempos());
    long tick = -50;
    for (int i = 0; i < 20000; ++i) {
        // Mostly small steps forward, sometimes far jumps either way, before the map and past it.
        switch (Below(8)) {
        case 0:
            tick = long(Below(260000)) - 1000;
            break;
        case 1:
            tick -= long(Below(300));
            break;
        default:
            tick += long(Below(100));
            break;
        }
        ASSERT_EQ(cursor.TickToMSec(tick), song->TickToMSec(tick)) << "tick " << tick;
    }
    TempoCursor empty(nullptr, 0);
    EXPECT_EQ(empty.TickToMSec(100), 0);
}

// Milliseconds truncate toward zero and stop at the ends of 32 bits, at and around the edges.
TEST(TempoCursorSaturate, TruncatesAndHoldsWithinThirtyTwoBits) {
    constexpr double top = 2147483647.0;
    constexpr double bottom = -2147483648.0;
    const double values[] = {
        0.0,          0.999,          -0.999,       1.5,       -1.5,       top - 0.5,
        top,          top + 0.5,      top + 0.999,  top + 1.0, 1e300,      bottom,
        bottom - 0.5, bottom - 0.999, bottom - 1.0, -1e300,    123456.789, -98765.4321};
    for (double v : values) {
        const double reference = std::clamp(std::trunc(v), bottom, top);
        EXPECT_EQ(TempoCursor::Saturate(v), std::int32_t(reference)) << v;
    }
}

} // namespace
