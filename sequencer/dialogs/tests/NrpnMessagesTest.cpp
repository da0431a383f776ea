// What the NRPN dialog sends to the synthesizer and inserts into a song.
#include "SongEditFixture.h"

#include "dialogs/NrpnMessages.h"

#include "seqcore/CMusicBackupData.h"

// The fixture's SetUp has to run first, because song and out0 come from it and UseBothOutputs
// works on what it has built.
class NrpnMessagesTest : public SongEditFixture {
protected:
    void SetUp() override {
        SongEditFixture::SetUp();
        UseBothOutputs();
    }
    std::vector<DWORD> Sent() { return Shorts(*out0); }
};

// Expected messages hold the status in the low byte, then the controller number, then the value:
// 0x0163B0 is controller 0x63 with value 1 on channel 1. The address goes out first, led by
// controller 0x79, and the data follows. A channel of 0 or 17 ends up on channel 16, and a number
// of -1 or 255 sends no message, so the row with 255, 255 has only the reset and the data.
TEST_F(NrpnMessagesTest, AddressAndDataMessages) {
    const struct {
        const char* what;
        int channel, msb, lsb;
        bool fourteenBit;
        int dataMsb, dataLsb;
        std::vector<DWORD> sent;
    } cases[] = {
        {"both given", 1, 1, 2, false, 64, 0, {0x0079B0, 0x0163B0, 0x0262B0, 0x4006B0}},
        {"only the LSB", 3, -1, 5, false, 10, 0, {0x0079B2, 0x0562B2, 0x0A06B2}},
        {"14-bit data", 16, 1, 2, true, 1, 2, {0x0079BF, 0x0163BF, 0x0262BF, 0x0106BF, 0x0226BF}},
        {"channel out of range", 17, 255, 255, false, 0, 0, {0x0079BF, 0x0006BF}},
        {"channel 0", 0, 0, 0, false, -1, 0, {0x0079BF, 0x0063BF, 0x0062BF}},
    };
    for (const auto& c : cases) {
        // The cases share one recorder, so without this each list would also hold the messages of
        // the rows before it.
        out0->Clear();
        SendNrpnAddress(song, c.channel, c.msb, c.lsb);
        SendNrpnData(song, c.channel, c.fourteenBit, c.dataMsb, c.dataLsb);
        EXPECT_EQ(Sent(), c.sent) << c.what;
    }
}

// The flags must match as a whole, the 14-bit one included, and a number counts only if its flag
// says it is given. The result is the index in the list, or -1.
TEST_F(NrpnMessagesTest, FindsTheEntryMatchingFlagsAndNumbers) {
    const std::vector<NrpnEntry> list = {
        {NRPN_MSB_GIVEN | NRPN_LSB_GIVEN, 1, 2, "a"},
        {NRPN_MSB_GIVEN | NRPN_LSB_GIVEN | NRPN_14BIT, 1, 2, "b"},
        {NRPN_LSB_GIVEN, 255, 2, "c"},
    };
    const DWORD both = NRPN_MSB_GIVEN | NRPN_LSB_GIVEN;
    EXPECT_EQ(FindNrpnEntry(list, both, 1, 2), 0);
    EXPECT_EQ(FindNrpnEntry(list, both | NRPN_14BIT, 1, 2), 1);
    EXPECT_EQ(FindNrpnEntry(list, NRPN_LSB_GIVEN, 99, 2), 2); // the MSB is not given
    EXPECT_EQ(FindNrpnEntry(list, both, 1, 3), -1);
    // Entries 0 and 1 have this MSB, but none has the MSB flag alone.
    EXPECT_EQ(FindNrpnEntry(list, NRPN_MSB_GIVEN, 1, 2), -1);
}

// Both inserts add to one chain of backup data, and the single Backup call turns that chain into
// one step.
TEST_F(NrpnMessagesTest, InsertsIntoANewTrackAsOneUndoStep) {
    Add(1, 0, 0x90, 60, 100, 10);
    ExpectOneUndoStep([&] {
        CMusicBackupData* chain = nullptr;
        ASSERT_TRUE(InsertNrpn(song, 5, 480, {1, 2, 3, 4, true}, &chain));
        ASSERT_TRUE(InsertNrpn(song, 1, 0, {7, -1, 9, 0, false}, &chain));
        ASSERT_TRUE(song->Backup(chain));
    });
    CMusicBackupData* chain = nullptr;
    ASSERT_TRUE(InsertNrpn(song, 5, 480, {-1, -1, 3, 4, true}, &chain));
    ASSERT_TRUE(InsertNrpn(song, 1, 0, {7, -1, 9, 0, false}, &chain));
    // This round's chain never reaches Backup, so the test still owns it and frees it here. The
    // inserted events stay in the tracks.
    delete chain;
    auto controls = [&](BYTE track) {
        std::vector<DWORD> found;
        for (long i = 0; i < Track(track)->GetNumEvents(); ++i)
            if ((Track(track)->GetEvent(DWORD(i), 1)->msg & 0xF0) == 0xB0)
                found.push_back(Track(track)->GetEvent(DWORD(i), 1)->msg);
        return found;
    };
    // Channel 1 whatever the dialog's channel; no MSB chosen writes 0, no LSB the MSB's value.
    EXPECT_EQ(controls(5), (std::vector<DWORD>{0x0063B0, 0x0062B0, 0x0306B0, 0x0426B0}));
    EXPECT_EQ(controls(1), (std::vector<DWORD>{0x0763B0, 0x0762B0, 0x0906B0}));
    EXPECT_EQ(Track(5)->GetEvent(0, 1)->tick, 480);
}

// The second argument is a length in ticks. As 120 ticks last 500 ms, one tick would last about 4
// ms, which is raised to the minimum just as 0 is.
TEST_F(NrpnMessagesTest, RepeatPeriodFollowsTheTempoAndHasAFloor) {
    EXPECT_EQ(NrpnRepeatPeriod(song, 120), 500); // a quarter at 120 bpm
    EXPECT_EQ(NrpnRepeatPeriod(song, 0), NRPN_MIN_REPEAT_MS);
    EXPECT_EQ(NrpnRepeatPeriod(song, 1), NRPN_MIN_REPEAT_MS);
}
