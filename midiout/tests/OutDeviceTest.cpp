/*
 * Exercises the output device calls of the back end directly, mostly without a running timer.
 * Device numbers go through a table in which -1 and 0 lead to the first recording device, 1 to the
 * second, and -2 is accepted but sends nothing. Tests open a number, send through it, and then
 * compare what the recording devices kept, including how often they were opened and closed. The
 * last two tests add a song and ticks to show how direct sends and closed devices relate to
 * pending note-offs.
 */
#include "BackendFixture.h"

#include "platform/testing/FakeClock.h"
#include "platform/testing/RecordingMidiOutDevice.h"

using platform::testing::RecordingMidiOutDevice;

using OutDevices = BackendFixture;

TEST_F(OutDevices, WithoutAnyDeviceEveryOperationSucceedsAndSendsNothing) {
    // The fixture has already initialised the engine with two devices, so it is initialised again
    // after the list is emptied. With no devices at all even -7, refused otherwise, succeeds.
    platform::SetMidiOutDevices({});
    _32_InitEngine();
    std::uint8_t sysex[] = {0xF0, 0x01, 0xF7};
    for (short device : {short(-1), short(0), short(5), short(-7)}) {
        EXPECT_TRUE(_32_IsOutDeviceOpen(device));
        EXPECT_TRUE(_32_OutDeviceOpen(device));
        EXPECT_TRUE(_32_SendShortMsg(device, 0x403C90));
        EXPECT_TRUE(_32_SendLongMsg(device, sysex, sizeof sysex));
        EXPECT_TRUE(_32_OutDeviceClose(device));
        EXPECT_EQ(_32_GetDeviceFlags(device), 0u);
    }
    EXPECT_EQ(device0->Opens(), 0);
}

TEST_F(OutDevices, NumbersOutsideTheTableAreRefusedExceptTheNullDevice) {
    const struct {
        short device;
        // Two devices make 0 and 1 the valid numbers beside the mapper, so 2 is the first one past
        // the end and -3 the first one below the null device.
        BOOL result;
    } cases[] = {{-2, TRUE}, {-3, FALSE}, {2, FALSE}, {-32768, FALSE}, {32767, FALSE}};
    std::uint8_t sysex[] = {0xF0, 0x01, 0xF7};
    tagEVENT event = Note(0, 60, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(_32_IsOutDeviceOpen(c.device), c.result);
        EXPECT_EQ(_32_OutDeviceOpen(c.device), c.result);
        EXPECT_EQ(_32_SendShortMsg(c.device, 0x403C90), c.result);
        EXPECT_EQ(_32_SendLongMsg(c.device, sysex, sizeof sysex), c.result);
        EXPECT_EQ(_32_SendEventMsg(c.device, &event), c.result);
        EXPECT_EQ(_32_OutDeviceClose(c.device), c.result);
        // Setting flags on any of these numbers leaves nothing behind, the null device included.
        _32_SetDeviceFlags(c.device, 1);
        EXPECT_EQ(_32_GetDeviceFlags(c.device), 0u);
    }
    EXPECT_TRUE(device0->Messages().empty());
    EXPECT_TRUE(device1->Messages().empty());
}

TEST_F(OutDevices, TheMapperAndDeviceZeroShareTheFirstDevice) {
    EXPECT_FALSE(_32_IsOutDeviceOpen(-1));
    ASSERT_TRUE(_32_OutDeviceOpen(-1));
    ASSERT_TRUE(_32_OutDeviceOpen(0));
    // The second open joins the first: two numbers are open, but the device itself was opened
    // once.
    EXPECT_EQ(device0->Opens(), 1);
    EXPECT_TRUE(_32_SendShortMsg(-1, 0x0005C0));
    // Each number keeps its own open state, so closing the mapper must not close the device under
    // number 0.
    ASSERT_TRUE(_32_OutDeviceClose(-1));
    EXPECT_FALSE(_32_IsOutDeviceOpen(-1));
    EXPECT_TRUE(_32_IsOutDeviceOpen(0));
    EXPECT_FALSE(_32_SendShortMsg(-1, 0x0006C0)); // the mapper itself is closed
    EXPECT_TRUE(_32_SendShortMsg(0, 0x0007C0));
    // No time has passed and Play was not called, which SentOn shows as tick -1. The message
    // 0x0006C0, refused on the closed mapper, must be absent.
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{-1, 0x0005C0}, {-1, 0x0007C0}}));
    EXPECT_TRUE(device1->Messages().empty());
}

TEST_F(OutDevices, OpeningAnOpenDeviceClosesAndReopensIt) {
    ASSERT_TRUE(_32_OutDeviceOpen(1));
    ASSERT_TRUE(_32_OutDeviceOpen(1));
    EXPECT_EQ(device1->Opens(), 2);
    EXPECT_EQ(device1->Closes(), 1);
    EXPECT_TRUE(_32_IsOutDeviceOpen(1));
}

TEST_F(OutDevices, AFailedOpenLeavesTheDeviceClosed) {
    device1->FailOpens(true);
    EXPECT_FALSE(_32_OutDeviceOpen(1));
    EXPECT_FALSE(_32_IsOutDeviceOpen(1));
    EXPECT_FALSE(_32_SendShortMsg(1, 0x403C90));
}

TEST_F(OutDevices, OnlyTheRetriggerBitOfTheFlagsIsKept) {
    const struct {
        DWORD set;
        DWORD kept;
    } cases[] = {{6, 0}, {7, 1}, {1, 1}, {0xFFFFFFFE, 0}, {0, 0}};
    // Only bit 0 survives: 7 is kept as 1, while 6 and 0xFFFFFFFE become 0.
    for (const auto& c : cases) {
        _32_SetDeviceFlags(0, c.set);
        EXPECT_EQ(_32_GetDeviceFlags(0), c.kept) << c.set;
    }
    EXPECT_EQ(_32_GetDeviceFlags(1), 0u);
}

TEST_F(OutDevices, LongAndSystemExclusiveSendsGoOutWhole) {
    ASSERT_TRUE(_32_OutDeviceOpen(1));
    std::uint8_t data[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    EXPECT_TRUE(_32_SendLongMsg(1, data, sizeof data));
    // Null data is refused even though a length is given.
    EXPECT_FALSE(_32_SendLongMsg(1, nullptr, 9));

    tagSYSEX entry{};
    entry.used = 1;
    entry.device = 1;
    entry.size = 3;
    std::uint8_t bytes[] = {0xF0, 0x7D, 0xF7};
    entry.data = bytes;
    EXPECT_TRUE(_32_SendSysExMsg(&entry));
    EXPECT_FALSE(_32_SendSysExMsg(nullptr));
    // The null device reports success but adds no message, so the count below stays at two.
    entry.device = -2;
    EXPECT_TRUE(_32_SendSysExMsg(&entry));

    const auto messages = device1->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].bytes, std::vector<std::uint8_t>(data, data + sizeof data));
    EXPECT_EQ(messages[1].bytes, std::vector<std::uint8_t>(bytes, bytes + 3));
}

TEST_F(OutDevices, AnEventGoesOutAsItsShortMessageWithoutANoteOff) {
    ASSERT_TRUE(_32_OutDeviceOpen(0));
    tagEVENT note = Note(0, 64, 1);
    EXPECT_TRUE(_32_SendEventMsg(0, &note));
    EXPECT_FALSE(_32_SendEventMsg(0, nullptr));
    MakeSong();
    // The note lasts one tick, so with the timer running for five a note-off would show up if the
    // direct send had queued one.
    Play({});
    Tick(5);
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{-1, note.msg}}));
}

TEST_F(OutDevices, ClosingASendingDeviceKeepsItsNotesForItsReopening) {
    MakeSong();
    // The second note keeps the song from ending before tick 11; an earlier end would cut the
    // first note by itself. The first note-off is due at 3, while the device is closed, and goes
    // out at 5, the first tick after the reopening.
    SetEvents(Track(0), {Note(0, 60, 3), Note(10, 62, 1)});
    Play({&Track(0)});
    Tick();
    ASSERT_TRUE(_32_OutDeviceClose(0));
    Tick(4); // the note-off is due but the device is closed
    ASSERT_TRUE(_32_OutDeviceOpen(0));
    Tick();
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, 0x643C90}, {5, 0x3C80}}));
}
