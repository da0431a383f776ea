// The engine's functions for plug-ins, called the way a plug-in calls them: bound by name on the
// engine's module handle.

#include "TransportFixture.h"

#include "seqcore/CSeqcoreApp.h"
#include "seqcore/CWavePlay.h"
#include "seqcore/PlugInApi.h"

#include "platform/WaveOutDevice.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// A function of the engine as a plug-in binds it.
template <class F>
F Bound(F, const char* name) {
    // The first parameter is there only for its type: it gives the looked-up address the signature
    // the function was declared with. A name that isn't found gives a null pointer, which the
    // caller would then call; the next test reports such names one by one.
    return reinterpret_cast<F>(dlsym(GetVelottaEngineInstanceHandle(), name));
}
// Makes both the typed pointer and the text for the lookup from one name, so the two can't drift
// apart. The call then goes through the exported symbol and not through a direct link.
#define BIND(name) Bound(&name, #name)

} // namespace

// The lookup uses plain names, so a function exported under a C++ mangled name would fail here.
// For the four backup functions at the end of the list this is the only check in these tests.
TEST(PlugInExports, EveryFunctionIsFoundByNameOnTheEngineHandle) {
    const char* names[] = {
        "VLX_GetActiveTrack",
        "VLX_GetTrackName",
        "VLX_MergeEvents",
        "VLX_MSecToTick",
        "VLX_TickToMSec",
        "VLX_TickToMBT",
        "VLX_GetCurTick",
        "VLX_GetCurMSec",
        "VLX_PlayMIDI",
        "VLX_PauseMIDI",
        "VLX_StopMIDI",
        "VLX_JumpMIDI",
        "VLX_GetMIDIStatus",
        "VLX_IsMIDIPlay",
        "VLX_IsMIDIRecord",
        "VLX_RecordMIDI",
        "VLX_RecordTrack",
        "VLX_GetTotalTS",
        "VLX_GetTickPerMeasure",
        "VLX_GetTickPerBeat",
        "VLX_RegisterCallback",
        "VLX_UnregisterCallback",
        "VLX_CallRegisterProcedures",
        "VLX_RealTimeMIDIInput",
        "VLX_UpdateFromThru",
        "VLX_GetTrack",
        "VLX_WaveDeviceControl",
        "VLX_Backup",
        "VLX_CreateMusicBackupData",
        "VLX_DeleteMusicBackupData",
        "VLX_BackupDataPack",
    };
    HINSTANCE engine = GetVelottaEngineInstanceHandle();
    // The test has to stop on a null handle: on Linux dlsym takes it as a search through the whole
    // process, which could find the names without the engine's handle being right.
    ASSERT_NE(engine, nullptr);
    for (const char* name : names)
        EXPECT_NE(dlsym(engine, name), nullptr) << name;
    // A made-up name must not be found, which shows that a missing function would really be
    // noticed above.
    EXPECT_EQ(dlsym(engine, "VLX_NoSuchFunction"), nullptr);
}

class PlugInSongFunctions : public TransportFixture {
protected:
    void SetUp() override {
        // The null device on the fixture's clock is put in the list before the base class sets the
        // engine up, so the wave player finds it there. TearDown goes the other way: the engine is
        // taken down first, then the system's devices return.
        platform::SetWaveOutDevices({std::make_shared<platform::NullWaveOutDevice>(clock)});
        TransportFixture::SetUp();
    }
    void TearDown() override {
        TransportFixture::TearDown();
        platform::UseSystemWaveOutDevices();
    }
};

TEST_F(PlugInSongFunctions, TimeAndMeasuresFollowTheSongsMaps) {
    // The tempo changes at 4 timebases and the meter at 8, and the ticks tested lie on both sides
    // of each. With a timebase of 480 the changes are at 1920 and 3840, and the ticks are 0, 1440,
    // 2400 and 5767.
    ASSERT_TRUE(song->InsertTempo(long(song->GetTimebase()) * 4, 60.0f, 0));
    ASSERT_TRUE(song->InsertMeter(long(song->GetTimebase()) * 8, 3, 3, 24, 8, 0));
    const long timebase = song->GetTimebase();
    for (long tick : {0L, timebase * 3, timebase * 5, timebase * 12 + 7}) {
        SCOPED_TRACE(tick);
        const long ms = song->TickToMSec(tick);
        EXPECT_EQ(BIND(VLX_TickToMSec)(song, tick), ms);
        // The expected value is the song's own conversion and not `tick`, because going through
        // whole milliseconds may not lead back to the same tick.
        EXPECT_EQ(BIND(VLX_MSecToTick)(song, ms), song->MSecToTick(ms));
        EXPECT_EQ(BIND(VLX_GetTickPerMeasure)(song, tick), song->TickPerMeasure(tick));
        EXPECT_EQ(BIND(VLX_GetTickPerBeat)(song, tick), song->TickPerBeat(tick));
        // The results start at -1, so a function that returned 1 without writing them would be
        // caught.
        short m = -1, b = -1, t = -1, em, eb, et;
        song->TickToMeasBeatTick(tick, &em, &eb, &et);
        EXPECT_EQ(BIND(VLX_TickToMBT)(song, tick, &m, &b, &t), 1);
        EXPECT_EQ((std::vector<short>{m, b, t}), (std::vector<short>{em, eb, et}));
    }
    // The meter change makes later measures shorter than earlier ones.
    EXPECT_GT(BIND(VLX_GetTickPerMeasure)(song, 0),
              BIND(VLX_GetTickPerMeasure)(song, timebase * 9));
}

TEST_F(PlugInSongFunctions, TransportAndStatus) {
    AddNote(0, 10, 60);
    AddNote(song->GetTimebase() * 16, 10, 62);
    const long end = BIND(VLX_GetTotalTS)(song);
    EXPECT_EQ(end, song->GetTotalTS());
    EXPECT_GT(end, song->GetTimebase() * 16);

    // The jump sets a position other than 0, so the check after the pause can tell a kept position
    // from a rewind.
    EXPECT_TRUE(BIND(VLX_JumpMIDI)(song, 480));
    EXPECT_EQ(BIND(VLX_GetCurTick)(song), 480);
    EXPECT_EQ(BIND(VLX_GetCurMSec)(song), song->TickToMSec(480));

    ASSERT_TRUE(BIND(VLX_PlayMIDI)(song));
    EXPECT_TRUE(BIND(VLX_IsMIDIPlay)(song));
    // The mask selects the bits to report: asked for play and pause, a playing song answers with
    // play alone.
    EXPECT_EQ(BIND(VLX_GetMIDIStatus)(song, MS_PLAY | MS_PAUSE), DWORD(MS_PLAY));
    EXPECT_EQ(BIND(VLX_GetMIDIStatus)(song, MS_PAUSE), 0u);
    EXPECT_FALSE(BIND(VLX_IsMIDIRecord)(song));

    ASSERT_TRUE(BIND(VLX_PauseMIDI)(song));
    // After the pause only the pause bit is tested, as other bits may be set beside it. After the
    // stop the whole status must equal MS_STOPPED.
    EXPECT_EQ(BIND(VLX_GetMIDIStatus)(song, 0xFFFFFFFF) & MS_PAUSE, DWORD(MS_PAUSE));
    EXPECT_EQ(BIND(VLX_GetCurTick)(song), 480);

    ASSERT_TRUE(BIND(VLX_StopMIDI)(song));
    EXPECT_FALSE(BIND(VLX_IsMIDIPlay)(song));
    EXPECT_EQ(BIND(VLX_GetMIDIStatus)(song, 0xFFFFFFFF), DWORD(MS_STOPPED));
    // The transport told the song's procedures, as any other caller's would.
    EXPECT_FALSE(calls.empty());
}

TEST_F(PlugInSongFunctions, TracksByNumber) {
    ASSERT_TRUE(track->SetName("Melody"));
    // The second track has number 4 with nothing between it and track 0, which shows that these
    // functions take and return track numbers, not positions in a list.
    ASSERT_TRUE(song->InsertTrack(BYTE(4), 0, 0));
    ASSERT_TRUE(song->SetActiveTrack(BYTE(4), 0));
    EXPECT_EQ(BIND(VLX_GetActiveTrack)(song), 4);
    EXPECT_EQ(BIND(VLX_GetTrack)(song, 0), track);
    EXPECT_EQ(BIND(VLX_GetTrack)(song, 9), nullptr);

    // The call is given no buffer size, so the buffer is made PLUGIN_NAME_SIZE long. The old text
    // in it shows that a track that doesn't exist clears the name and doesn't just return 0.
    char name[PLUGIN_NAME_SIZE] = "stale";
    EXPECT_EQ(BIND(VLX_GetTrackName)(song, 0, name), 1);
    EXPECT_STREQ(name, "Melody");
    std::strcpy(name, "stale");
    EXPECT_EQ(BIND(VLX_GetTrackName)(song, 9, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(BIND(VLX_GetTrackName)(song, 0, nullptr), 0);
}

TEST_F(PlugInSongFunctions, MergedEventsLandInTrackOrder) {
    AddNote(480, 10, 60);
    tagEVENT events[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The events are passed in the wrong order, 960 before 0, around a note already at 480.
        // Merging has to sort by tick; appending would give 480, 960, 0.
        events[i].tick = i == 0 ? 960 : 0;
        events[i].duration = 10;
        events[i].msg = 0x640090u | DWORD(70 + i) << 8;
        events[i].type = EVT_CHANNEL;
    }
    BIND(VLX_MergeEvents)(song, 0, 2, events, 0, 1);
    ASSERT_EQ(track->GetNumEvents(), 3);
    EXPECT_EQ(long(track->GetEvent(0, 1)->tick), 0);
    EXPECT_EQ(long(track->GetEvent(1, 1)->tick), 480);
    EXPECT_EQ(long(track->GetEvent(2, 1)->tick), 960);
    // A track that does not exist takes nothing and nothing breaks.
    BIND(VLX_MergeEvents)(song, 9, 2, events, 0, 1);
    // A count of 2 with no events behind it must leave the track as it is.
    BIND(VLX_MergeEvents)(song, 0, 2, nullptr, 0, 1);
    EXPECT_EQ(track->GetNumEvents(), 3);

    // A recorded take goes in like a recording: into the track, as one merge.
    EXPECT_TRUE(BIND(VLX_RecordTrack)(song, 0, 2, events, nullptr, 0));
    // The same two events are added to the three already there; nothing is replaced.
    EXPECT_EQ(track->GetNumEvents(), 5);
    EXPECT_FALSE(BIND(VLX_RecordTrack)(song, 0, 2, nullptr, nullptr, 0));
    EXPECT_EQ(track->GetNumEvents(), 5);
}

namespace {

// Holds one call to Listen. The third parameter isn't kept.
struct Heard {
    DWORD mask;
    MCBPARAM p1, p2;
};

BOOL Listen(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM) {
    // `user` is the test's vector, so the procedure must be unregistered before that vector goes
    // out of scope.
    static_cast<std::vector<Heard>*>(user)->push_back({mask, p1, p2});
    return TRUE;
}

} // namespace

TEST_F(PlugInSongFunctions, ProceduresRegisteredAndCalledThroughThePlugInFunctions) {
    std::vector<Heard> heard;
    const int key =
        BIND(VLX_RegisterCallback)(song, MCB_DATA_UPDATE | MCB_MIDI_INPUT, Listen, &heard);
    // Valid keys start at 0, so a failed registration is -1 and not 0.
    ASSERT_GE(key, 0);
    EXPECT_TRUE(BIND(VLX_CallRegisterProcedures)(song, MCB_DATA_UPDATE, 3, 0, 0));
    EXPECT_TRUE(BIND(VLX_CallRegisterProcedures)(song, MCB_POSITION, 1, 0, 0)); // not asked for

    // Input as if it had arrived on a port: the procedures hear it and it is echoed.
    out0->Clear();
    // 0x403C90 is a note-on on the first channel: status 0x90, key 0x3C (60), velocity 0x40 (64).
    // The procedure gets the message in its second parameter.
    EXPECT_TRUE(BIND(VLX_RealTimeMIDIInput)(song, MIM_DATA, 0x403C90, 25));
    // Two calls and not three: the MCB_POSITION call returned TRUE but wasn't passed on, because
    // the mask given at registration doesn't include it.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].mask, DWORD(MCB_DATA_UPDATE));
    EXPECT_EQ(heard[0].p1, 3u);
    EXPECT_EQ(heard[1].mask, DWORD(MCB_MIDI_INPUT));
    EXPECT_EQ(heard[1].p2, 0x403C90u);
    EXPECT_FALSE(Shorts(*out0).empty());
    // Only short messages can come in this way; long data is refused.
    EXPECT_FALSE(BIND(VLX_RealTimeMIDIInput)(song, MIM_LONGDATA, 0, 0));

    EXPECT_TRUE(BIND(VLX_UnregisterCallback)(song, key));
    BIND(VLX_CallRegisterProcedures)(song, MCB_DATA_UPDATE, 3, 0, 0);
    EXPECT_EQ(heard.size(), 2u);
    // Registering without a procedure is refused with -1.
    EXPECT_EQ(BIND(VLX_RegisterCallback)(song, MCB_DATA_UPDATE, nullptr, nullptr), -1);
}

TEST_F(PlugInSongFunctions, PlayRangeFromTheSelection) {
    AddNote(480, 10, 60);
    AddNote(1920, 10, 62);
    // The range comes from the selected events, so both notes are selected first. It must start
    // exactly at the first one and reach at least the start of the last.
    ASSERT_TRUE(track->Select(0));
    ASSERT_TRUE(track->Select(1));
    EXPECT_TRUE(BIND(VLX_UpdateFromThru)(song, 0, 1));
    EXPECT_EQ(song->GetFrom(), 480);
    EXPECT_GE(song->GetThru(), 1920);
}

TEST_F(PlugInSongFunctions, WaveDeviceIsFreedAndTakenBack) {
    CWavePlay* player = engine.GetWavePlayer();
    ASSERT_NE(player, nullptr);
    // The device is opened first, so that the close has something to close.
    ASSERT_TRUE(player->OpenWaveOutDev());
    EXPECT_TRUE(BIND(VLX_WaveDeviceControl)(VLX_WAVE_CLOSE));
    EXPECT_FALSE(player->IsOpen());
    EXPECT_TRUE(BIND(VLX_WaveDeviceControl)(VLX_WAVE_OPEN));
    EXPECT_TRUE(player->IsOpen());
    EXPECT_TRUE(BIND(VLX_WaveDeviceControl)(7)); // does nothing
    EXPECT_TRUE(player->IsOpen());
    // The player is closed before the list is emptied; otherwise the last call would meet a device
    // that is already open and wouldn't have to look for one.
    player->CloseWaveOutDev();

    platform::SetWaveOutDevices({}); // no device to open
    EXPECT_FALSE(BIND(VLX_WaveDeviceControl)(VLX_WAVE_OPEN));
}

TEST_F(PlugInSongFunctions, NoSongGivesNothing) {
    char name[8] = "x";
    // One variable serves for all three results; it must still be 5 afterwards, since without a
    // song nothing is written. The name buffer is different: it is cleared.
    short m = 5;
    EXPECT_EQ(BIND(VLX_GetActiveTrack)(nullptr), 0);
    EXPECT_EQ(BIND(VLX_GetTrackName)(nullptr, 0, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(BIND(VLX_GetTrack)(nullptr, 0), nullptr);
    EXPECT_EQ(BIND(VLX_TickToMBT)(nullptr, 0, &m, &m, &m), 0);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(BIND(VLX_MSecToTick)(nullptr, 1000), 0);
    EXPECT_FALSE(BIND(VLX_PlayMIDI)(nullptr));
    EXPECT_FALSE(BIND(VLX_StopMIDI)(nullptr));
    EXPECT_EQ(BIND(VLX_GetMIDIStatus)(nullptr, 0xFF), 0u);
    // Listen would write through the null user pointer, but it is never called, because the
    // registration fails.
    EXPECT_EQ(BIND(VLX_RegisterCallback)(nullptr, MCB_DATA_UPDATE, Listen, nullptr), -1);
    BIND(VLX_MergeEvents)(nullptr, 0, 0, nullptr, 0, 0);
    EXPECT_FALSE(BIND(VLX_RecordMIDI)(nullptr));
    EXPECT_FALSE(BIND(VLX_RecordTrack)(nullptr, 0, 0, nullptr, nullptr, 0));
}
