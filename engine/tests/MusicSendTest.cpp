// Messages sent with a track's settings, on the default device, and echoed through the active
// track.

#include "TransportFixture.h"

using MusicSend = TransportFixture;

TEST_F(MusicSend, TrackSettingsApplyToWhatIsSent) {
    track->SetChannel(3);
    track->SetKey(12);
    track->SetVelocity(-20);
    ASSERT_TRUE(track->SetPort(1));
    out1->Clear();
    const struct {
        DWORD given;
        DWORD sent;
    } cases[] = {
        {0x643C90, 0x504893}, // note-on: channel, key and velocity
        {0x003C90, 0x004893}, // velocity 0 stays 0
        {0x107880, 0x007F83}, // key clamped at 127, velocity 16 - 20 clamped at 0
        {0x4007B5, 0x4007B3}, // a controller takes only the channel
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(song->SendShortMsg(0, c.given));
    }
    std::vector<DWORD> expected;
    for (const auto& c : cases) {
        expected.push_back(c.sent);
    }
    EXPECT_EQ(Shorts(*out1), expected);
    EXPECT_FALSE(song->SendShortMsg(256, 0x90)) << "no track 256";
    EXPECT_FALSE(song->SendShortMsg(5, 0x90)) << "no track 5";
}

TEST_F(MusicSend, SongMessagesGoToTheDefaultDevice) {
    out0->Clear();
    EXPECT_TRUE(song->SendShortMsg(0x7F0AB0u));
    BYTE sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_TRUE(song->SendLongMsg(sysex, sizeof sysex));
    ASSERT_EQ(out0->Messages().size(), 2u);
    EXPECT_EQ(out0->Messages()[1].bytes, std::vector<std::uint8_t>(sysex, sysex + 6));
    song->GetData()->defaultDevice = -2;
    EXPECT_TRUE(song->SendShortMsg(0x7F0AB0u)) << "the null device takes it";
    EXPECT_EQ(out0->Messages().size(), 2u);
}

TEST_F(MusicSend, EchoFollowsTheActiveTrack) {
    track->SetChannel(9);
    track->SetKey(-12);
    ASSERT_TRUE(song->SetActiveTrack(0, 0));
    ASSERT_TRUE(song->SetNumInPorts(1));
    ASSERT_TRUE(song->SetInPortDevice(0, 0));
    out0->Clear();
    in0->Inject({0x90, 60, 100});
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x643099});
}
