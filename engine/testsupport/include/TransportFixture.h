#pragma once
// A song on the real back end whose timer runs only when the test says: one output port on
// the first recording device and one track on it, channel 0, with a tick and a song end far
// enough out that nothing plays unless the test drives the timer.

#include "EngineFixture.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "midiport32/PlayTimer.h"

#include <vector>

class TransportFixture : public EngineFixture {
protected:
    void SetUp() override {
        midiport32::SetPlayTimerClock(&clock);
        EngineFixture::SetUp();
        song = engine.CreateMusic(0);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->SetNumOutPorts(2));
        ASSERT_TRUE(song->SetOutPortDevice(0, 0));
        ASSERT_TRUE(song->SetOutPortDevice(1, 1));
        ASSERT_TRUE(song->InsertTrack(0, 0, 0));
        track = song->GetTrack(0);
        ASSERT_TRUE(track->SetPort(0));
        track->SetChannel(0);
        song->RegisterCallback(MCB_STATUS | MCB_POSITION, Keep, this);
    }

    void TearDown() override {
        EngineFixture::TearDown();
        midiport32::SetPlayTimerClock(nullptr);
    }

    // Adds a note and makes the song as long as its events.
    void AddNote(long tick, long duration, BYTE key) {
        ASSERT_TRUE(track->InsertEvent(tick, duration, 0, 0x640090u | DWORD(key) << 8, EVT_CHANNEL,
                                       0, nullptr, 0));
        ASSERT_TRUE(song->UpdateMaxLength(1, 0));
    }

    // Moves the hand-driven clock on and runs the ticks that fell due.
    void RunTimer(int ms) {
        clock.Advance(ms);
        midiport32::RunDuePlayTicks();
    }

    struct Call {
        DWORD mask;
        long p1;
        bool operator==(const Call&) const = default;
    };
    static BOOL Keep(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
        static_cast<TransportFixture*>(user)->calls.push_back({mask, long(p1)});
        return TRUE;
    }

    BYTE Status() const { return song->GetData()->status; }

    CMusic* song = nullptr;
    CTrack* track = nullptr;
    std::vector<Call> calls;
};
