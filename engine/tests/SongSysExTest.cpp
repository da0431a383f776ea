// A song's system-exclusive bank: slots taken, replaced and freed, their bytes in back-end
// memory, names and ports, the tracks' link to the bank, and the automatic sends as the
// recording devices receive them.

#include "EngineChild.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "platform/MidiOutDevice.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/RecordingMidiOutDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the child tests that match `filter` against the build's own bridge and back end.
void ExpectChildSuitePassesWithBackEnd(const char* filter) {
    const auto result =
        engine_testing::RunWithBridge(std::string(VELOTTA_BIN_DIR) + "/libBridger.so", filter);
    // The child's output is attached to each check, so its own failures can be read in the
    // parent's report.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[  PASSED  ]"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("[  FAILED  ]"), std::string::npos) << result.output;
}

// In the child: a connected engine whose devices 0 and 1 record what they are sent, and song
// 0 with two out ports on them (port 0 on device 0, port 1 on device 1).
class SongSetup {
public:
    // The recorders are installed before the engine connects, so it starts out with them as
    // devices 0 and 1. A constructor cannot use the ASSERT macros, hence the explicit null check
    // around the port setup.
    SongSetup() {
        platform::SetMidiOutDevices({device0, device1});
        engine_testing::ConnectedEngine();
        song = GetEngine()->CreateMusic(0);
        EXPECT_NE(song, nullptr);
        if (song != nullptr) {
            EXPECT_TRUE(song->SetNumOutPorts(2));
            EXPECT_TRUE(song->SetOutPortDevice(0, 0));
            EXPECT_TRUE(song->SetOutPortDevice(1, 1));
        }
    }
    // Taken down in reverse: songs first, then the sub module, and the system devices come back
    // only when the engine is done with the recorders.
    ~SongSetup() {
        GetEngine()->DeleteMusics();
        GetEngine()->TerminateSubModule();
        platform::UseSystemMidiOutDevices();
    }
    // A copy would run the teardown of the one shared engine a second time.
    SongSetup(const SongSetup&) = delete;
    SongSetup& operator=(const SongSetup&) = delete;

    // The track of that number, made when missing.
    CTrack& Track(BYTE number) {
        // Track numbers are looked up first, so repeated calls give the same track and never
        // insert it twice.
        if (song->GetTrack(short(number)) == nullptr) {
            EXPECT_TRUE(song->InsertTrack(number, 0, 0));
        }
        return *song->GetTrack(short(number));
    }

    // Members are initialised in the order they are declared, so the clock has to stay above the
    // two devices built with it. All three are ready before the constructor body runs.
    platform::testing::FakeClock clock;
    std::shared_ptr<platform::testing::RecordingMidiOutDevice> device0 =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "Recorder 0");
    std::shared_ptr<platform::testing::RecordingMidiOutDevice> device1 =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "Recorder 1");
    CMusic* song = nullptr;
};

// The three messages differ in length as well as content, so bytes or a size taken from the wrong
// slot fail a comparison.
const std::vector<BYTE> kReset = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
const std::vector<BYTE> kMaster = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7};
const std::vector<BYTE> kOther = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

int Store(CMusic& song, WORD slot, const std::vector<BYTE>& bytes) {
    return song.SetSysExData(slot, bytes.data(), DWORD(bytes.size()));
}

// A slot without data gives an empty vector, which spares the callers a null check. The length
// comes from the slot's stored size.
std::vector<BYTE> Stored(CMusic& song, WORD slot) {
    const BYTE* data = song.GetSysExData(slot, 1);
    return data ? std::vector<BYTE>(data, data + song.GetSysExSize(slot)) : std::vector<BYTE>{};
}

std::vector<std::vector<BYTE>> LongMessages(platform::testing::RecordingMidiOutDevice& device) {
    std::vector<std::vector<BYTE>> sent;
    // Short messages are left out, so only the system-exclusive sends are compared, in the order
    // they arrived.
    for (const auto& m : device.Messages()) {
        if (m.isLong)
            sent.push_back(m.bytes);
    }
    return sent;
}

} // namespace

TEST(SongSysEx, RunsInAChildWithTwoRecordingDevices) {
    // The filter selects the SysExBank child tests below; a child test in another suite would need
    // its own call.
    ExpectChildSuitePassesWithBackEnd("SysExBank.*");
}

CHILD_TEST(SysExBank, SlotsAreTakenReplacedAndFreed) {
    SongSetup s;
    CMusic& song = *s.song;
    EXPECT_EQ(song.GetNumSysExs(), 0);
    EXPECT_EQ(song.AddSysEx(), 0);
    EXPECT_EQ(song.AddSysEx(), 1);
    EXPECT_EQ(song.GetNumSysExs(), 2);

    ASSERT_TRUE(song.InsertSysEx(5, 0));
    ASSERT_TRUE(song.SetSysExName(5, "Reset"));
    ASSERT_EQ(Store(song, 5, kReset), 1);
    // Without the flag the call is refused and the stored bytes survive, as the next check shows.
    EXPECT_FALSE(song.InsertSysEx(5, 0)) << "a used slot without the replace flag";
    EXPECT_EQ(Stored(song, 5), kReset);
    // Replacing empties the entry but keeps the slot in use: name, size and data go, and the count
    // stays at 3 (slots 0, 1 and 5).
    ASSERT_TRUE(song.InsertSysEx(5, 1));
    EXPECT_TRUE(song.IsSysExUsed(5));
    EXPECT_STREQ(song.GetSysExName(5, nullptr), "");
    EXPECT_EQ(song.GetSysExSize(5), 0u);
    EXPECT_EQ(song.GetSysExData(5, 1), nullptr);
    EXPECT_EQ(song.GetNumSysExs(), 3);

    EXPECT_TRUE(song.DeleteSysEx(0));
    EXPECT_FALSE(song.DeleteSysEx(0));
    EXPECT_FALSE(song.IsSysExUsed(0));
    EXPECT_EQ(song.GetNumSysExs(), 2);
    EXPECT_EQ(song.AddSysEx(), 0) << "the first free slot";

    // Fills the gaps around the used slots 0, 1 and 5 until all 256 are taken, so that AddSysEx
    // has nothing left to return.
    for (WORD i = 0; i < SYSEX_SLOTS; ++i) {
        if (!song.IsSysExUsed(i)) {
            ASSERT_TRUE(song.InsertSysEx(i, 0));
        }
    }
    EXPECT_EQ(song.GetNumSysExs(), 256);
    EXPECT_EQ(song.AddSysEx(), -1) << "every slot used";
}

CHILD_TEST(SysExBank, OutOfRangeAndEmptySlotsAreRefused) {
    SongSetup s;
    CMusic& song = *s.song;
    ASSERT_TRUE(song.InsertSysEx(3, 0));
    ASSERT_EQ(Store(song, 3, kReset), 1);
    // Storing zero bytes is a valid way to empty a slot: it succeeds, drops the earlier data and
    // leaves nothing to send.
    EXPECT_EQ(Store(song, 3, {}), 1);
    EXPECT_EQ(song.GetSysExData(3, 1), nullptr) << "size 0 leaves no data";
    EXPECT_FALSE(song.SendSysExMsg(3));
    EXPECT_FALSE(song.SetSysExData(3, nullptr, 4)) << "no bytes to copy";
    // Slot 7 was never inserted, and bytes can only be stored in a slot in use.
    EXPECT_FALSE(Store(song, 7, kReset)) << "a free slot";

    // Slot 256 is the first past the end. Reads beyond the bank answer with a neutral value (-2,
    // null or 0), and writes return false.
    EXPECT_EQ(song.GetSysExOutDevice(300), -2);
    EXPECT_EQ(song.GetSysEx(256), nullptr);
    EXPECT_EQ(song.GetSysExData(256, 1), nullptr);
    EXPECT_EQ(song.GetSysExSize(300), 0u);
    EXPECT_EQ(song.IsSysExAuto(300), 0);
    EXPECT_FALSE(song.InsertSysEx(256, 0));
    EXPECT_FALSE(song.DeleteSysEx(256));
    EXPECT_FALSE(song.SetSysExName(256, "x"));
    EXPECT_EQ(song.GetSysExName(256, nullptr), nullptr);
    EXPECT_FALSE(song.SetSysExPort(256, 0));

    // Cleared here because the setup above may have marked the song. The device is set before the
    // automatic flag, so the two checks of IsDataChange tell their effects apart.
    song.SetDataChange(0);
    // Slot 0 was never inserted, yet its device and automatic flag can be set. Device -1 is
    // accepted and -3 is not.
    EXPECT_FALSE(song.SetSysExOutDevice(0, -3));
    EXPECT_TRUE(song.SetSysExOutDevice(0, -1));
    EXPECT_EQ(song.GetSysExOutDevice(0), -1);
    EXPECT_FALSE(song.IsDataChange()) << "the device follows the ports, it is not song data";
    // 0x101 has the low byte 1; the upper byte is dropped.
    EXPECT_TRUE(song.SetSysExAuto(0, 0x101));
    EXPECT_EQ(song.IsSysExAuto(0), 1) << "the low byte of the flag";
    EXPECT_TRUE(song.IsDataChange());
}

// An entry's number must equal its index in the bank. SetSysExID therefore accepts only the slot's
// own number.
CHILD_TEST(SysExBank, AnEntryIsAlwaysItsOwnSlot) {
    SongSetup s;
    CMusic& song = *s.song;
    for (WORD slot : {0, 2, 3})
        ASSERT_TRUE(song.InsertSysEx(slot, 0));
    EXPECT_FALSE(song.SetSysExID(0, 3)) << "another slot's number";
    EXPECT_TRUE(song.SetSysExID(2, 2));
    // Slots are written out of order and read back together, so data landing in a neighbour's slot
    // would show.
    ASSERT_EQ(Store(song, 3, kReset), 1);
    ASSERT_EQ(Store(song, 0, kMaster), 1);
    EXPECT_EQ(Stored(song, 3), kReset);
    EXPECT_EQ(Stored(song, 0), kMaster);

    ASSERT_TRUE(song.DeleteSysEx(2));
    EXPECT_EQ(song.GetSysExID(2), 2) << "a free slot keeps its number";
    // Writing again after a deletion checks that the free slot 2 does not disturb the entries on
    // either side of it.
    ASSERT_EQ(Store(song, 0, kOther), 1);
    EXPECT_EQ(Stored(song, 0), kOther);
    EXPECT_EQ(Stored(song, 3), kReset);
    for (WORD slot = 0; slot < SYSEX_SLOTS; ++slot)
        ASSERT_EQ(song.GetSysExID(slot), slot);
}

CHILD_TEST(SysExBank, NamesAndPorts) {
    SongSetup s;
    CMusic& song = *s.song;
    ASSERT_TRUE(song.InsertSysEx(1, 0));
    EXPECT_EQ(song.GetSysExOutDevice(1), 0) << "a new entry goes to the device of port 0";
    // Changing the port also changes the device: port 1 was set to device 1 in the setup.
    ASSERT_TRUE(song.SetSysExPort(1, 1));
    EXPECT_EQ(song.GetSysExPort(1), 1);
    EXPECT_EQ(song.GetSysExOutDevice(1), 1);

    const std::string longName(300, 'n');
    ASSERT_TRUE(song.SetSysExName(1, longName.c_str()));
    // SYSEX_NAME leaves room for the 256 bytes kept and the terminator.
    char out[SYSEX_NAME];
    EXPECT_EQ(std::string(song.GetSysExName(1, out)), longName.substr(0, 256));
    EXPECT_EQ(std::string(out), longName.substr(0, 256));
    // Names keep UTF-8 sequences whole at the cut.
    const std::string accented = std::string(255, 'a') + "\xC3\xA9";
    ASSERT_TRUE(song.SetSysExName(1, accented.c_str()));
    EXPECT_EQ(std::string(song.GetSysExName(1, nullptr)), std::string(255, 'a'));
    EXPECT_FALSE(song.SetSysExName(1, nullptr));
}

CHILD_TEST(SysExBank, TracksPlayTheSongsBankWhereverItLives) {
    SongSetup s;
    CMusic& song = *s.song;
    CTrack& track = s.Track(4);
    ASSERT_NE(song.GetSysExsPointer(0), nullptr);
    // Tracks, the meta track included, hold a pointer to the song's bank and not a copy of it.
    EXPECT_EQ(track.GetSysExs(0), song.GetSysExsPointer(0));
    EXPECT_EQ(song.GetMetaTrack()->GetSysExs(0), song.GetSysExsPointer(0));
    EXPECT_EQ(song.GetData()->sysExCount, 256);
    // The capacity is 128 above the count: 256 + 128 here, and 400 + 128 = 528 after the growth
    // below.
    EXPECT_EQ(song.GetData()->sysExCapacity, 384);

    ASSERT_TRUE(song.InsertSysEx(9, 0));
    ASSERT_TRUE(song.SetSysExName(9, "kept"));
    ASSERT_EQ(Store(song, 9, kReset), 1);
    // Growing moves the bank to another array, so every track's pointer has to be renewed with it
    // and the entries carried over.
    ASSERT_TRUE(song.SetNumSysExs(400)); // past the capacity: a new array
    EXPECT_EQ(song.GetData()->sysExCapacity, 528);
    EXPECT_EQ(track.GetSysExs(0), song.GetSysExsPointer(0)) << "the track follows the array";
    EXPECT_EQ(Stored(song, 9), kReset);
    EXPECT_TRUE(song.IsSysExUsed(9));
    // Slots gained by the growth are numbered by their index too.
    EXPECT_EQ(song.GetSysExsPointer(1)[399].id, 399);

    ASSERT_TRUE(song.SetNumSysExs(256));
    // Freeing the bank also clears the pointers held by the tracks; one left behind would point at
    // released memory.
    ASSERT_TRUE(song.DeleteSysExs());
    EXPECT_EQ(song.GetSysExsPointer(0), nullptr);
    EXPECT_EQ(track.GetSysExs(0), nullptr) << "no track keeps a freed bank";
    EXPECT_EQ(song.GetNumSysExs(), 0);
    EXPECT_STREQ(song.GetSysExName(9, nullptr), "kept") << "names stay until the slot is reset";
    const BYTE* subsetData = song.GetSysExSubset(9)->data; // a packed member: read, not bound
    EXPECT_EQ(subsetData, nullptr);
    // Inserting does not bring the bank back: without an array there is no slot to take.
    EXPECT_FALSE(song.InsertSysEx(9, 0)) << "no bank";
}

CHILD_TEST(SysExBank, AutomaticSlotsGoToTheirDevices) {
    SongSetup s;
    CMusic& song = *s.song;
    // Slots 2 and 4 are automatic and go to different devices, 6 has data but is not automatic,
    // and 8 is automatic but empty.
    for (WORD slot : {2, 4, 6, 8})
        ASSERT_TRUE(song.InsertSysEx(slot, 0));
    ASSERT_EQ(Store(song, 2, kReset), 1);
    ASSERT_EQ(Store(song, 4, kMaster), 1);
    ASSERT_EQ(Store(song, 6, kOther), 1);
    ASSERT_TRUE(song.SetSysExPort(4, 1));
    for (WORD slot : {2, 4, 8}) // 8 has no data and sends nothing
        ASSERT_TRUE(song.SetSysExAuto(slot, 1));

    // The empty slot 8 is passed over and does not make the result false.
    EXPECT_TRUE(song.SendAutoSysExs());
    EXPECT_EQ(LongMessages(*s.device0), (std::vector<std::vector<BYTE>>{kReset}));
    EXPECT_EQ(LongMessages(*s.device1), (std::vector<std::vector<BYTE>>{kMaster}));

    // The recorders keep everything they receive, so they are cleared before each new send is
    // checked.
    s.device0->Clear();
    s.device1->Clear();
    EXPECT_TRUE(song.SendSysExMsg(6)) << "sent on demand though not automatic";
    EXPECT_EQ(LongMessages(*s.device0), (std::vector<std::vector<BYTE>>{kOther}));

    // A refused send fails the result, and the other slots still go out.
    s.device0->Clear();
    // Only device 1 refuses, so slot 4 fails while slot 2 still reaches device 0. The result
    // covers all sends, so one failure makes it false.
    s.device1->FailSends(true);
    EXPECT_FALSE(song.SendAutoSysExs());
    EXPECT_EQ(LongMessages(*s.device0), (std::vector<std::vector<BYTE>>{kReset}));
    EXPECT_TRUE(LongMessages(*s.device1).empty());
}
