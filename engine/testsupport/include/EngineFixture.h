#pragma once
// A test fixture with the engine bound to the real bridge and back end, over two recording
// output devices and two scripted input devices, on a hand-driven clock that waits take no
// real time on.

#include "JumpClock.h"

#include "seqcore/CEngine.h"

#include "platform/MidiInDevice.h"
#include "platform/MidiOutDevice.h"
#include "platform/testing/RecordingMidiOutDevice.h"
#include "platform/testing/ScriptedMidiInDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        out0 = std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "Out A");
        out1 = std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "Out B");
        platform::SetMidiOutDevices({out0, out1});
        in0 = std::make_shared<platform::testing::ScriptedMidiInDevice>("In A");
        in1 = std::make_shared<platform::testing::ScriptedMidiInDevice>("In B");
        platform::SetMidiInDevices({in0, in1});
        engine.SetClock(&clock);
        ASSERT_TRUE(engine.ConnectSubModule());
        ASSERT_TRUE(engine.Create(32));
    }

    void TearDown() override {
        EXPECT_TRUE(engine.TerminateSubModule());
        engine.SetClock(nullptr);
        platform::UseSystemMidiOutDevices();
        platform::UseSystemMidiInDevices();
    }

    // The short messages a recording device was sent, packed.
    static std::vector<DWORD> Shorts(const platform::testing::RecordingMidiOutDevice& device) {
        std::vector<DWORD> messages;
        for (const auto& m : device.Messages()) {
            if (!m.isLong) {
                messages.push_back(m.shortMessage);
            }
        }
        return messages;
    }

    CEngine& engine = *GetEngine();
    JumpClock clock;
    std::shared_ptr<platform::testing::RecordingMidiOutDevice> out0, out1;
    std::shared_ptr<platform::testing::ScriptedMidiInDevice> in0, in1;
};
