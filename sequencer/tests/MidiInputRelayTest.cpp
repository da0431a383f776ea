// What the song's inputs receive on the input thread reaches the GUI thread by posting.

#include "common/MidiInputRelay.h"

#include "EngineFixture.h"

#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A song with one input port on the first test device. Tests inject bytes on a second thread and
// run the event loop themselves, so they decide when the handler is called.
class MidiInputRelayTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        song = engine.CreateMusic(0);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->SetNumInPorts(1));
        ASSERT_TRUE(song->SetInPortDevice(0, 0));
    }
    void TearDown() override {
        // The relay listens to the song, so it goes before the song is deleted.
        relay.reset();
        EXPECT_TRUE(engine.DeleteMusic(0));
        EngineFixture::TearDown();
    }
    void Listen() {
        relay = std::make_unique<MidiInputRelay>(song, [this](const MidiInput& input) {
            // The handler belongs on the GUI thread only, which is why the list needs no lock.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            got.push_back(input);
        });
        ASSERT_TRUE(relay->IsListening());
    }
    // Bytes arriving on the device's own thread, as a real input port delivers them.
    void ArriveOnInputThread(const std::vector<BYTE>& bytes) {
        std::thread input([&] { in0->Inject(bytes); });
        // After the join everything has been posted, so an empty list means that delivery waits
        // for the event loop and not that the input was late.
        input.join();
    }
    // The system-exclusive buffer of port 0 lent to the device.
    void LendBuffer() {
        MIDIHDR* header = song->GetMIDIInHdr(0);
        ASSERT_TRUE(engine.GetMIDM()->PrepareHeader(0, header, sizeof(MIDIHDR)));
        ASSERT_TRUE(engine.GetMIDM()->AddBuffer(0, header, sizeof(MIDIHDR)));
    }
    // The device gives the buffer back on reset, and only then can it be unprepared.
    void ReturnBuffer() {
        ASSERT_TRUE(engine.GetMIDM()->Reset(0));
        EXPECT_TRUE(engine.GetMIDM()->UnprepareHeader(0, song->GetMIDIInHdr(0), sizeof(MIDIHDR)));
    }

    CMusic* song = nullptr;
    std::unique_ptr<MidiInputRelay> relay;
    std::vector<MidiInput> got;
};

TEST_F(MidiInputRelayTest, InputReachesTheHandlerOnlyWhenTheGuiThreadRuns) {
    Listen();
    LendBuffer();
    ArriveOnInputThread({0x90, 0x3C, 0x64, 0xF0, 0x43, 0x10, 0x4C, 0xF7, 0xB1, 0x07, 0x50});
    EXPECT_TRUE(got.empty()) << "the input thread posts and returns";

    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].isLong);
    // The first byte is the lowest: 90, 3C, 64 becomes 0x643C90. The mask leaves out the top byte,
    // which the test does not check.
    EXPECT_EQ(got[0].shortMessage & 0xFFFFFF, 0x643C90u);
    EXPECT_TRUE(got[1].isLong);
    EXPECT_EQ(got[1].bytes, (std::vector<BYTE>{0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    EXPECT_FALSE(got[2].isLong);
    EXPECT_EQ(got[2].shortMessage & 0xFFFFFF, 0x5007B1u);
    ReturnBuffer();
}

TEST_F(MidiInputRelayTest, DumpIsCopiedBeforeTheBufferIsLentAgain) {
    Listen();
    LendBuffer();
    ArriveOnInputThread({0xF0, 0x01, 0x02, 0xF7});
    // The test lent one buffer once, and this second dump arrives before the first is handled.
    // Were the bytes read only at delivery, the first dump could show the second's.
    ArriveOnInputThread({0xF0, 0x7E, 0xF7});
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, (std::vector<BYTE>{0xF0, 0x01, 0x02, 0xF7}));
    EXPECT_EQ(got[1].bytes, (std::vector<BYTE>{0xF0, 0x7E, 0xF7}));
    ReturnBuffer();
}

TEST_F(MidiInputRelayTest, InputQueuedWhenTheRelayDiesIsDropped) {
    Listen();
    ArriveOnInputThread({0x90, 0x3C, 0x64});
    // The message is still in the queue here, and running the loop must not call a handler whose
    // relay is gone.
    relay.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.empty());
    ArriveOnInputThread({0x90, 0x3E, 0x64});
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.empty()) << "no longer registered";
}

TEST_F(MidiInputRelayTest, RelayGoesAwayWhileInputKeepsArriving) {
    std::atomic<bool> done{false};
    std::thread input([&] {
        while (!done) {
            in0->Inject({0x90, 0x3C, 0x64});
        }
    });
    for (std::size_t round = 0; round < 20; ++round) {
        Listen();
        // The count runs on over all rounds, so a round may wait for input or drop its relay at
        // once. Both are wanted, as removal then meets the input thread at different moments.
        while (got.size() <= round) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        relay.reset();
    }
    done = true;
    input.join();
    const std::size_t heard = got.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(got.size(), heard) << "nothing arrives after the last relay went";
}

} // namespace
