#include "BackendFixture.h"

// Packed fields of the shared records are compared by value (unary +).

using MetronomeAndClock = BackendFixture;

namespace {

constexpr std::uint8_t BEAT_KEY = 44;
constexpr std::uint8_t ACCENT_KEY = 46;

// The metronome of a 3/4 song at timebase 120 on device 1, and a long note that keeps the song
// playing.
void SetUpClicks(tagMUSIC& song, std::uint32_t flags) {
    song.metronome.flags = flags;
    song.metronome.beatDevice = 1;
    song.metronome.accentDevice = 1;
    song.metronome.beatClick = Note(0, BEAT_KEY, 10, 90, 9);
    song.metronome.accentClick = Note(0, ACCENT_KEY, 20, 100, 9);
    song.metaTrack->device = 1;
}

// (song tick, key) of each click's note-on; the song moves ticksPerPeriod ticks a period.
std::vector<std::pair<std::int64_t, int>> Clicks(const std::vector<Sent>& sent,
                                                 int ticksPerPeriod) {
    std::vector<std::pair<std::int64_t, int>> clicks;
    for (const auto& message : sent) {
        if ((message.message & 0xFF) == 0x99) {
            clicks.emplace_back(message.tick * ticksPerPeriod, int(message.message >> 8 & 0x7F));
        }
    }
    return clicks;
}

} // namespace

TEST_F(MetronomeAndClock, TheMetronomeAccentsEachMeasureEvenWhenTicksStepOverItsBeats) {
    const struct {
        int ticksPerPeriod;
        std::vector<std::pair<std::int64_t, int>> clicks;
    } cases[] = {
        {1,
         {{0, ACCENT_KEY},
          {120, BEAT_KEY},
          {240, BEAT_KEY},
          {360, ACCENT_KEY},
          {480, BEAT_KEY},
          {600, BEAT_KEY},
          {720, ACCENT_KEY}}},
        // Seven ticks a period land on no beat after the first: each click comes with the first
        // tick at or past its beat.
        {7,
         {{0, ACCENT_KEY},
          {126, BEAT_KEY},
          {245, BEAT_KEY},
          {364, ACCENT_KEY},
          {483, BEAT_KEY},
          {602, BEAT_KEY},
          {721, ACCENT_KEY}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticksPerPeriod);
        TearDown();
        SetUp();
        tagMUSIC& song = MakeSong(120, 500.0 * c.ticksPerPeriod);
        SetUpClicks(song, 4 | 1);
        SetEvents(*song.metaTrack, {Meter(0, 3, 4), Note(0, 60, 5000)});
        Play({song.metaTrack});
        Tick(730 / c.ticksPerPeriod + 1);
        EXPECT_EQ(Clicks(SentOn(*device1), c.ticksPerPeriod), c.clicks);
    }
}

TEST_F(MetronomeAndClock, AClickFollowsACatchUpThatPassesItsBeat) {
    tagMUSIC& song = MakeSong();
    SetUpClicks(song, 4 | 1);
    SetEvents(*song.metaTrack, {Meter(0, 3, 4), Note(0, 60, 5000)});
    Play({song.metaTrack});
    Tick(100);
    ASSERT_TRUE(TryTakeBusy(*block));
    Tick(150); // the engine holds the byte over the beat at 120
    ReleaseBusy(*block);
    Tick(300); // the position jumps from 100 to 251, past the beats at 120 and 240
    EXPECT_EQ(Clicks(SentOn(*device1), 1), (std::vector<std::pair<std::int64_t, int>>{
                                               {0, ACCENT_KEY},
                                               {251, BEAT_KEY}, // the third beat of the measure
                                               {360, ACCENT_KEY},
                                               {480, BEAT_KEY}}));
}

TEST_F(MetronomeAndClock, ClicksSoundOnlyWhenTheirFlagsAndTheSongStateAskForThem) {
    const struct {
        std::uint32_t flags;
        std::uint8_t status;
        std::vector<std::pair<std::int64_t, int>> clicks;
    } cases[] = {
        {0, MS_PLAY, {}},
        {1, MS_PLAY, {}},
        {2 | 1, MS_PLAY, {}},
        {2 | 1, MS_PLAY | MS_RECORD, {{0, ACCENT_KEY}, {120, BEAT_KEY}}},
        {4, MS_PLAY, {{0, BEAT_KEY}, {120, BEAT_KEY}}}, // no accents without flag 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        TearDown();
        SetUp();
        tagMUSIC& song = MakeSong();
        song.status = c.status;
        SetUpClicks(song, c.flags);
        SetEvents(*song.metaTrack, {Meter(0, 3, 4), Note(0, 60, 5000)});
        Play({song.metaTrack});
        Tick(200);
        EXPECT_EQ(Clicks(SentOn(*device1), 1), c.clicks);
    }
}

TEST_F(MetronomeAndClock, ClickNotesEndAfterTheirOwnDuration) {
    tagMUSIC& song = MakeSong();
    SetUpClicks(song, 4 | 1);
    SetEvents(*song.metaTrack, {Meter(0, 2, 4), Note(0, 60, 5000)});
    Play({song.metaTrack});
    Tick(140);
    const auto sent = SentOn(*device1);
    const auto offAt = [&](std::uint8_t key) {
        for (const auto& message : sent) {
            if (message.message == (0x89u | std::uint32_t(key) << 8)) {
                return message.tick;
            }
        }
        return std::int64_t(-1);
    };
    EXPECT_EQ(offAt(ACCENT_KEY), 20);
    EXPECT_EQ(offAt(BEAT_KEY), 130);
}

TEST_F(MetronomeAndClock, ClockGoesOutTwentyFourTimesAQuarterAtAnyTimebase) {
    for (std::uint16_t timebase : {96, 100, 120, 480, 960}) {
        SCOPED_TRACE(timebase);
        TearDown();
        SetUp();
        tagMUSIC& song = MakeSong(timebase, 120.0);
        song.sync = 2;
        song.clockDevice = 1;
        ASSERT_TRUE(_32_OutDeviceOpen(1));
        SetEvents(Track(0), {Note(0, 60, 100000)});
        Play({&Track(0)});
        std::int64_t clocks = 0;
        while (+song.tick < 4 * timebase) {
            Tick();
            clocks = std::int64_t(device1->Messages().size());
            // Every 24th of a quarter that the position has passed, and no more.
            ASSERT_EQ(clocks, std::int64_t(song.tick) * 24 / timebase) << "at tick " << +song.tick;
        }
        EXPECT_EQ(clocks, 96);
        for (const auto& message : device1->Messages()) {
            ASSERT_EQ(message.shortMessage, 0xF8u);
        }
    }
}

TEST_F(MetronomeAndClock, TheEndOfASongAlwaysSendsStop) {
    tagMUSIC& song = MakeSong(120);
    song.sync = 2;
    song.clockDevice = 1;
    ASSERT_TRUE(_32_OutDeviceOpen(1));
    SetEvents(Track(0), {Note(0, 60, 7)}); // ends between two clocks (every 5 ticks)
    Play({&Track(0)});
    Tick(10);
    ASSERT_EQ(+song.status, MS_STOPPED);
    EXPECT_EQ(SentOn(*device1), (std::vector<Sent>{{4, 0xF8}, {8, 0xFC}}));
}

TEST_F(MetronomeAndClock, ASongThatSendsNoClockSendsNoStopEither) {
    tagMUSIC& song = MakeSong(120);
    song.clockDevice = 1;
    ASSERT_TRUE(_32_OutDeviceOpen(1));
    SetEvents(Track(0), {Note(0, 60, 7)});
    Play({&Track(0)});
    Tick(20);
    ASSERT_EQ(+song.status, MS_STOPPED);
    EXPECT_TRUE(device1->Messages().empty());
}
