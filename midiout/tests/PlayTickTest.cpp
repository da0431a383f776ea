/*
 * Drives the play tick one period at a time and compares the messages sent, the notices posted and
 * the fields of the block with exact expectations. A tick plays what is due at the song position
 * it finds and then moves the position on, so after n ticks at the default tempo song ticks 0 to n
 * - 1 have been played and song.tick reads n. Most tests set up a song, link its tracks through
 * Play and call Tick; some hold the busy byte or make a device fail in between to see how the
 * engine recovers.
 */
#include "BackendFixture.h"

#include <cmath>

// Packed fields of the shared records are compared by value (unary +): a reference to a
// misaligned field is undefined.

using PlayTick = BackendFixture;

constexpr std::uint32_t On(std::uint8_t key, std::uint8_t velocity, std::uint8_t channel = 0) {
    return 0x90u | channel | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
}
constexpr std::uint32_t Off(std::uint8_t key, std::uint8_t channel = 0) {
    return 0x80u | channel | std::uint32_t(key) << 8;
}

TEST_F(PlayTick, NotesStartAtTheirTickAndStopAfterTheirDuration) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 4), Note(2, 62, 1, 80), Event(3, EVT_CHANNEL, 0x0005C0)});
    // Track 1 on device 1 moves everything to channel 5, an octave up, louder.
    SetEvents(Track(1), {Note(1, 120, 2, 100, 9)});
    // Key 120 + 12 and velocity 100 + 50 both pass the MIDI maximum and are held at 127. The
    // note-off must use the changed key and channel too, or the note would hang.
    Track(1).device = 1;
    Track(1).channel = 5;
    Track(1).transpose = 12;
    Track(1).velocityOffset = 50;
    Play({&Track(0), &Track(1)});
    Tick(8);
    // At tick 3 the note-off of 62 comes before the program change: notes that are due to end go
    // first.
    EXPECT_EQ(SentOn(*device0),
              (std::vector<Sent>{
                  {0, On(60, 100)}, {2, On(62, 80)}, {3, Off(62)}, {3, 0x0005C0}, {4, Off(60)}}));
    EXPECT_EQ(SentOn(*device1), (std::vector<Sent>{{1, On(127, 127, 5)}, {3, Off(127, 5)}}));
}

TEST_F(PlayTick, ATickThatFindsTheBusyByteTakenIsCaughtUpByTheNext) {
    tagMUSIC& song = MakeSong();
    SetEvents(Track(0), {Note(0, 60, 1), Note(2, 62, 1)});
    Play({&Track(0)});
    Tick();
    ASSERT_EQ(+song.tick, 1);
    ASSERT_TRUE(TryTakeBusy(*block));
    Tick(); // skipped: nothing moves
    EXPECT_EQ(+song.tick, 1);
    EXPECT_EQ(SentOn(*device0).size(), 1u);
    ReleaseBusy(*block);
    Tick();
    // The late tick still plays from position 1 and only then moves by two periods, so the
    // note-off due at 1 goes out, but the note at 2 has to wait for the next tick.
    EXPECT_EQ(+song.tick, 3); // two periods at once
    EXPECT_EQ(+block->playTime, 3);
    // One is the resting value, since the count includes the current period.
    EXPECT_EQ(+block->missedTicks, 1);
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60, 100)}, {2, Off(60)}}));
    Tick();
    EXPECT_EQ(+song.tick, 4);
}

TEST_F(PlayTick, TicksSkippedBeforeAStopAreNotCaughtUpByTheNextPlay) {
    tagMUSIC& song = MakeSong();
    SetEvents(Track(0), {Note(0, 60, 100)});
    Play({&Track(0)});
    Tick();
    ASSERT_TRUE(TryTakeBusy(*block));
    Tick(5); // skipped, and the timer stops before a tick catches them up
    ReleaseBusy(*block);
    ASSERT_TRUE(_32_Stop());
    ASSERT_TRUE(_32_Play());
    Tick();
    // Each run counts its own time from zero, whereas the song keeps its position: 1 from the
    // first run and 1 from the second.
    EXPECT_EQ(+block->playTime, 1) << "one period, not six";
    EXPECT_EQ(+song.tick, 2);
}

TEST_F(PlayTick, ASongEndsOnTheFirstTickPastItsEndAndTheTimerThenStopsItself) {
    tagMUSIC& song = MakeSong();
    SetEvents(Track(0), {Note(0, 60, 2)});
    Play({&Track(0)});
    // The note ends at 2 and so does the song; only the fourth tick, at position 3, lies past it.
    Tick(3); // song ticks 0, 1 and 2: at its end, not past it
    EXPECT_EQ(+song.status, MS_PLAY);
    EXPECT_TRUE(Notices().empty());
    Tick();
    EXPECT_EQ(+song.status, MS_STOPPED);
    EXPECT_EQ(+song.atEnd, 1);
    EXPECT_EQ(+block->songsPlaying, 0);
    EXPECT_EQ(+block->playTracks, 0);
    EXPECT_EQ(+Track(0).ended, 1);
    EXPECT_EQ(+Track(0).playerState, 8);
    EXPECT_EQ(+Track(0).node, nullptr);
    EXPECT_EQ(+block->stoppedByItself, 1);
    EXPECT_EQ(+block->timerId, 0u);
    EXPECT_EQ(+block->playTime, 0);
    // First the song reports its own stop with its number, then the timer reports with -1 that
    // nothing plays any more.
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1024, SMN_STOP, SONG}, {1024, SMN_STOP, -1}}));
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60, 100)}, {2, Off(60)}}));
    // A stopped timer owes no ticks.
    EXPECT_EQ(midiport32::RunDuePlayTicks(), 0);
}

TEST_F(PlayTick, ASongEndingWhileItsNotesSoundCutsThem) {
    tagMUSIC& song = MakeSong();
    SetEvents(Track(0), {Note(0, 60, 50)});
    // Has to follow SetEvents, which has just raised the end to 50. The first tick past 3 is 4,
    // where the held note is cut.
    song.endTick = 3; // a play range that ends inside the note
    Play({&Track(0)});
    Tick(5);
    EXPECT_EQ(+song.status, MS_STOPPED);
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60, 100)}, {4, Off(60)}}));
}

TEST_F(PlayTick, ARecordingSongNeverEndsByItself) {
    tagMUSIC& song = MakeSong();
    song.status = MS_PLAY | MS_RECORD;
    SetEvents(Track(0), {Note(0, 60, 1)});
    Play({&Track(0)});
    Tick(50);
    // Fifty ticks are far past the song's end at 1, yet neither its state nor the timer changes.
    EXPECT_EQ(+song.status, MS_PLAY | MS_RECORD);
    EXPECT_EQ(+song.tick, 50);
    EXPECT_EQ(+Track(0).node, nullptr); // the track itself has played out
    EXPECT_TRUE(Notices().empty());
    EXPECT_NE(+block->timerId, 0u);
}

TEST_F(PlayTick, LyricsOfTheActiveSongGoToTheDisplayAheadByTheLeadAndPlayNothingElse) {
    tagMUSIC& song = MakeSong();
    // Replaces the 100 ticks that MakeSong derives from the default tempo, which would put both
    // syllables within reach at once.
    song.leadTicks = 5;
    Track(2).category = 0x2000 | 0x0409;
    SetEvents(Track(2), {Event(10, EVT_LYRIC, 0x00030000), Note(10, 60, 1),
                         Event(12, EVT_LINE_BREAK, 0, 1), Event(30, EVT_LYRIC)});
    Play({&Track(2)});
    Tick(5); // song ticks 0..4
    EXPECT_TRUE(Notices().empty());
    Tick(); // 5 + 5 reaches the syllable at 10
    // The notice carries song and track in one word, here 0x302, and the index of the event in the
    // other.
    const WPARAM track2 = WPARAM(SONG << 8 | 2);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1025, track2, 0}}));
    // The eighth tick plays position 7, and 7 + 5 reaches the line break at 12. Its index is 2
    // because the note at index 1 is passed over without a sound or a notice.
    Tick(2);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1025, track2, 0}, {1025, track2, 2}}));
    EXPECT_TRUE(device0->Messages().empty());
}

TEST_F(PlayTick, ALyricTrackOfAnotherSongPlaysItsNotesAndPostsNothing) {
    MakeSong();
    // The track is the same kind as above; only the active song differs, and that alone makes it
    // play as an ordinary track.
    block->activeSong = SONG + 1;
    Track(2).category = 0x2000;
    SetEvents(Track(2), {Event(0, EVT_LYRIC), Note(1, 60, 1)});
    Play({&Track(2)});
    Tick(3);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{1, On(60, 100)}, {2, Off(60)}}));
}

TEST_F(PlayTick, AMutedTrackSendsNothingButKeepsItsPlace) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 1), Note(2, 62, 1), Note(5, 64, 1)});
    Track(0).mute = 1;
    Play({&Track(0)});
    Tick(4);
    // The notes at 0 and 2 were passed in silence, so unmuting continues with the one at 5 and
    // does not play them late.
    EXPECT_EQ(+Track(0).playIndex, 2);
    Track(0).mute = 0;
    Tick(3);
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{5, On(64, 100)}, {6, Off(64)}}));
}

TEST_F(PlayTick, ARefusedEventHoldsItsTrackUntilItCanBePlayed) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 5), Note(1, 62, 1)});
    SetEvents(Track(1), {Note(1, 64, 1)});
    Track(1).device = 1;
    Play({&Track(0), &Track(1)});
    Tick();
    // The first note is already sounding. The second is refused at positions 1 and 2, goes out at
    // 3, and ends at 4: its duration counts from when it was really sent.
    device0->FailSends(true);
    Tick(2); // the note at 1 is refused twice; the other track plays on
    device0->FailSends(false);
    Tick(2);
    EXPECT_EQ(SentOn(*device0),
              (std::vector<Sent>{{0, On(60, 100)}, {3, On(62, 100)}, {4, Off(62)}}));
    EXPECT_EQ(SentOn(*device1), (std::vector<Sent>{{1, On(64, 100)}, {2, Off(64)}}));
}

TEST_F(PlayTick, TheByteLimitLeavesLaterTracksForTheNextTick) {
    MakeSong();
    std::vector<tagTRACK*> tracks;
    for (int i = 0; i < 30; ++i) {
        SetEvents(Track(i), {Note(0, std::uint8_t(30 + i), 100)});
        tracks.push_back(&Track(i));
    }
    ASSERT_TRUE(_32_Play());
    for (tagTRACK* track : tracks) {
        ASSERT_TRUE(_32_AddPlayTrack(track));
    }
    Tick();
    // 64 bytes a tick: the 22nd note-on passes the limit and the walk stops there.
    EXPECT_EQ(SentOn(*device0).size(), 22u);
    // After 21 messages of 3 bytes the sum is 63, still within the limit, so one more is sent
    // whole and takes it to 66.
    EXPECT_EQ(+block->bytesThisTick, 66u);
    Tick();
    const auto sent = SentOn(*device0);
    ASSERT_EQ(sent.size(), 30u);
    // Index 22 is the first track left over, key 30 + 22 = 52, and it comes one tick later than
    // the others.
    EXPECT_EQ(sent[22], (Sent{1, On(52, 100)}));
}

TEST_F(PlayTick, TempoAndMeterEventsRetuneTheSong) {
    tagMUSIC& song = MakeSong(480);
    SetEvents(*song.metaTrack, {Tempo(0, 120), Meter(0, 6, 8), Event(0, EVT_KEY, 0x12345)});
    Play({song.metaTrack});
    Tick();
    // 120 * 480 * 1 / 60000 = 0.96 ticks a period.
    EXPECT_DOUBLE_EQ(+song.ticksPerPeriod, 0.96);
    EXPECT_EQ(+song.leadTicks, 96); // 100 ms at 0.96 ticks a millisecond
    // An eighth at timebase 480 is 480 * 4 / 8 = 240 ticks.
    EXPECT_EQ(+song.metronome.ticksPerBeat, 240);
    EXPECT_EQ(+song.metronome.beatsPerMeasure, 6);
    EXPECT_EQ(+song.metronome.beatInMeasure, 1); // the meter's first beat has passed
    EXPECT_EQ(+song.metronome.nextBeat, 1);
    // The new tempo already applies to this tick's move; the starting tempo of 500 would have
    // moved the song by 4.
    EXPECT_EQ(+song.tick, 1);
}

TEST_F(PlayTick, NoTimebaseTempoOrMeterDividesByZero) {
    const struct {
        std::uint16_t timebase;
        tagEVENT event;
    } cases[] = {
        {0, Tempo(0, 120)},    {0, Meter(0, 4, 4)}, {120, Event(0, EVT_TEMPO, 0)},
        {120, Meter(0, 4, 0)}, {1, Meter(0, 4, 8)}, // ticks per beat rounds down to 0
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        tagMUSIC& song = MakeSong(c.timebase);
        // Clock output and clicks are switched on so that their divisions run as well; a timebase
        // below 24 also makes ticksPerClock zero.
        song.sync = 2;
        song.clockDevice = 1;
        song.metronome.flags = 4;
        song.metronome.beatDevice = 1;
        song.metronome.beatClick = Note(0, 44, 10);
        SetEvents(*song.metaTrack, {c.event, Note(5, 60, 1)});
        song.metaTrack->device = 0;
        Play({song.metaTrack});
        Tick(10); // runs under the undefined-behaviour sanitizer
        EXPECT_TRUE(std::isfinite(song.ticksPerPeriod));
        EXPECT_GE(+song.metronome.ticksPerBeat, 0);
    }
}

TEST_F(PlayTick, TriggerEventsPostTheirTrackAndIndex) {
    tagMUSIC& song = MakeSong();
    // Indexes 0, 1 and 2 are posted. The system exclusive event with number 256 is not, while 255
    // is, and neither the marker nor a lyric on the meta track posts anything.
    SetEvents(*song.metaTrack,
              {Event(0, EVT_MCI, 4), Event(0, EVT_WAVE, 1), Event(1, EVT_SYSEX, 0, 255),
               Event(1, EVT_SYSEX, 0, 256), Event(1, EVT_MARKER), Event(2, EVT_LYRIC)});
    SetEvents(Track(7), {Event(1, EVT_SYSEX, 0, 3)});
    Play({song.metaTrack, &Track(7)});
    // Stops at position 2, the song's end, so no stop notices mix with the ones expected.
    Tick(3);
    const WPARAM meta = ~WPARAM(0); // the meta track's -1 fills every bit
    EXPECT_EQ(
        Notices(),
        (std::vector<Notice>{
            {1025, meta, 0}, {1025, meta, 1}, {1025, meta, 2}, {1025, WPARAM(SONG << 8 | 7), 0}}));
}

TEST_F(PlayTick, PositionNoticesFollowTheReportInterval) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 100)});
    block->reportInterval = 3;
    Play({&Track(0)});
    Tick(9);
    // The interval has to be exceeded, not just reached: with 3 set, a notice comes every fourth
    // period.
    EXPECT_EQ(Notices(), (std::vector<Notice>{{1024, SMN_POSITION, 4}, {1024, SMN_POSITION, 8}}));
    EXPECT_EQ(_32_SetNotifyWindow(nullptr), window.Handle());
    // The thirteenth period passes the next report at 12, but without a window there is nowhere to
    // post it.
    Tick(4);
    EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(PlayTick, NoPositionNoticeWithoutAReportInterval) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 100)});
    Play({&Track(0)});
    Tick(20);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(PlayTick, ASongThatFollowsExternalClockIsNotMovedByTheTimer) {
    tagMUSIC& song = MakeSong();
    song.sync = 1;
    SetEvents(Track(0), {Note(0, 60, 1), Note(3, 62, 1)});
    Play({&Track(0)});
    Tick(10);
    // The note-off is due by song position, not by elapsed time, so with the position held at 0
    // the note goes on sounding through all ten periods.
    EXPECT_EQ(+song.tick, 0);
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60, 100)}}));
    // Here the number in SentOn counts periods, not song ticks. The jump from 0 to 3 makes the
    // note-off due at 1 and the note at 3 fall into the same eleventh period, the note-off first.
    song.tick = 3; // incoming clock moves it
    Tick();
    EXPECT_EQ(SentOn(*device0),
              (std::vector<Sent>{{0, On(60, 100)}, {10, Off(60)}, {10, On(62, 100)}}));
}
