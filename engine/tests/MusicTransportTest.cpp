// Play, pause, stop and positions of a song through the real back end, and the all-songs
// transport of the engine.

#include "TransportFixture.h"

#include <algorithm>

using MusicTransport = TransportFixture;

TEST_F(MusicTransport, PlayLinksTheTracksAndStopUnlinksThem) {
    track->SetVolume(100);
    AddNote(0, 240, 60);
    // Drops whatever the set-up calls sent, so the list below holds only what Play sends.
    out0->Clear();

    ASSERT_TRUE(song->Play(1));
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(engine.IsPlay()) << "the timer runs";
    EXPECT_EQ(engine.GetNumPlayTracks(), 2) << "the meta track and the track";
    EXPECT_EQ(engine.GetNumPlayMusics(), 1);
    // Volume 100 is 0x64, sent as controller 7 on channel 0: status 0xB0 in the low byte, then
    // 0x07 and 0x64.
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x6407B0}) << "the set-up goes out at tick 0";
    EXPECT_EQ(calls.front(), (Call{MCB_STATUS, MS_PLAY}));

    RunTimer(10);
    EXPECT_EQ(Shorts(*out0).back(), 0x643C90u) << "the timer plays the note";
    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_FALSE(engine.IsPlay());
    EXPECT_EQ(engine.GetNumPlayTracks(), 0);
    EXPECT_EQ(engine.GetNumPlayMusics(), 0);
    EXPECT_EQ(Status(), MS_STOPPED);
    EXPECT_EQ(song->GetPosition(), 0);
    // The mask clears the channel bits, so this asks for a release of key 0x3C with velocity 0 on
    // whichever channel.
    EXPECT_EQ(Shorts(*out0).back() & 0xFFFFF0, 0x003C80u) << "the sounding note is cut";
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
}

TEST_F(MusicTransport, PauseKeepsThePositionAndPlayResumes) {
    AddNote(0, 10, 60);
    AddNote(2000, 10, 62);
    ASSERT_TRUE(song->Play(0));
    RunTimer(500);
    const long paused = song->GetPosition();
    EXPECT_GT(paused, 0);
    ASSERT_TRUE(song->Pause(1, 1));
    EXPECT_EQ(Status(), MS_PLAY | MS_PAUSE);
    EXPECT_FALSE(engine.IsPlay());
    // The timer is driven on after the pause, so an unchanged position shows that the song no
    // longer takes part in it.
    RunTimer(500);
    EXPECT_EQ(song->GetPosition(), paused);
    out0->Clear();
    ASSERT_TRUE(song->Play(1));
    EXPECT_EQ(Status(), MS_PLAY);
    EXPECT_TRUE(Shorts(*out0).empty()) << "no set-up away from tick 0";
    RunTimer(10);
    EXPECT_GT(song->GetPosition(), paused);
}

TEST_F(MusicTransport, SongEndedByTheTimerStartsAgainFromTheTop) {
    AddNote(0, 10, 60);
    ASSERT_TRUE(song->Play(0));
    // At most 20 steps of 100 ms. A song that does not end fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 20 && song->IsPlay(); ++i) {
        RunTimer(100);
    }
    ASSERT_FALSE(song->IsPlay()) << "the timer ends the song";
    EXPECT_TRUE(song->IsEnd());
    ASSERT_TRUE(song->Play(0));
    // Play finds the song at its end and goes back to tick 0 first, so the caller need not rewind.
    EXPECT_EQ(song->GetPosition(), 0);
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(song->Stop(0, 1));
}

TEST_F(MusicTransport, SecondStopOnlyRewinds) {
    AddNote(0, 10, 60);
    AddNote(1000, 10, 60);
    ASSERT_TRUE(song->SetPosition(480, 0, 0));
    // The song is already stopped, but at 480, so this call only moves it to 0. The second one
    // below finds nothing to move and still reports the position.
    ASSERT_TRUE(song->Stop(0, 1));
    EXPECT_EQ(song->GetPosition(), 0);
    out0->Clear();
    calls.clear();
    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_EQ(song->GetPosition(), 0);
    EXPECT_TRUE(Shorts(*out0).empty());
    EXPECT_EQ(calls, (std::vector<Call>{{MCB_POSITION, 0}})) << "no status change";
}

TEST_F(MusicTransport, PositionRules) {
    AddNote(0, 10, 60);
    AddNote(960, 10, 60);
    calls.clear();
    EXPECT_TRUE(song->SetPosition(0, 0, 1));
    EXPECT_TRUE(calls.empty()) << "the same tick without sending does nothing";

    EXPECT_TRUE(song->SetPosition(480, 0, 1));
    EXPECT_EQ(song->GetPosition(), 480);
    EXPECT_EQ(song->GetMSecPosition(), 2400) << "480 ticks at 100 BPM, timebase 120";
    EXPECT_EQ(calls, (std::vector<Call>{{MCB_POSITION, 480}}));

    // Set by hand, without a take. SetPosition then returns success and reports the position, but
    // the song stays at 480.
    song->GetData()->status = MS_PLAY | MS_RECORD; // recording: the position holds
    calls.clear();
    EXPECT_TRUE(song->SetPosition(0, 0, 1));
    EXPECT_EQ(song->GetPosition(), 480);
    EXPECT_EQ(calls, (std::vector<Call>{{MCB_POSITION, 480}}));
    // Put back before the next move, which would otherwise be held as well.
    song->GetData()->status = MS_STOPPED;

    // At 100 BPM a quarter note lasts 600 ms, which is 120 ticks at this timebase.
    EXPECT_TRUE(song->SetMSecPosition(600, 0, 0));
    EXPECT_EQ(song->GetPosition(), 120);
}

TEST_F(MusicTransport, MovingPastTheEndWhilePlayingStops) {
    AddNote(0, 10, 60);
    AddNote(960, 10, 60);
    ASSERT_TRUE(song->Play(0));
    // The target lies 100 ticks past the end, and the song stops instead of playing on from there.
    ASSERT_TRUE(song->SetPosition(song->GetTotalTS() + 100, 0, 1));
    EXPECT_EQ(Status(), MS_STOPPED);
    EXPECT_FALSE(engine.IsPlay());
    ASSERT_TRUE(song->SetPosition(480, 0, 1));
    ASSERT_TRUE(song->Play(0));
    ASSERT_TRUE(song->SetPosition(240, 0, 1));
    EXPECT_TRUE(song->IsPlay()) << "a move inside the song plays on";
    EXPECT_EQ(song->GetPosition(), 240);
    EXPECT_TRUE(song->Stop(0, 1));
}

TEST_F(MusicTransport, MeasureSteps) {
    AddNote(0, 10, 60);
    AddNote(1500, 10, 60); // 4/4 at timebase 120: 480 ticks a measure
    ASSERT_TRUE(song->SetPosition(600, 0, 0));
    // Tick 600 lies in measure 1, which starts at 480. The step goes to the start of the measure
    // before, not to 480.
    ASSERT_TRUE(song->MovePrevMeasure());
    EXPECT_EQ(song->GetPosition(), 0) << "from inside measure 1 back to measure 0";
    ASSERT_TRUE(song->MoveNextMeasure());
    EXPECT_EQ(song->GetPosition(), 480);
    ASSERT_TRUE(song->SetPosition(1200, 0, 0));
    ASSERT_TRUE(song->MoveNextMeasure());
    EXPECT_EQ(song->GetPosition(), 1440);
    // The next bar line would be 1920, but the last note ends at 1510, so the move ends at the
    // song's length.
    ASSERT_TRUE(song->MoveNextMeasure());
    EXPECT_EQ(song->GetPosition(), song->GetTotalTS()) << "never past the end";
}

TEST_F(MusicTransport, ControlsAreResentWhenAsked) {
    // The controller stands at tick 100, before the target 480, so it is the value in force there
    // and the one to resend.
    ASSERT_TRUE(track->InsertEvent(100, 0, 0, 0x4007B0, EVT_CHANNEL, 0, nullptr, 0));
    AddNote(960, 10, 60);
    out0->Clear();
    ASSERT_TRUE(song->SetPosition(480, 1, 0));
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x4007B0});
    out0->Clear();
    ASSERT_TRUE(song->SetSendControls(1));
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x4007B0}) << "switching on sends at once";
    out0->Clear();
    // The second argument decides about sending: 1 sends, 0 does not, and -1 follows the switch
    // set above. The song is already at 480, and a move to the same tick still sends.
    ASSERT_TRUE(song->SetPosition(480, -1, 0));
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x4007B0}) << "the switch resends on a move";
}

struct ClockOutCase {
    const char* name;
    WORD timebase;
    long tick;
    std::vector<DWORD> expected;
};

class MusicClockOut : public TransportFixture,
                      public ::testing::WithParamInterface<ClockOutCase> {};

TEST_P(MusicClockOut, PlaySendsStartOrSongPositionAndContinue) {
    const ClockOutCase& c = GetParam();
    ASSERT_TRUE(song->SetTimebase(c.timebase, 1));
    AddNote(0, 10, 60);
    // Keeps the song longer than the farthest tested position, tick 19200.
    AddNote(100000, 10, 60);
    ASSERT_EQ(song->SetSyncOutPort(1), 0);
    ASSERT_EQ(song->SetSyncType(SYNC_SEND), 0);
    ASSERT_TRUE(song->SetPosition(c.tick, 0, 0));
    ASSERT_TRUE(song->Play(0));
    // out1 was not cleared before, so this also checks that choosing the sync port and type sends
    // nothing there.
    EXPECT_EQ(Shorts(*out1), c.expected);
    out1->Clear();
    ASSERT_TRUE(song->Pause(0, 1));
    // 0xFC is the MIDI stop message; a pause sends it too.
    EXPECT_EQ(Shorts(*out1), std::vector<DWORD>{0xFC});
}

// Song positions count sixteenths in two 7-bit halves, low half first. At timebase 120 a sixteenth
// is 30 ticks: 480 / 30 = 16 gives 0x10, 0x00, and 19200 / 30 = 640 = 5 * 128 gives 0x00, 0x05. At
// timebase 12 a sixteenth is 3 ticks, so 48 gives 16 again, although one MIDI clock would be only
// half a tick.
INSTANTIATE_TEST_SUITE_P(
    Positions, MusicClockOut,
    ::testing::Values(ClockOutCase{"StartAtTickZero", 120, 0, {0xFA}},
                      ClockOutCase{"SongPositionInSixteenths", 120, 480, {0x0010F2, 0xFB}},
                      ClockOutCase{"LongSongPosition", 120, 480 * 40, {0x0500F2, 0xFB}},
                      ClockOutCase{"TimebaseBelowOneClock", 12, 48, {0x0010F2, 0xFB}}),
    [](const ::testing::TestParamInfo<ClockOutCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(MusicTransport, TinyTimebaseStillGivesWholeBeats) {
    // At timebase 1 an eighth-note beat is half a tick: it counts as one tick.
    ASSERT_TRUE(song->SetTimebase(1, 1));
    ASSERT_TRUE(song->SetMeter(0, 8, 3, 24, 8));
    AddNote(0, 1, 60);
    AddNote(50, 1, 60);
    ASSERT_TRUE(song->SetPosition(7, 0, 0));
    ASSERT_TRUE(song->Play(0));
    const tagMETRONOME& m = song->GetData()->metronome;
    EXPECT_EQ(+m.ticksPerBeat, 1);
    // With one tick a beat and three beats a measure, measure 2 starts at tick 6. Tick 7 is its
    // beat 1, so the next beat falls on tick 8.
    EXPECT_EQ(+m.nextBeat, 8);
    EXPECT_EQ(+m.beatsPerMeasure, 3);
    EXPECT_EQ(+m.beatInMeasure, 2) << "tick 7 is beat 1 (from 0) of measure 2";
    EXPECT_EQ(+song->GetData()->leadTicks, 0);
    RunTimer(100);
    EXPECT_TRUE(song->Stop(0, 1));
}

TEST_F(MusicTransport, EngineTransportOfEverySong) {
    AddNote(0, 10, 60);
    AddNote(5000, 10, 60);
    CMusic* other = engine.CreateMusic(1);
    ASSERT_TRUE(other->InsertTrack(0, 0, 0));
    ASSERT_TRUE(other->GetTrack(0)->InsertEvent(0, 10, 0, 0x403090, EVT_CHANNEL, 0, nullptr, 0));
    // The event went in without AddNote, so the length is brought up to date by hand before
    // playing.
    ASSERT_TRUE(other->UpdateMaxLength(1, 0));

    ASSERT_TRUE(song->PlayAll());
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(other->IsPlay());
    EXPECT_EQ(engine.GetNumPlayMusics(), 2);
    ASSERT_TRUE(song->PauseAll(1));
    EXPECT_EQ(Status(), MS_PLAY | MS_PAUSE);
    EXPECT_EQ(other->GetData()->status, MS_PLAY | MS_PAUSE);
    ASSERT_TRUE(song->StopAll(1));
    EXPECT_EQ(Status(), MS_STOPPED);
    EXPECT_EQ(engine.GetNumPlayMusics(), 0);
    EXPECT_FALSE(engine.IsTimerProcess());
}

TEST_F(MusicTransport, PlayRangeFollowsTheSelectedEvents) {
    AddNote(250, 10, 60);
    AddNote(700, 10, 62);
    AddNote(1300, 10, 64);
    calls.clear();
    // Keep also gets the range messages now, so they show up in calls.
    song->RegisterCallback(MCB_FROM_THRU, Keep, this);

    ASSERT_TRUE(song->UpdateFromThru(1, 1));
    EXPECT_EQ(song->GetFrom(), 0) << "nothing selected";
    EXPECT_EQ(song->GetThru(), 0);
    EXPECT_EQ(calls, (std::vector<Call>{{MCB_FROM_THRU, 0}}));

    track->Select(0);
    // With 1 the range grows to whole measures: the event at 250 lies in measure 0, ticks 0 to
    // 479. With 0, as further down, it runs from the first to the last selected event's own tick.
    ASSERT_TRUE(song->UpdateFromThru(1, 0));
    EXPECT_EQ(song->GetFrom(), 0);
    EXPECT_EQ(song->GetThru(), 479) << "the last tick of the event's measure";
    track->Select(1);
    ASSERT_TRUE(song->UpdateFromThru(0, 0));
    EXPECT_EQ(song->GetFrom(), 250);
    EXPECT_EQ(song->GetThru(), 700);
    // The selected events at 250 and 700 span measures 0 and 1, and measure 1 ends at 959.
    ASSERT_TRUE(song->UpdateFromThru(1, 0));
    EXPECT_EQ(song->GetThru(), 959);
}
