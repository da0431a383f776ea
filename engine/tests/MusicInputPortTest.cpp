// A song's input ports: the map to input devices, what arrives through them (filters, the
// input procedures, lent system-exclusive buffers), and devices shared between songs.

#include "EngineChild.h"

#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMusic.h"

#include "platform/testing/ScriptedMidiInDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using engine_testing::ConnectedEngine;
using platform::testing::ScriptedMidiInDevice;

namespace {

// One input event as RecordInput copied it. Kind 1 is a short message and kind 2 a
// system-exclusive buffer.
struct Input {
    MCBPARAM kind;
    std::vector<BYTE> bytes; // the short message's three bytes, or the buffer's
};

struct Inputs {
    // RecordInput may run on a thread of its own, as in the last test, so it adds to the list
    // under this lock.
    std::mutex mutex;
    std::vector<Input> got;
};

BOOL RecordInput(int, DWORD, void* user, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3) {
    auto* inputs = static_cast<Inputs*>(user);
    Input input{p1, {}};
    if (p1 == 1) {
        // The short message is packed with its status in the lowest byte: 0x644091 unpacks to
        // 0x91, 0x40, 0x64.
        input.bytes = {BYTE(p2), BYTE(p2 >> 8), BYTE(p2 >> 16)};
    } else {
        // For a buffer, p2 is its address and p3 its length in bytes. The bytes are copied here
        // because the buffer is lent to the device again afterwards and the next message may
        // overwrite it.
        const auto* data = reinterpret_cast<const BYTE*>(p2);
        input.bytes.assign(data, data + p3);
    }
    std::lock_guard lock(inputs->mutex);
    inputs->got.push_back(input);
    return TRUE;
}

// Installs two scripted keyboards, A as device 0 and B as device 1. Each test makes this object
// before it asks for the engine.
struct TwoKeyboards {
    std::shared_ptr<ScriptedMidiInDevice> a = std::make_shared<ScriptedMidiInDevice>("Keys A");
    std::shared_ptr<ScriptedMidiInDevice> b = std::make_shared<ScriptedMidiInDevice>("Keys B");
    TwoKeyboards() { platform::SetMidiInDevices({a, b}); }
};

} // namespace

TEST(MusicInputPorts, RunAgainstTheStandInBridge) {
    // The filter picks the CHILD_TEST suite below by name, so renaming that suite means changing
    // it here too.
    engine_testing::ExpectChildSuitePasses("libbridge_complete.so", "InputPorts.*");
}

CHILD_TEST(InputPorts, MapWrapsAndRefusesWhatIsOutOfRange) {
    TwoKeyboards keys;
    CEngine& e = ConnectedEngine();
    CMIDIInDeviceManager& midm = *e.GetMIDM();
    // 0xFFFF is the id of the null input device. It is also the answer when a port has no device
    // or a device has no port.
    EXPECT_STREQ(midm.GetName(0xFFFF, nullptr), "MIDI In Null Device");
    char name[64];
    EXPECT_STREQ(midm.GetName(1, name), "Keys B");
    // The name is both returned and, when a buffer is given, copied into it.
    EXPECT_STREQ(name, "Keys B");
    EXPECT_EQ(midm.GetName(2, nullptr), nullptr);

    CMusic& song = *e.CreateMusic(0);
    EXPECT_EQ(song.InPortToDevice(0), 0xFFFF) << "no ports yet";
    ASSERT_TRUE(song.SetNumInPorts(2));
    EXPECT_EQ(song.InPortToDevice(1), 0xFFFF);
    ASSERT_TRUE(song.SetInPortDevice(1, 1));
    EXPECT_EQ(keys.b->Opens(), 1);
    EXPECT_TRUE(keys.b->IsStarted()) << "input starts at once";
    EXPECT_EQ(song.InPortToDevice(5), 1) << "port 5 of 2 is port 1";
    EXPECT_EQ(song.InDeviceToPort(1), 1);
    EXPECT_EQ(song.InDeviceToPort(0), 0xFFFF);
    EXPECT_STREQ(song.GetInPortDeviceName(3, nullptr), "Keys B");
    EXPECT_TRUE(midm.IsDeviceUsed(1, 0));

    // Lookups wrap the port number, but the setter does not: with two ports, port 2 is refused.
    // The null device and device 2, one past the last, are refused as well.
    EXPECT_FALSE(song.SetInPortDevice(2, 0));
    EXPECT_FALSE(song.SetInPortDevice(0, 0xFFFF));
    EXPECT_FALSE(song.SetInPortDevice(0, 2));
    EXPECT_NE(song.GetMIDIInHdr(1), nullptr);
    // Headers are looked up by exact port number too, without wrapping.
    EXPECT_EQ(song.GetMIDIInHdr(2), nullptr);
    EXPECT_TRUE(e.TerminateSubModule());
}

CHILD_TEST(InputPorts, FiltersDecideWhatReachesTheProcedures) {
    TwoKeyboards keys;
    CEngine& e = ConnectedEngine();
    CMusic& song = *e.CreateMusic(0);
    Inputs inputs;
    song.RegisterCallback(MCB_MIDI_INPUT, RecordInput, &inputs);
    ASSERT_TRUE(song.SetNumInPorts(1));
    ASSERT_TRUE(song.SetInPortDevice(0, 1));

    // Port 0 is mapped to device 1, so what keyboard A plays never reaches this song.
    keys.a->Inject({0x90, 0x40, 0x64}); // not a device of the song
    keys.b->Inject({0x91, 0x40, 0x64});
    song.EnableChannelFilter(1, 0);
    // Channel numbers count from 0, so filter 1 covers status 0x91 and this note is dropped.
    keys.b->Inject({0x91, 0x41, 0x64});
    EXPECT_EQ(song.EnableTypeFilter(2, 0), 1) << "the previous setting";
    // Three messages in one go. Type 2 covers the controller message 0xB2, which is dropped; the
    // note on channel 2 and the clock byte pass.
    keys.b->Inject({0xB2, 0x07, 0x64, 0x92, 0x42, 0x00, 0xF8});

    // Of the five messages sent by keyboard B, three are left. The one-byte clock message arrives
    // with its two data bytes zero.
    const std::vector<std::vector<BYTE>> expected{
        {0x91, 0x40, 0x64}, {0x92, 0x42, 0x00}, {0xF8, 0x00, 0x00}};
    ASSERT_EQ(inputs.got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(inputs.got[i].kind, 1u);
        EXPECT_EQ(inputs.got[i].bytes, expected[i]) << i;
    }
    EXPECT_TRUE(e.TerminateSubModule());
}

CHILD_TEST(InputPorts, SystemExclusiveArrivesOnlyInLentBuffers) {
    TwoKeyboards keys;
    CEngine& e = ConnectedEngine();
    CMIDIInDeviceManager& midm = *e.GetMIDM();
    CMusic& song = *e.CreateMusic(0);
    Inputs inputs;
    song.RegisterCallback(MCB_MIDI_INPUT, RecordInput, &inputs);
    ASSERT_TRUE(song.SetNumInPorts(1));
    ASSERT_TRUE(song.SetInPortDevice(0, 0));

    keys.a->Inject({0xF0, 0x41, 0xF7}); // no buffer lent: lost
    MIDIHDR* header = song.GetMIDIInHdr(0);
    EXPECT_FALSE(midm.AddBuffer(0, header, sizeof(MIDIHDR))) << "not prepared";
    // A header goes through fixed steps: prepare it, then lend it with AddBuffer. To take it back,
    // reset the device and then unprepare the header. The checks around this line show that
    // skipping a step is refused.
    ASSERT_TRUE(midm.PrepareHeader(0, header, sizeof(MIDIHDR)));
    ASSERT_TRUE(midm.AddBuffer(0, header, sizeof(MIDIHDR)));
    keys.a->Inject({0xF0, 0x43, 0x10, 0xF7});
    // Only the second message is here, so the one sent before the buffer was lent was not held
    // back for later.
    ASSERT_EQ(inputs.got.size(), 1u);
    EXPECT_EQ(inputs.got[0].kind, 2u);
    EXPECT_EQ(inputs.got[0].bytes, (std::vector<BYTE>{0xF0, 0x43, 0x10, 0xF7}));
    EXPECT_TRUE(header->flags & MHDR_INQUEUE) << "the filled buffer is lent again";
    EXPECT_FALSE(midm.UnprepareHeader(0, header, sizeof(MIDIHDR))) << "still lent";

    ASSERT_TRUE(midm.Reset(0));
    // The reset is over by the time Reset returns, so the flag that marks one in progress is down
    // again.
    EXPECT_FALSE(midm.IsCurrentReset());
    EXPECT_FALSE(header->flags & MHDR_INQUEUE) << "a reset hands the buffer back";
    EXPECT_TRUE(midm.UnprepareHeader(0, header, sizeof(MIDIHDR)));
    EXPECT_TRUE(e.TerminateSubModule());
}

CHILD_TEST(InputPorts, SharedDeviceClosesWithItsLastSong) {
    TwoKeyboards keys;
    CEngine& e = ConnectedEngine();
    CMusic& first = *e.CreateMusic(0);
    CMusic& second = *e.CreateMusic(1);
    Inputs inputs;
    second.RegisterCallback(MCB_MIDI_INPUT, RecordInput, &inputs);
    for (CMusic* song : {&first, &second}) {
        ASSERT_TRUE(song->SetNumInPorts(1));
        ASSERT_TRUE(song->SetInPortDevice(0, 1));
    }
    // Both songs name device 1, but it is opened once and shared.
    EXPECT_EQ(keys.b->Opens(), 1);

    EXPECT_TRUE(e.DeleteMusic(0));
    EXPECT_EQ(keys.b->Closes(), 0) << "the other song still listens";
    keys.b->Inject({0x90, 0x3C, 0x40});
    // The input still arrives after the first song is gone, so deleting that song did not stop the
    // shared device.
    EXPECT_EQ(inputs.got.size(), 1u);
    EXPECT_TRUE(e.DeleteMusic(1));
    EXPECT_EQ(keys.b->Closes(), 1);
    EXPECT_TRUE(e.TerminateSubModule());
}

// Deletes songs while another thread keeps sending input to their device. Each injection holds a
// note and a system-exclusive message, so both the short-message path and the lent-buffer path run
// against the deletion.
CHILD_TEST(InputPorts, SongDeletedWhileInputArrives) {
    TwoKeyboards keys;
    CEngine& e = ConnectedEngine();
    std::atomic<bool> done{false};
    std::thread input([&] {
        while (!done) {
            keys.a->Inject({0x90, 0x3C, 0x40, 0xF0, 0x01, 0xF7});
        }
    });
    for (int round = 0; round < 50; ++round) {
        CMusic* song = e.CreateMusic(0);
        ASSERT_NE(song, nullptr);
        // This lives for one round only and is declared before the song is deleted, so the test
        // relies on DeleteMusic letting no later call reach it.
        Inputs inputs;
        song->RegisterCallback(MCB_MIDI_INPUT, RecordInput, &inputs);
        ASSERT_TRUE(song->SetNumInPorts(1));
        ASSERT_TRUE(song->SetInPortDevice(0, 0));
        MIDIHDR* header = song->GetMIDIInHdr(0);
        e.GetMIDM()->PrepareHeader(0, header, sizeof(MIDIHDR));
        // A buffer is still lent when the song is deleted, so the deletion has to deal with it.
        e.GetMIDM()->AddBuffer(0, header, sizeof(MIDIHDR));
        std::this_thread::yield();
        EXPECT_TRUE(e.DeleteMusic(0));
    }
    done = true;
    // The input thread must have stopped before the engine is shut down.
    input.join();
    EXPECT_TRUE(e.TerminateSubModule());
}
