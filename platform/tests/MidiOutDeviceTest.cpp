/*
 * Checks how MIDI output devices count openings, judge messages and pass them on, and how the list
 * of devices is built and replaced. A recording device driven by a fake clock shows the exact
 * bytes that were sent, while a software synthesizer rendered offline is judged by the peak level
 * of its output. Sends need an open device, so apart from the checks of that refusal each test
 * opens its device first.
 */
#include "platform/MidiOutDevice.h"
#include "platform/NullMidiOutDevice.h"
#include "platform/SoftSynthDevice.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/OfflineSynth.h"
#include "platform/testing/RecordingMidiOutDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

using namespace platform;
using platform::testing::FakeClock;
using platform::testing::OfflineSynth;
using platform::testing::RecordingMidiOutDevice;

// The length counts the status byte itself, so a note-on (0x9F) is 3 and a program change (0xC5)
// is 2. Zero marks a byte that cannot start a short message: data bytes below 0x80, and 0xF0 and
// 0xF7, which frame system exclusive data.
TEST(MidiShortMessageLength, FollowsTheStatusByte) {
    const struct {
        std::uint8_t status;
        int length;
    } cases[] = {
        {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA3, 3}, {0xB0, 3}, {0xC5, 2},
        {0xD0, 2}, {0xE1, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1},
        {0xF7, 0}, {0xF8, 1}, {0xFA, 1}, {0xFC, 1}, {0xFF, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MidiShortMessageLength(c.status), c.length) << std::hex << int(c.status);
    }
}

TEST(MidiOutDevice, OpeningIsCountedAndSendsNeedAnOpenDevice) {
    FakeClock clock(7);
    RecordingMidiOutDevice device(clock);
    EXPECT_EQ(device.SendShort(0x403C90), MIDI_NOT_OPEN);
    EXPECT_EQ(device.Close(), MIDI_NOT_OPEN);

    ASSERT_EQ(device.Open(), MIDI_OK);
    ASSERT_EQ(device.Open(), MIDI_OK); // a second user of the same device
    // Opens and Closes count real transitions, not calls: two calls to Open give one opening, and
    // the first Close only gives up one of the two uses.
    EXPECT_EQ(device.Opens(), 1);
    EXPECT_EQ(device.Close(), MIDI_OK);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Closes(), 0);

    const std::uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // The status sits in the lowest byte and the data bytes follow upwards, so 0x403C90 is sent as
    // 90 3C 40. 0x0005C1 has a two-byte status, so its third byte is left out and C1 05 remains.
    EXPECT_EQ(device.SendShort(0x403C90), MIDI_OK);
    EXPECT_EQ(device.SendShort(0x0005C1), MIDI_OK);
    EXPECT_EQ(device.SendShort(0x00003C), MIDI_INVALID_PARAM); // a data byte is no status
    EXPECT_EQ(device.SendLong(sysex, sizeof sysex), MIDI_OK);
    EXPECT_EQ(device.SendLong(nullptr, 4), MIDI_INVALID_PARAM);

    const auto messages = device.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].bytes, (std::vector<std::uint8_t>{0x90, 0x3C, 0x40}));
    EXPECT_EQ(messages[1].bytes, (std::vector<std::uint8_t>{0xC1, 0x05}));
    EXPECT_TRUE(messages[2].isLong);
    EXPECT_EQ(messages[2].bytes, std::vector<std::uint8_t>(sysex, sysex + sizeof sysex));
    EXPECT_EQ(messages[2].timeMs, 7);

    EXPECT_EQ(device.Close(), MIDI_OK);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Closes(), 1);
    EXPECT_EQ(device.SendShort(0x403C90), MIDI_NOT_OPEN);
}

TEST(MidiOutDevice, SendsFromSeveralThreadsAreKeptWhole) {
    FakeClock clock;
    RecordingMidiOutDevice device(clock);
    ASSERT_EQ(device.Open(), MIDI_OK);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. Each thread
        // uses its own channel, 0x90 to 0x93, and 4 threads of 500 sends must leave 2000 messages.
        senders.emplace_back([&device, t] {
            for (int i = 0; i < 500; ++i) {
                device.SendShort(0x90 | std::uint32_t(t) | std::uint32_t(i % 128) << 8);
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(device.Messages().size(), 2000u);
}

TEST(NullMidiOutDevice, AcceptsEverything) {
    NullMidiOutDevice device;
    EXPECT_EQ(device.Name(), "MIDI Out Null Device");
    ASSERT_EQ(device.Open(), MIDI_OK);
    const std::uint8_t sysex[] = {0xF0, 0x01, 0xF7};
    EXPECT_EQ(device.SendShort(0x403C90), MIDI_OK);
    EXPECT_EQ(device.SendLong(sysex, sizeof sysex), MIDI_OK);
}

TEST(MidiOutDevices, ListTheSynthesizerFirstAndTakeAReplacement) {
    ::testing::internal::CaptureStderr();
    const MidiOutDeviceList system = MidiOutDevices();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system[0], SystemSynthesizer());
    if (access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(system.size(), 1u); // no sequencer: no ports, and nothing said about it
        EXPECT_EQ(printed, "");
    }

    FakeClock clock;
    auto recorder = std::make_shared<RecordingMidiOutDevice>(clock);
    SetMidiOutDevices({recorder});
    EXPECT_EQ(MidiOutDevices(), MidiOutDeviceList{recorder});
    // The replacement outlives the test that made it, so the system list is put back before later
    // tests run.
    UseSystemMidiOutDevices();
    EXPECT_EQ(MidiOutDevices(), system);
}

TEST(SoftSynthDevice, SoundsANoteUntilItsNoteOff) {
    OfflineSynth synth;
    auto device = synth.Device();
    ASSERT_EQ(device->Open(), MIDI_OK);
    const int tenth = OfflineSynth::SAMPLE_RATE / 10;
    EXPECT_LT(synth.Peak(tenth), 1e-4f);

    // 100u << 16 puts the velocity in the third byte, which makes the message 0x643C90: note 60 at
    // velocity 100.
    ASSERT_EQ(device->SendShort(0x00003C90 | 100u << 16), MIDI_OK);
    EXPECT_GT(synth.Peak(tenth), 0.01f);

    ASSERT_EQ(device->SendShort(0x00003C80), MIDI_OK);
    synth.Render(OfflineSynth::SAMPLE_RATE); // the release and the reverb's tail
    EXPECT_LT(synth.Peak(tenth), 1e-4f);
}

TEST(SoftSynthDevice, TakesSystemExclusiveWithItsFramingAndRefusesOtherLongData) {
    OfflineSynth synth;
    auto device = synth.Device();
    ASSERT_EQ(device->Open(), MIDI_OK);
    // An organ (program 19) holds its note at full level.
    ASSERT_EQ(device->SendShort(0x000013C0), MIDI_OK);
    ASSERT_EQ(device->SendShort(0x00003C90 | 100u << 16), MIDI_OK);
    // The note still sounds after a second and gets no note-off, so the silence measured further
    // down can come only from the reset.
    synth.Render(OfflineSynth::SAMPLE_RATE);
    EXPECT_GT(synth.Peak(4410), 0.01f);

    // General MIDI system on resets the synthesizer, which silences it at once; the synthesizer
    // understands it only without the framing.
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    ASSERT_EQ(device->SendLong(gmOn, sizeof gmOn), MIDI_OK);
    synth.Render(OfflineSynth::SAMPLE_RATE); // the reverb's tail
    EXPECT_LT(synth.Peak(4410), 1e-4f);

    // Long data has to begin with 0xF0; a note-on passed this way is refused.
    const std::uint8_t notSysex[] = {0x90, 0x3C, 0x40};
    EXPECT_EQ(device->SendLong(notSysex, sizeof notSysex), MIDI_INVALID_PARAM);
}
