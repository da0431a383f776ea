// A song's output ports and the echo of its input, observed on recording devices through the
// real back end.

#include "EngineFixture.h"

#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

using MusicOutputPorts = EngineFixture;

TEST_F(MusicOutputPorts, PortsWrapAndPortZeroIsTheDefaultDevice) {
    CMusic& song = *engine.CreateMusic(0);
    // On the output side the null device is -2, and -1 is the mapper, unlike the 0xFFFF used for
    // input.
    EXPECT_EQ(song.OutPortToDevice(3), -2) << "no ports";
    EXPECT_EQ(song.GetDefaultOutDevice(-1), -1);
    ASSERT_TRUE(song.SetNumOutPorts(2));
    ASSERT_TRUE(song.SetOutPortDevice(1, 1));
    ASSERT_TRUE(song.SetOutPortDevice(0, 0));
    // Mapping port 0 also sets the song's default device. The unary plus hands the macro a plain
    // value instead of a reference to the field.
    EXPECT_EQ(+song.GetData()->defaultDevice, 0);
    EXPECT_EQ(song.GetDefaultOutDevice(-1), 0);
    EXPECT_EQ(song.OutPortToDevice(5), 1) << "port 5 of 2 is port 1";
    EXPECT_EQ(song.OutDeviceToPort(1), 1);
    EXPECT_EQ(song.OutDeviceToPort(-2), -1) << "below the mapper";
    // Port 4 of 2 wraps to port 0, which is mapped to device 0.
    EXPECT_STREQ(song.GetOutPortDeviceName(4, nullptr), "Out A");
    EXPECT_TRUE(out1->IsOpen());
    EXPECT_TRUE(song.IsOpenOutPort(1));

    // The setter does not wrap as the lookups do; a port past the end is refused.
    EXPECT_FALSE(song.SetOutPortDevice(2, 0)) << "no such port";
    EXPECT_FALSE(song.SetOutPortDevice(1, 2)) << "no such device";
    // Output ports accept the null device, so this is how a port lets go of its device. Port 0
    // still holds device 0, which stays in use.
    EXPECT_TRUE(song.SetOutPortDevice(1, -2));
    EXPECT_FALSE(engine.GetMODM()->IsDeviceUsed(1, 0)) << "no port names device 1 any more";
    EXPECT_TRUE(engine.GetMODM()->IsDeviceUsed(0, 0));
}

TEST_F(MusicOutputPorts, NewTracksResolveEveryDeviceFromThePortsAgain) {
    CMusic& song = *engine.CreateMusic(0);
    ASSERT_TRUE(song.SetNumOutPorts(2));
    ASSERT_TRUE(song.SetOutPortDevice(0, 0));
    ASSERT_TRUE(song.SetOutPortDevice(1, 1));
    ASSERT_TRUE(song.InsertSysEx(5, 0));
    ASSERT_TRUE(song.SetSysExPort(5, 1));
    ASSERT_TRUE(song.InsertTrack(2, 0, 0));
    ASSERT_TRUE(song.GetTrack(2)->SetPort(1));
    // Giving the system-exclusive entry and the track port 1 resolved their device at once. Both
    // keep that resolved device, not just the port number.
    ASSERT_EQ(song.GetSysExOutDevice(5), 1);
    ASSERT_EQ(song.GetTrack(2)->GetOutDevice(), 1);

    // Port 1 now names device 0: nothing follows until the devices are resolved again, which a
    // new track does.
    ASSERT_TRUE(song.SetOutPortDevice(1, 0));
    EXPECT_EQ(song.GetSysExOutDevice(5), 1);
    // Only track 3 is new, yet entry 5 and track 2 move to device 0 as well: inserting a track
    // resolves all of them again.
    ASSERT_TRUE(song.InsertTrack(3, 0, 0));
    EXPECT_EQ(song.GetSysExOutDevice(5), 0);
    EXPECT_EQ(song.GetTrack(2)->GetOutDevice(), 0);
}

TEST_F(MusicOutputPorts, ManagerNamesIdsAndNullDevice) {
    CMIDIOutDeviceManager& modm = *engine.GetMODM();
    EXPECT_STREQ(modm.GetName(-2, nullptr), "MIDI Out Null Device");
    EXPECT_STREQ(modm.GetName(1, nullptr), "Out B");
    EXPECT_STREQ(modm.GetName(-1, nullptr), "Out A") << "the mapper means the first device";
    EXPECT_EQ(modm.GetName(2, nullptr), nullptr);
    // -1 stands for no product id. Real ids lie between 0 and 0xFFFF, as checked below, so the two
    // cannot be confused.
    EXPECT_EQ(modm.GetPID(-2), -1);
    EXPECT_EQ(modm.GetPID(5), -1);
    EXPECT_EQ(modm.GetPID(0), modm.GetPID(-1));
    EXPECT_NE(modm.GetPID(0), modm.GetPID(1));
    EXPECT_GE(modm.GetPID(1), 0);
    EXPECT_LE(modm.GetPID(1), 0xFFFF);

    EXPECT_TRUE(modm.IsOpen(-2));
    EXPECT_TRUE(modm.SendShortMsg(-2, 0x403C90)) << "the null device swallows sends";
    // -2 is the lowest valid id; anything below it is no device, and the send fails instead of
    // being swallowed.
    EXPECT_FALSE(modm.SendShortMsg(-3, 0x403C90));
    EXPECT_EQ(modm.GetDevice(1), 1) << "a usable device, tried by opening it";
    EXPECT_FALSE(out1->IsOpen()) << "and closed again";
    out1->FailOpens(true);
    // A device that exists but cannot be opened gives the same answer as one that does not exist:
    // the null device.
    EXPECT_EQ(modm.GetDevice(1), -2);
    EXPECT_EQ(modm.GetDevice(7), -2);
    EXPECT_TRUE(Shorts(*out0).empty());
}

namespace {

// One echo setting, one input and the expected output. Key and velocity are amounts added to a
// note, and port -1 means the default device. Expected messages are packed with the status in the
// lowest byte.
struct EchoCase {
    const char* name;
    int mode, port, channel, key, velocity;
    std::vector<BYTE> input;
    std::vector<DWORD> onDefault; // echoed on device 0, the default device
    std::vector<DWORD> onPort1;   // echoed on device 1, behind port 1
};

class MusicEcho : public EngineFixture, public ::testing::WithParamInterface<EchoCase> {};

} // namespace

TEST_P(MusicEcho, InputComesBackOutAsSet) {
    const EchoCase& c = GetParam();
    CMusic& song = *engine.CreateMusic(0);
    ASSERT_TRUE(song.SetNumOutPorts(2));
    ASSERT_TRUE(song.SetOutPortDevice(0, 0));
    ASSERT_TRUE(song.SetOutPortDevice(1, 1));
    ASSERT_TRUE(song.SetNumInPorts(1));
    // The input port uses device 1, which has nothing to do with output port 1; the two maps are
    // separate.
    ASSERT_TRUE(song.SetInPortDevice(0, 1));
    ASSERT_TRUE(song.SetEchoMode(c.mode));
    ASSERT_TRUE(song.SetEchoPort(c.port));
    ASSERT_TRUE(song.SetEchoChannel(c.channel));
    ASSERT_TRUE(song.SetEchoKey(c.key));
    ASSERT_TRUE(song.SetEchoVelocity(c.velocity));
    // Channel 9 is switched off in every case, but only the case that sends 0x99 is affected.
    song.EnableChannelFilter(9, 0);

    in1->Inject(c.input);
    EXPECT_EQ(Shorts(*out0), c.onDefault);
    EXPECT_EQ(Shorts(*out1), c.onPort1);
}

// FixedToPort: 0x90 on channel 5 becomes 0x95, key 60 + 12 is 72 (0x48) and velocity 100 - 10 is
// 90 (0x5A), giving 0x5A4895. Velocity 0 stays 0 even with 20 to add, so a note-off does not turn
// into a sounding note. 60 + 100 and 100 + 100 both stop at 127 (0x7F). A controller changes
// channel only. Mode 0 without a track leaves the message as it is and uses the default device,
// although the echo port is 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, MusicEcho,
    ::testing::Values(
        EchoCase{"FixedToPort", 1, 1, 5, 12, -10, {0x90, 60, 100}, {}, {0x5A4895}},
        EchoCase{"FixedKeepsVelocityZero", 1, 1, 5, 12, 20, {0x90, 60, 0}, {}, {0x004895}},
        EchoCase{"FixedClampsKeyAndVelocity", 1, -1, 0, 100, 100, {0x91, 60, 100}, {0x7F7F90}, {}},
        EchoCase{"FixedLeavesControllersData", 1, -1, 3, 12, 12, {0xB0, 7, 100}, {0x6407B3}, {}},
        EchoCase{"OffSendsNothing", 2, 1, 5, 0, 0, {0x90, 60, 100}, {}, {}},
        EchoCase{"FollowWithoutTrackKeepsMessage", 0, 1, 5, 12, 0, {0x92, 60, 100}, {0x643C92}, {}},
        EchoCase{"FilteredChannelIsNotEchoed", 1, -1, 0, 0, 0, {0x99, 36, 100}, {}, {}},
        EchoCase{"SystemMessagesAreNotEchoed", 1, -1, 0, 0, 0, {0xF8, 0xFA}, {}, {}}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

TEST_F(MusicOutputPorts, SyncSettingsAreRefusedWhilePlaying) {
    CMusic& song = *engine.CreateMusic(0);
    ASSERT_TRUE(song.SetNumOutPorts(2));
    ASSERT_TRUE(song.SetOutPortDevice(1, 1));
    EXPECT_EQ(song.SetSyncType(2), 0);
    EXPECT_EQ(song.SetSyncType(3), 2) << "the previous sync byte";
    EXPECT_EQ(song.SetSyncOutPort(3), 0);
    EXPECT_EQ(+song.GetData()->clockDevice, 1) << "port 3 of 2 is port 1";

    // The status is written directly, so the song counts as playing without the transport being
    // started.
    song.GetData()->status = MS_PLAY;
    EXPECT_EQ(song.SetSyncType(0), 0);
    // A refused call returns 0, which could also be a previous setting, so only the getter shows
    // that the 3 was kept.
    EXPECT_EQ(song.GetSyncType(), 3);
    EXPECT_EQ(song.SetSyncOutPort(0), 0);
    // The port number is stored as given, 3, and wrapped only when the device is looked up.
    EXPECT_EQ(song.GetSyncOutPort(), 3);
    song.GetData()->status = MS_STOPPED;
}

TEST_F(MusicOutputPorts, AutosaveCountsDownOnlyWhileNotPlaying) {
    CMusic& song = *engine.CreateMusic(0);
    EXPECT_FALSE(song.AutoSaveCount()) << "interval 0: off";
    // Returns the new interval, not the previous one, which was 0.
    EXPECT_EQ(song.SetAutoSaveTime(3), 3);
    std::vector<int> due;
    for (int minute = 1; minute <= 7; ++minute) {
        if (minute == 4) {
            song.GetData()->status = MS_PLAY; // the countdown stands still
            // If this call counted, the next save would be due at minute 5 instead of 6.
            EXPECT_FALSE(song.AutoSaveCount());
            song.GetData()->status = MS_STOPPED;
        }
        if (song.AutoSaveCount()) {
            due.push_back(minute);
        }
    }
    // With an interval of 3, the third counted call is due and the countdown starts again: minutes
    // 1 to 3, then 4 to 6. Minute 7 begins a third round.
    EXPECT_EQ(due, (std::vector<int>{3, 6}));
}

TEST_F(MusicOutputPorts, SynthModeKeepsOnlyKnownModes) {
    CMusic& song = *engine.CreateMusic(0);
    for (auto [given, kept] :
         std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 255}, {255, 255}}) {
        // The cast lets the test pass 3, which is not a known mode and is stored as 255.
        song.SetSynthMode(static_cast<SBANK>(given));
        EXPECT_EQ(song.GetSynthMode(), kept) << given;
    }
}
