#pragma once
// A back end with two recording devices (device 0, which the mapper also means, and device 1),
// a hand-driven timer, the notices it posts, and songs built directly in the engine block the
// way the engine builds them.

#include "midiport32/PlayTimer.h"
#include "midiport32/midiport32.h"
#include "platform/MessageWindow.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/RecordingMidiOutDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <vector>

struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notice&) const = default;
    friend void PrintTo(const Notice& notice, std::ostream* os) {
        *os << "{" << notice.message << ", " << std::hex << notice.wParam << std::dec << ", "
            << notice.lParam << "}";
    }
};

struct Sent {
    std::int64_t tick;
    std::uint32_t message;
    bool operator==(const Sent&) const = default;
    friend void PrintTo(const Sent& sent, std::ostream* os) {
        *os << "{tick " << sent.tick << ", " << std::hex << sent.message << std::dec << "}";
    }
};

// The engine's message window as the back end sees it: it keeps what is posted to it.
class NoticeWindow final : public platform::MessageWindow {
public:
    ~NoticeWindow() override { DestroyWindow(); }
    // What has arrived, once the posts queued so far are delivered.
    std::vector<Notice> Notices();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::mutex m_mutex;
    std::vector<Notice> m_notices;
};

class BackendFixture : public ::testing::Test {
protected:
    static constexpr std::uint8_t SONG = 3;

    void SetUp() override;
    void TearDown() override;
    // The devices the back end is given.
    virtual platform::MidiOutDeviceList Devices() { return {device0, device1}; }

    // Song SONG in the song list, playing, at the timebase and tempo given, with its 256
    // tracks and its meta track allocated in back-end memory. By default it moves one tick per
    // period, so the tick that runs at clock time t plays song tick t - 1.
    tagMUSIC& MakeSong(std::uint16_t timebase = 120, double bpm = 500.0);
    tagTRACK& Track(int number) { return Song().tracks[number]; }
    tagMUSIC& Song() { return block->songs[SONG]; }
    // Gives the track these events (copied into back-end memory) on device 0.
    void SetEvents(tagTRACK& track, const std::vector<tagEVENT>& events);

    // Starts the timer and links the tracks given.
    void Play(std::initializer_list<tagTRACK*> tracks);
    // Advances the clock by one period and runs the tick that falls due, count times.
    void Tick(int count = 1);
    // The recorded short messages with the song tick they went out at (one tick per period).
    std::vector<Sent> SentOn(platform::testing::RecordingMidiOutDevice& device) const;
    std::vector<Notice> Notices() { return window.Notices(); }

    platform::testing::FakeClock clock;
    std::shared_ptr<platform::testing::RecordingMidiOutDevice> device0 =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "zero");
    std::shared_ptr<platform::testing::RecordingMidiOutDevice> device1 =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "one");
    NoticeWindow window;
    EngineBlock* block = nullptr;
    std::int64_t playStartMs = 0;
    std::vector<void*> allocated;
};

tagEVENT Note(std::int32_t tick, std::uint8_t key, std::int32_t duration,
              std::uint8_t velocity = 100, std::uint8_t channel = 0);
tagEVENT Event(std::int32_t tick, std::uint8_t type, std::uint32_t msg = 0, std::uint16_t msg0 = 0);
tagEVENT Tempo(std::int32_t tick, double bpm);
tagEVENT Meter(std::int32_t tick, int numerator, int denominator);
