#pragma once
// An engine bound to the bridge library, whose output device 0 is a recording device, and a
// new song in it, made for each test and ended with it.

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
    void SetUp() override {
        s_device->Clear();
        platform::SetMidiOutDevices({s_device});
        CEngine* engine = GetEngine();
        ASSERT_TRUE(engine->ConnectSubModule());
        ASSERT_TRUE(engine->Create(32));
        song = engine->CreateMusic(-1);
        ASSERT_NE(song, nullptr);
    }

    // The engine goes with its songs, and the system's devices come back: the next test starts
    // from a process as it was.
    void TearDown() override {
        GetEngine()->TerminateSubModule();
        song = nullptr;
        platform::UseSystemMidiOutDevices();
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

    static platform::testing::FakeClock& DeviceClock() {
        static platform::testing::FakeClock clock;
        return clock;
    }
    static inline const std::shared_ptr<platform::testing::RecordingMidiOutDevice> s_device =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(DeviceClock());
    CMusic* song = nullptr;
};
