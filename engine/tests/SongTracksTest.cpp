// Tracks inside a song: the track table, the meta track, the song's length, the timebase
// change, positions and the set-up messages a track sends.

#include "SongFixture.h"

namespace {

using SongTracks = SongTest;

// Builds small songs with AddTrack and InsertNote and checks how tracks, the song-wide numbers
// that refer to them, and the meta track stay in step. Tests that watch notices register Collect
// with a vector as user data; it stores the mask and the first two parameters of each call in
// order of arrival. Tests that watch MIDI output open device 0 before sending, clear the recorded
// messages between steps so that Sent() holds one step's output, and close the device at the end.
BOOL Collect(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM) {
    static_cast<std::vector<std::vector<MCBPARAM>>*>(user)->push_back({mask, p1, p2});
    return TRUE;
}

// Packs a note-on for channel 0 with the status in the lowest byte, the key above it and velocity
// 100 in the third: key 60 gives 0x643C90. The result is nonzero when the event was inserted, so
// callers can assert on it.
int InsertNote(CTrack* t, long tick, long duration, BYTE key = 60) {
    return t->InsertEvent(tick, duration, WORD(0), DWORD(0x90 | key << 8 | 100 << 16),
                          BYTE(EVT_CHANNEL), BYTE(0), nullptr, 1);
}

TEST_F(SongTracks, TheUseMapListsTracksInNumberOrder) {
    // Inserted out of order on purpose: the use map must list 2, 7, 9 whatever the order of
    // creation.
    for (BYTE n : {7, 2, 9})
        ASSERT_NE(AddTrack(n), nullptr);
    EXPECT_EQ(song->GetNumTracks(), 3);
    EXPECT_EQ(song->GetUseTrackNumber(0), 2);
    EXPECT_EQ(song->GetUseTrackNumber(2), 9);
    // Two negative numbers have a meaning here: -1 is the meta track and -2 is no track. An index
    // past the end therefore gives -2, and -2 passed back in gives a null pointer.
    EXPECT_EQ(song->GetUseTrackNumber(3), -2);
    EXPECT_EQ(song->GetUseTrackNumber(-1), -1);
    EXPECT_EQ(song->GetUseTrack(-1), song->GetMetaTrack());
    EXPECT_EQ(song->GetUseTrack(-2), nullptr);
    EXPECT_EQ(song->GetTrackData(9, 1), song->GetTrack(short(9))->GetData());
    EXPECT_EQ(V(song->GetTrackData(9, 1)->song), song->GetNumber());
    EXPECT_EQ(song->GetTrackData(-2, 1), nullptr);
}

TEST_F(SongTracks, InsertingAndDeletingTracksNotifies) {
    std::vector<std::vector<MCBPARAM>> calls;
    song->RegisterCallback(MCB_STATUS, Collect, &calls);
    ASSERT_TRUE(song->InsertTrack(5, 0, 1));
    EXPECT_FALSE(song->InsertTrack(5, 0, 1)) << "the slot is taken";
    // The second argument permits replacing a track in a taken slot; with 0 the same call was
    // refused just above.
    ASSERT_TRUE(song->InsertTrack(5, 1, 1)) << "replaced, without a delete notice";
    ASSERT_TRUE(song->SetLyricTrack(5));
    EXPECT_TRUE(song->GetTrack(short(5))->IsMajorLyric());
    EXPECT_FALSE(song->SetLyricTrack(3)) << "no track 3";
    EXPECT_EQ(song->GetLyricTrack(), 5);
    ASSERT_TRUE(song->DeleteTrack(5, 1));
    EXPECT_EQ(song->GetLyricTrack(), -2);
    EXPECT_FALSE(song->DeleteTrack(5, 1));
    // Three notices for five calls: the first insertion, the replacement and the deletion. The
    // refused insertion and the second deletion stay silent.
    const std::vector<std::vector<MCBPARAM>> expected = {
        {MCB_STATUS, 64, 5}, {MCB_STATUS, 64, 5}, {MCB_STATUS, 80, 5}};
    EXPECT_EQ(calls, expected);
}

TEST_F(SongTracks, TheSongEndsWithItsLongestTrack) {
    CTrack* a = AddTrack(0);
    CTrack* b = AddTrack(1);
    ASSERT_TRUE(InsertNote(a, 0, 480));
    ASSERT_TRUE(InsertNote(b, 960, 480));
    EXPECT_EQ(song->GetTotalTS(), 1440);
    // 1440 ticks at the default 5 ms a tick, that is 100 BPM at timebase 120.
    EXPECT_EQ(song->GetTotalAT(), 7200);
    std::vector<std::vector<MCBPARAM>> calls;
    song->RegisterCallback(MCB_LENGTH, Collect, &calls);
    ASSERT_TRUE(song->SetMaxLength(0, 1, 1));
    EXPECT_TRUE(calls.empty()) << "a shorter track changes nothing and tells nobody";
    ASSERT_TRUE(song->DeleteTrack(1, 0));
    EXPECT_EQ(song->GetTotalTS(), 480) << "deleting the longest track shortens the song";
    ASSERT_TRUE(a->DeleteEvent(0, 1));
    EXPECT_EQ(song->GetTotalTS(), 0);
}

TEST_F(SongTracks, TheMetaTrackIsGeneratedMeterFirst) {
    ASSERT_TRUE(song->SetTempo(0, 90.0f));
    ASSERT_TRUE(song->InsertTempo(960L, 120.0f, 0));
    // The tempo at 960 was inserted before this meter, so the order checked below comes from the
    // generation and not from the order of the edits.
    ASSERT_TRUE(song->InsertMeter(960L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->GenerateMetaTrack());
    CTrack* meta = song->GetMetaTrack();
    ASSERT_EQ(meta->GetNumEvents(), 4);
    std::vector<BYTE> types;
    for (DWORD i = 0; i < 4; ++i)
        types.push_back(meta->GetEvent(i, 1)->type);
    EXPECT_EQ(types, (std::vector<BYTE>{EVT_METER, EVT_TEMPO, EVT_METER, EVT_TEMPO}));
    EXPECT_EQ(V(meta->GetEvent(1, 1)->msg), 666666u);
    // The four meter arguments are packed from the lowest byte up: 4, 3, 24 (0x18) and 8.
    EXPECT_EQ(V(meta->GetEvent(2, 1)->msg), 0x08180304u);
    // The twins are still found for later edits.
    ASSERT_TRUE(song->SetTempo(1, 60.0f));
    EXPECT_EQ(V(meta->GetEvent(3, 1)->msg), 1000000u);
}

TEST_F(SongTracks, TimebaseChangesRescaleEverythingInTicks) {
    CTrack* t = AddTrack(0);
    ASSERT_TRUE(InsertNote(t, 1001, 61));
    // Inserted second but earlier in time, so it becomes event 0 and the note at 1001 becomes
    // event 1.
    ASSERT_TRUE(InsertNote(t, 5, 5));
    ASSERT_TRUE(song->InsertTempo(480L, 60.0f, 0));
    ASSERT_TRUE(song->InsertMeter(1920L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->InsertMarker(240L, "m", 0));
    ASSERT_TRUE(song->SetFromThru(480, 960, 0));
    song->SetSelectRegion(120, 240);
    ASSERT_TRUE(song->UpdateTempoMSec(0));
    ASSERT_TRUE(song->UpdateMeasure());
    // Taken once the new tempo has reached the events, so that it is a fair reference for the
    // length after the timebase change.
    const long endMsec = song->GetTotalAT();

    ASSERT_TRUE(song->SetTimebase(240, 1));
    EXPECT_EQ(song->GetTimebase(), 240);
    // A MIDI clock is a 24th of a quarter note: 240 / 24 = 10, and 96 / 24 = 4 further down.
    EXPECT_EQ(song->GetMIDIClock(), 10);
    EXPECT_EQ(V(t->GetEvent(1, 1)->tick), 2002);
    EXPECT_EQ(V(t->GetEvent(1, 1)->duration), 122);
    EXPECT_EQ(V(song->GetTempo(1)->tick), 960);
    EXPECT_EQ(V(song->GetMeter(1)->tick), 3840);
    // Measure numbers do not scale: 1920 / 480 and 3840 / 960 both give 4, as ticks and measure
    // length double together.
    EXPECT_EQ(V(song->GetMeter(1)->measure), 4u);
    EXPECT_EQ(V(song->GetMarker(0)->tick), 480);
    EXPECT_EQ(song->GetFrom(), 960);
    EXPECT_EQ(song->GetThru(), 1920);
    EXPECT_EQ(song->GetSelectStart(), 240);
    EXPECT_EQ(song->GetSelectEnd(), 480);
    EXPECT_EQ(song->GetTotalTS(), 3840) << "the meter change in the meta track is the last event";
    EXPECT_NEAR(song->GetTotalAT(), endMsec, 2) << "the song lasts as long as before";

    // Works on the ticks already doubled, so the factor is 96 / 240 = 0.4 and the early note goes
    // from 5 to 10 to 4.
    ASSERT_TRUE(song->SetTimebase(96, 1));
    EXPECT_EQ(V(t->GetEvent(0, 1)->tick), 4) << "10 x 0.4 = 4: halves are rounded up only above";
    EXPECT_EQ(song->GetMIDIClock(), 4);
    EXPECT_FALSE(song->SetTimebase(0, 1)) << "a timebase of 0 is refused";
    EXPECT_EQ(song->GetTimebase(), 96);
}

TEST_F(SongTracks, TimebaseFiveTicksAtFourFifths) {
    CTrack* t = AddTrack(0);
    ASSERT_TRUE(InsertNote(t, 5, 1));
    ASSERT_TRUE(song->SetTimebase(96, 1));
    EXPECT_EQ(V(t->GetEvent(0, 1)->tick), 4) << "5 x 0.8 + 0.5 = 4.5, truncated";
}

TEST_F(SongTracks, MeasureSelectionSeesEventsNotTheirMarks) {
    CTrack* t = AddTrack(0);
    ASSERT_TRUE(InsertNote(t, 500, 10));
    // In 4/4 at timebase 120 measure 1 covers ticks 480 to 959. The notes at 959 and 960 sit on
    // either side of its end, so an off-by-one bound changes the count below.
    ASSERT_TRUE(InsertNote(t, 959, 10));
    ASSERT_TRUE(InsertNote(t, 960, 10));
    // Nothing has been selected yet: the answer is true because the measure holds events, and
    // false for measures without any.
    EXPECT_TRUE(t->IsMeasureSelected(1));
    EXPECT_FALSE(t->IsMeasureSelected(0));
    EXPECT_FALSE(t->IsMeasureSelected(5));
    ASSERT_TRUE(t->SelectMeasure(1));
    EXPECT_EQ(t->GetNumSelectEvents(), 2);
    EXPECT_TRUE(t->IsSelected(0));
    EXPECT_FALSE(t->IsSelected(2));
    ASSERT_TRUE(t->DeselectMeasure(1));
    EXPECT_EQ(t->GetNumSelectEvents(), 0);
    EXPECT_TRUE(t->SelectMeasure(4)) << "an empty measure";
}

TEST_F(SongTracks, SetUpValuesAreSentOnTheTracksChannel) {
    ASSERT_TRUE(GetEngine()->SubOutDeviceOpen(0));
    CTrack* t = AddTrack(0);
    t->SetOutDevice(0);
    // The volume is limited to 127 and kept in the track even though nothing can be sent yet;
    // setting the channel then sends the kept value.
    ASSERT_TRUE(t->SetVolume(200));
    EXPECT_TRUE(Sent().empty()) << "no channel override: nothing goes out";
    ASSERT_TRUE(t->SetChannel(3));
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0xB3 | 7 << 8 | 127 << 16}));
    s_device->Clear();
    ASSERT_TRUE(t->SetInstrument(5));
    // The high byte 0xFF sends no controller 0; the low byte 5 goes out as controller 32. The
    // program is sent again after it because a MIDI bank select only takes effect with the next
    // program change.
    ASSERT_TRUE(t->SetBank(WORD(0xFF05)));
    // Pan 255 sends nothing here, and it is also absent from the complete set-up below.
    ASSERT_TRUE(t->SetPan(255));
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0xC3 | 5 << 8, 0xB3 | 32 << 8 | 5 << 16, 0xC3 | 5 << 8}));
    s_device->Clear();
    ASSERT_TRUE(t->SendTrackSetMsg());
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0xB3 | 32 << 8 | 5 << 16, 0xC3 | 5 << 8,
                                          0xB3 | 7 << 8 | 127 << 16}));
    GetEngine()->SubOutDeviceClose(0);
}

TEST_F(SongTracks, ControllerStateIsSentUpToAPosition) {
    ASSERT_TRUE(GetEngine()->SubOutDeviceOpen(0));
    CTrack* t = AddTrack(0);
    t->SetOutDevice(0);
    const DWORD messages[] = {0xB5 | 7 << 8 | 90 << 16, 0x3C95 | 100 << 16, 0xC5 | 12 << 8,
                              0x85 | 60 << 8, 0xB5 | 10 << 8 | 20 << 16};
    const long ticks[] = {0, 10, 20, 30, 40};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(t->InsertEvent(ticks[i], 0L, WORD(0), messages[i], BYTE(EVT_CHANNEL), BYTE(0),
                                   nullptr, 0));
    // Both 16 and 255 mean that the track has no channel of its own.
    for (BYTE noOverride : {BYTE(16), BYTE(255)}) {
        t->SetChannel(noOverride);
        // Cleared after SetChannel, since that call can send set-up messages itself.
        s_device->Clear();
        // The controller at tick 40 lies past the position and is left out; the note-off at 30 is
        // left out because of its kind.
        ASSERT_TRUE(t->SendControls(30));
        EXPECT_EQ(Sent(), (std::vector<DWORD>{messages[0], messages[2]}))
            << "no override keeps each event's channel, notes and note-offs stay";
    }
    t->SetChannel(2);
    s_device->Clear();
    ASSERT_TRUE(t->SetPosition(35, 1));
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0xB2 | 7 << 8 | 90 << 16, 0xC2 | 12 << 8}))
        << "a position walk sends controllers and programs on the override channel";
    // The walk to tick 35 stops at the first event not yet reached, the one at 40.
    EXPECT_EQ(t->GetCurrentIndex(), 4);
    t->SetChannel(255);
    // Puts the song's own time after the target, which makes the next call a move backwards. 175
    // ms is tick 35 at 5 ms a tick, and the expected messages start again from the first event.
    song->GetData()->msec = 1000;
    s_device->Clear();
    ASSERT_TRUE(t->SetMSecPosition(175, 1));
    EXPECT_EQ(Sent(), (std::vector<DWORD>{messages[0], messages[2], messages[3]}))
        << "by milliseconds a stored note-off is sent too";
    GetEngine()->SubOutDeviceClose(0);
}

TEST_F(SongTracks, TheLastFreeNumberIsKeptSoTheCountFitsItsByte) {
    for (int number = 0; number < 255; ++number)
        ASSERT_TRUE(song->InsertTrack(BYTE(number), 0, 0)) << number;
    EXPECT_EQ(song->GetNumTracks(), 255);
    // There are 256 possible numbers but the count has to fit a byte, so a 256th track is refused
    // although slot 255 is free.
    EXPECT_FALSE(song->InsertTrack(BYTE(255), 0, 0));
    EXPECT_EQ(song->GetTrack(short(255)), nullptr);
    EXPECT_EQ(song->GetNumTracks(), 255);
    EXPECT_TRUE(song->InsertTrack(BYTE(254), 1, 0)) << "replacing a track is no new track";
    ASSERT_TRUE(song->DeleteTrack(BYTE(0), 0));
    EXPECT_TRUE(song->InsertTrack(BYTE(255), 0, 0));
    // Numbers 1 to 255 are now in use, so the last index, 254, holds track 255.
    EXPECT_EQ(song->GetUseTrackNumber(254), 255);
}

TEST_F(SongTracks, ActiveMelodyAndMinorLyricTracks) {
    std::vector<std::vector<MCBPARAM>> calls;
    song->RegisterCallback(MCB_ACTIVE_TRACK, Collect, &calls);
    ASSERT_TRUE(song->SetNumOutPorts(1));
    ASSERT_TRUE(song->SetOutPortDevice(0, 0));
    AddTrack(1);
    AddTrack(3)->SetOutDevice(-1);

    ASSERT_TRUE(song->SetActiveTrack(BYTE(3), 1));
    EXPECT_EQ(song->GetActiveTrack(), 3);
    EXPECT_EQ(song->GetCurrentOutDevice(), -1) << "the device of the active track";
    EXPECT_EQ(calls, (std::vector<std::vector<MCBPARAM>>{{MCB_ACTIVE_TRACK, 3, 0}}));
    // A number without a track is accepted as active, unlike a lyric track, which has to exist.
    ASSERT_TRUE(song->SetActiveTrack(BYTE(8), 0));
    EXPECT_EQ(song->GetCurrentOutDevice(), 0) << "no track there: the device of port 0";
    ASSERT_TRUE(song->SetActiveTrack(BYTE(3), 0));
    ASSERT_TRUE(song->DeleteTrack(BYTE(3), 0));
    EXPECT_EQ(song->GetActiveTrack(), 3) << "deleting the active track leaves its number";

    ASSERT_TRUE(song->SetLyricTrack(1));
    EXPECT_FALSE(song->HasLyric()) << "a lyric track without lyric text";
    std::string text = "la";
    ASSERT_TRUE(song->GetTrack(short(1))->InsertLyric(0, 60, text.data(), nullptr, 1));
    EXPECT_TRUE(song->HasLyric());
    ASSERT_TRUE(song->SetMelodyTrack(1));
    EXPECT_TRUE(song->GetTrack(short(1))->IsMelody());
    ASSERT_TRUE(song->SetMelodyTrack(-2));
    EXPECT_FALSE(song->GetTrack(short(1))->IsMelody());
    ASSERT_TRUE(song->SetMelodyTrack(1));
    // Track 1 is both the lyric and the melody track, so its deletion has to reset both numbers to
    // -2.
    ASSERT_TRUE(song->DeleteTrack(BYTE(1), 0));
    EXPECT_EQ(song->GetMelodyTrack(), -2);
    EXPECT_FALSE(song->HasLyric());
    // Just outside the accepted numbers at either end: 255 is the highest track and -2 means none.
    EXPECT_FALSE(song->SetMelodyTrack(256));
    EXPECT_FALSE(song->SetMelodyTrack(-3));

    AddTrack(2);
    AddTrack(4);
    ASSERT_TRUE(song->SetMinorLyricTrack(2));
    ASSERT_TRUE(song->SetMinorLyricTrack(4));
    EXPECT_FALSE(song->GetTrack(short(2))->IsMinorLyric()) << "the mark moved";
    EXPECT_TRUE(song->GetTrack(short(4))->IsMinorLyric());
    ASSERT_TRUE(song->DeleteTrack(BYTE(4), 0));
    EXPECT_EQ(song->GetMinorLyricTrack(), 4) << "the minor number is left as it is";
    EXPECT_TRUE(song->SetMinorLyricTrack(-2));
    EXPECT_EQ(song->GetMinorLyricTrack(), -2);
}

TEST_F(SongTracks, LengthRecomputedFromZeroAndEveryTrack) {
    // The shorter track has the lower number and is visited first, so each track raises the length
    // and gives a notice: 120, then 480. A shorter track visited second would not raise it.
    ASSERT_TRUE(InsertNote(AddTrack(4), 100, 20));
    ASSERT_TRUE(InsertNote(AddTrack(6), 400, 80));
    std::vector<std::vector<MCBPARAM>> calls;
    song->RegisterCallback(MCB_LENGTH, Collect, &calls);
    ASSERT_TRUE(song->UpdateMaxLength(1, 1));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0][1], 0u) << "the length starts again from 0";
    EXPECT_EQ(calls[1][1], 120u);
    EXPECT_EQ(calls[2][1], 480u);
    EXPECT_FALSE(song->SetMaxLength(9, 1, 1)) << "no track 9";
    // With 0 as second argument the first is a length in milliseconds and not a track number. It
    // is stored as given, even though it is below the 2400 ms the tracks reach.
    ASSERT_TRUE(song->SetMaxLength(1000, 0, 0));
    EXPECT_EQ(song->GetTotalAT(), 1000);
}

TEST_F(SongTracks, EventTotalsCountTheTracksButNotTheMetaTrack) {
    CTrack* one = AddTrack(1);
    CTrack* two = AddTrack(2);
    auto insert = [](CTrack* t, long tick, DWORD msg, BYTE type) {
        return t->InsertEvent(tick, 0L, WORD(0), msg, type, BYTE(0), nullptr, 0);
    };
    ASSERT_TRUE(InsertNote(one, 0, 10));
    ASSERT_TRUE(insert(one, 5, 0xB0 | 7 << 8 | 100 << 16, EVT_CHANNEL));
    ASSERT_TRUE(InsertNote(two, 10, 10));
    ASSERT_TRUE(insert(two, 20, 0, EVT_MARKER));
    ASSERT_TRUE(insert(two, 30, 0x80 | 60 << 8, EVT_CHANNEL));
    ASSERT_TRUE(song->GenerateMetaTrack());

    EXPECT_EQ(song->GetTotalNumEvents(), 5);
    // The marker is the one event left out. With a status given as well, only the two note-ons
    // count, not the note-off or the controller.
    EXPECT_EQ(song->GetTotalNumEvents(BYTE(EVT_CHANNEL)), 4);
    EXPECT_EQ(song->GetTotalNumEvents(BYTE(EVT_CHANNEL), BYTE(0x90)), 2);
    // The meta track does hold a meter event after GenerateMetaTrack; 0 shows that the totals skip
    // that track.
    EXPECT_EQ(song->GetTotalNumEvents(BYTE(EVT_METER)), 0);
    EXPECT_EQ(song->GetNumEvents(BYTE(2)), 3);
    EXPECT_EQ(song->GetNumEvents(BYTE(3)), 0);
    EXPECT_EQ(song->GetEvents(BYTE(3)), nullptr);
    EXPECT_TRUE(song->InsertEvent(BYTE(2), 40L, 0L, 0, 0xB0 | 10 << 8, EVT_CHANNEL, 0, nullptr));
    EXPECT_FALSE(song->InsertEvent(BYTE(3), 40L, 0L, 0, 0xB0, EVT_CHANNEL, 0, nullptr));
    EXPECT_TRUE(song->DeleteEvent(BYTE(2), 0));
    EXPECT_FALSE(song->DeleteEvent(BYTE(3), 0));
    // Track 2 had three events, gained one and lost one; the refused calls on track 3 changed
    // nothing.
    EXPECT_EQ(song->GetNumEvents(BYTE(2)), 3);
}

} // namespace
