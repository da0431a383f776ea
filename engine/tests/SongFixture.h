#pragma once
// An engine bound to the bridge library, whose output device 0 is a recording device, and a
// new song in it for each test.

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "platform/MidiOutDevice.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/RecordingMidiOutDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A copy of a field of a packed record: assertions take their arguments by reference, and a
// packed field may stand at any address.
template <class T>
T V(T value) {
    return value;
}

class SongTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static platform::testing::FakeClock clock;
        // Suites of other fixtures may have put their own devices in place meanwhile.
        if (s_device == nullptr)
            s_device = std::make_shared<platform::testing::RecordingMidiOutDevice>(clock);
        platform::SetMidiOutDevices({s_device});
        CEngine* engine = GetEngine();
        if (!engine->IsTransferLoaded()) {
            ASSERT_TRUE(engine->ConnectSubModule());
        }
        if (engine->GetEngineBlock() == nullptr) {
            ASSERT_TRUE(engine->Create(32));
        }
    }

    void SetUp() override {
        ASSERT_NE(GetEngine()->GetEngineBlock(), nullptr);
        song = GetEngine()->CreateMusic(-1);
        ASSERT_NE(song, nullptr);
        s_device->Clear();
    }

    void TearDown() override {
        if (song != nullptr)
            GetEngine()->DeleteMusic(song->GetNumber());
    }

    CTrack* AddTrack(BYTE number) {
        EXPECT_TRUE(song->InsertTrack(number, 0, 0));
        return song->GetTrack(short(number));
    }

    // The message of the meta-track event of `type` at `tick`; 0 when there is none.
    DWORD TwinMessage(long tick, BYTE type) {
        CTrack* meta = song->GetMetaTrack();
        for (long i = 0; i < meta->GetNumEvents(); ++i) {
            const tagEVENT* e = meta->GetEvent(DWORD(i), 1);
            if (e->tick == tick && e->type == type)
                return e->msg;
        }
        return 0;
    }

    long CountTwins(BYTE type) {
        long n = 0;
        CTrack* meta = song->GetMetaTrack();
        for (long i = 0; i < meta->GetNumEvents(); ++i)
            n += meta->GetEvent(DWORD(i), 1)->type == type;
        return n;
    }

    // The short messages the recording device received, as sent.
    static std::vector<DWORD> Sent() {
        std::vector<DWORD> messages;
        for (const auto& m : s_device->Messages())
            messages.push_back(m.shortMessage);
        return messages;
    }

    static inline std::shared_ptr<platform::testing::RecordingMidiOutDevice> s_device;
    CMusic* song = nullptr;
};
