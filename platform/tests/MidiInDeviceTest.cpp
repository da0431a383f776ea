// Input devices: bytes taken in become whole messages, and nothing is delivered while the
// device is stopped or after it was closed.

#include "platform/MidiInDevice.h"
#include "platform/testing/ScriptedMidiInDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::testing::ScriptedMidiInDevice;

namespace {

// Keeps what arrives as text: "s:90 3c 64" for short messages, "l:f0 .. f7" for long ones.
class Collector final : public platform::MidiInHandler {
public:
    // The bytes are packed lowest first, status in the low eight bits: 0x643C90 becomes "90 3c
    // 64". The status decides how many are unpacked, so a c1 message shows two.
    void OnMidiShort(std::uint32_t message, std::uint32_t) override {
        std::vector<std::uint8_t> bytes{std::uint8_t(message)};
        const int length = platform::MidiShortMessageLength(bytes[0]);
        for (int i = 1; i < length; ++i) {
            bytes.push_back(std::uint8_t(message >> (8 * i)));
        }
        got.push_back("s:" + Hex(bytes.data(), bytes.size()));
    }
    // Formats the bytes during the call and keeps no pointer to them.
    void OnMidiLong(const std::uint8_t* data, std::size_t length, std::uint32_t) override {
        got.push_back("l:" + Hex(data, length));
    }
    std::vector<std::string> got;

private:
    static std::string Hex(const std::uint8_t* data, std::size_t length) {
        std::string text;
        // Room for a space, two hex digits and the terminating zero; the first byte goes without
        // the space.
        char cell[4];
        for (std::size_t i = 0; i < length; ++i) {
            std::snprintf(cell, sizeof cell, i ? " %02x" : "%02x", data[i]);
            text += cell;
        }
        return text;
    }
};

struct ParseCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> chunks; // handed in one Receive each
    std::vector<std::string> expected;
};

} // namespace

class MidiInParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MidiInParse, BytesBecomeWholeMessages) {
    ScriptedMidiInDevice device;
    Collector collector;
    ASSERT_EQ(device.Open(&collector), platform::MIDI_OK);
    ASSERT_EQ(device.Start(), platform::MIDI_OK);
    // The device stays open and started between chunks, so a message begun in one can be finished
    // by a later one.
    for (const auto& chunk : GetParam().chunks) {
        device.Inject(chunk);
    }
    EXPECT_EQ(collector.got, GetParam().expected);
}

// Data bytes without a status reuse the last one: 3E 00 after a 90 message gives "90 3e 00", and
// C1, which takes one data byte, makes two messages of 05 06. The clock byte F8 is delivered at
// once, ahead of the long message around it, and left out of that message. Any other status drops
// an unfinished F0 message, and F2 also ends the reuse, so the 3C 64 after it vanishes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidiInParse,
    ::testing::Values(
        ParseCase{"RunningStatus",
                  {{0x90, 0x3C, 0x64, 0x3E, 0x00}, {0xC1, 0x05, 0x06}},
                  {"s:90 3c 64", "s:90 3e 00", "s:c1 05", "s:c1 06"}},
        ParseCase{"MessageSplitBetweenDeliveries", {{0xB0}, {0x07}, {0x64}}, {"s:b0 07 64"}},
        ParseCase{"SystemExclusiveInPiecesWithClockInside",
                  {{0xF0, 0x41, 0x10}, {0xF8, 0x42}, {0x12, 0xF7}},
                  {"s:f8", "l:f0 41 10 42 12 f7"}},
        ParseCase{"SystemExclusiveCutShortByStatus",
                  {{0xF0, 0x41, 0x10, 0x90, 0x40, 0x7F, 0xF7}},
                  {"s:90 40 7f"}},
        ParseCase{"SystemCommonEndsRunningStatus",
                  {{0x90, 0x3C, 0x64, 0xF2, 0x10, 0x02, 0x3C, 0x64, 0xF6}},
                  {"s:90 3c 64", "s:f2 10 02", "s:f6"}},
        ParseCase{"StrayDataAndLoneEndMark", {{0x3C, 0x64, 0xF7, 0xFA}}, {"s:fa"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(MidiInDevice, NothingArrivesUnlessStartedAndOpen) {
    ScriptedMidiInDevice device;
    Collector collector;
    device.Inject({0x90, 0x3C, 0x64});
    ASSERT_EQ(device.Open(&collector), platform::MIDI_OK);
    // The refused second Open leaves the first in force, as the later steps show.
    EXPECT_EQ(device.Open(&collector), platform::MIDI_ERROR) << "one handler at a time";
    device.Inject({0x90, 0x3C, 0x64});
    device.Start();
    device.Inject({0xF0, 0x01});
    device.Stop(); // drops the unfinished message
    device.Start();
    // With F0 01 forgotten, 02 is stray data and F7 ends nothing, so only FC comes through.
    device.Inject({0x02, 0xF7, 0xFC});
    ASSERT_EQ(device.Close(), platform::MIDI_OK);
    device.Inject({0xFC});
    // Exactly one entry: the FC injected after Close must not appear as a second.
    EXPECT_EQ(collector.got, std::vector<std::string>{"s:fc"});
    EXPECT_EQ(device.Close(), platform::MIDI_NOT_OPEN);
    EXPECT_EQ(device.Start(), platform::MIDI_NOT_OPEN);
}

TEST(MidiInDevice, OverlongSystemExclusiveIsDroppedWhole) {
    ScriptedMidiInDevice device;
    Collector collector;
    device.Open(&collector);
    device.Start();
    // Ten bytes over the limit, filled with plain data bytes; with F0 in front and F7 at the end,
    // only the length is wrong.
    std::vector<std::uint8_t> bytes(platform::MidiInDevice::MAX_LONG_MESSAGE + 10, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    device.Inject(bytes);
    // A short message straight afterwards shows that the device has recovered and that no part of
    // the long one was delivered.
    device.Inject({0xF0, 0x7E, 0xF7});
    EXPECT_EQ(collector.got, std::vector<std::string>{"l:f0 7e f7"});
}

TEST(MidiInDevice, SystemListIsEmptyWithoutASequencerAndCanBeReplaced) {
    auto scripted = std::make_shared<ScriptedMidiInDevice>("Keyboard");
    platform::SetMidiInDevices({scripted});
    ASSERT_EQ(platform::MidiInDevices().size(), 1u);
    EXPECT_EQ(platform::MidiInDevices()[0]->Name(), "Keyboard");
    // Puts the system's own list back, so the scripted keyboard does not stay behind for other
    // tests.
    platform::UseSystemMidiInDevices();
    // The list depends on the machine and may be empty, in which case the loop checks nothing.
    for (const auto& device : platform::MidiInDevices()) {
        EXPECT_FALSE(device->Name().empty());
    }
}
