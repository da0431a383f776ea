// Count-in clicks and the panic reset, timed on the hand-driven clock, and external sync from
// the MIDI input.

#include "TransportFixture.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Timed {
    std::int64_t ms;
    DWORD message;
    bool operator==(const Timed&) const = default;
};

std::vector<Timed> TimedShorts(const platform::testing::RecordingMidiOutDevice& device,
                               std::int64_t origin) {
    std::vector<Timed> timed;
    for (const auto& m : device.Messages()) {
        timed.push_back({m.timeMs - origin, m.shortMessage});
    }
    return timed;
}

} // namespace

// Waits (real time, with a generous limit) until done says so.
template <class Done>
bool WaitFor(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// 4/4 at 100 BPM and timebase 120, a count-in of one measure with beat clicks on port 1: a beat
// is 600 ms, the 10-tick click 50 ms.
class MusicRecordCountIn : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        AddNote(0, 10, 60);
        AddNote(2000, 10, 60);
        tagMETRONOME m{};
        song->GetMetronome(&m);
        m.beatPort = 1;
        ASSERT_TRUE(song->SetMetronome(&m));
        song->SetRecordCountIn(1);
    }

    // The four clicks of the measure, in ms from the count-in's start.
    static std::vector<Timed> FourClicks() {
        const DWORD on = 0x5A2C99, off = 0x002C89;
        return {{0, on},    {50, off},   {600, on},  {650, off},
                {1200, on}, {1250, off}, {1800, on}, {1850, off}};
    }
};

TEST_F(MusicRecordCountIn, LastClickEndsWhereThePositionLiesInItsBeat) {
    // Tick 30 lies a quarter into its beat: the last interval is 150 ms.
    ASSERT_TRUE(song->SetPosition(30, 0, 0));
    song->RegisterCallback(MCB_BUSY, Keep, this);
    calls.clear();
    const std::int64_t origin = clock.NowMs();
    EXPECT_TRUE(song->RecordCountIn(1));
    EXPECT_EQ(TimedShorts(*out1, origin), FourClicks());
    EXPECT_EQ(clock.NowMs() - origin, 1950);
    EXPECT_EQ(calls, (std::vector<Call>{{MCB_BUSY, 1}, {MCB_BUSY, 0}}));
}

// Record comes back at once; the count-in's own thread sends the same clicks and plays the song
// at the end of the last beat.
TEST_F(MusicRecordCountIn, RecordComesBackAtOnceAndPlaysAfterTheClicks) {
    const std::int64_t origin = clock.NowMs();
    calls.clear();
    ASSERT_TRUE(song->Record(1));
    ASSERT_TRUE(WaitFor([&] { return !song->IsCountingIn(); }));
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(song->IsRecord());
    EXPECT_EQ(clock.NowMs() - origin, 2400) << "four beats of 600 ms";
    EXPECT_EQ(TimedShorts(*out1, origin), FourClicks());
    EXPECT_EQ(calls,
              (std::vector<Call>{{MCB_STATUS, MS_RECORD}, {MCB_STATUS, MS_PLAY | MS_RECORD}}));
}

// A clock whose sleeps last until the test moves it on.
class GateClock final : public platform::Clock {
public:
    std::int64_t NowMs() const override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void SleepUntilMs(std::int64_t ms) override {
        std::unique_lock lock(m_mutex);
        m_moved.wait(lock, [&] { return m_now >= ms; });
    }
    void Advance(std::int64_t ms) {
        {
            std::lock_guard lock(m_mutex);
            m_now += ms;
        }
        m_moved.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_moved;
    std::int64_t m_now = 0;
};

class MusicCountInStop : public MusicRecordCountIn {
protected:
    void SetUp() override {
        MusicRecordCountIn::SetUp();
        engine.SetClock(&gate);
    }
    GateClock gate; // outlives the song, whose count-in thread may still sleep on it
};

TEST_F(MusicCountInStop, StopDuringTheCountInKeepsTheSongStopped) {
    ASSERT_TRUE(song->Record(0));
    ASSERT_TRUE(WaitFor([&] { return out1->Messages().size() == 1; })) << "the first click";
    EXPECT_TRUE(song->IsCountingIn());
    EXPECT_FALSE(song->IsPlay());
    ASSERT_TRUE(song->Stop(0, 0));
    EXPECT_FALSE(song->IsCountingIn());
    gate.Advance(10000);
    ASSERT_TRUE(WaitFor([&] { return out1->Messages().size() == 2; })) << "the click ends";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(out1->Messages().size(), 2u) << "no more clicks";
    EXPECT_FALSE(song->IsPlay());
    EXPECT_FALSE(song->IsRecord());
}

using MusicPanic = TransportFixture;

TEST_F(MusicPanic, ResetsEveryChannelOfEveryPort) {
    AddNote(0, 10, 60);
    out0->Clear();
    out1->Clear();
    const std::int64_t origin = clock.NowMs();
    const BOOL result = song->Panic(0);
    EXPECT_TRUE(result);
    for (const auto* device : {out0.get(), out1.get()}) {
        const auto sent = Shorts(*device);
        ASSERT_EQ(sent.size(), 19u * 16u);
        EXPECT_EQ(sent[0], 0x0079B0u);
        EXPECT_EQ(sent[15], 0x0079BFu);
        EXPECT_EQ(sent[2 * 16 + 3], 0x0000C3u) << "program 0 on channel 3";
        EXPECT_EQ(sent[17 * 16], 0x4000E0u) << "pitch bend centre";
        EXPECT_EQ(sent.back(), 0x007BBFu) << "all notes off last";
    }
    EXPECT_EQ(clock.NowMs() - origin, 2 * 19) << "a millisecond after each kind of reset";
}

TEST_F(MusicPanic, PlayingSongPausesAndPlaysOnWithItsControls) {
    ASSERT_TRUE(track->InsertEvent(5, 0, 0, 0x4007B0, EVT_CHANNEL, 0, nullptr, 0));
    AddNote(2000, 10, 60);
    ASSERT_TRUE(song->Play(0));
    RunTimer(100);
    out0->Clear();
    const BOOL result = song->Panic(1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(song->IsPlay());
    EXPECT_EQ(Shorts(*out0).back(), 0x4007B0u) << "the controller state is sent again";
    EXPECT_TRUE(song->Stop(0, 1));
}

class MusicExternalSync : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        ASSERT_TRUE(engine.CreateMessageControlWindow());
        AddNote(0, 10, 60);
        AddNote(5000, 10, 60);
        ASSERT_TRUE(song->SetNumInPorts(1));
        ASSERT_TRUE(song->SetInPortDevice(0, 0));
    }
    // Lets the message window run what the input thread posted.
    static void Deliver() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
};

TEST_F(MusicExternalSync, FollowingSongMovesWithTheIncomingClock) {
    ASSERT_EQ(song->SetSyncType(SYNC_FOLLOW), 0);
    std::thread input([&] { in0->Inject({0xF2, 0x10, 0x00, 0xFA}); }); // position 16, start
    input.join();
    EXPECT_FALSE(song->IsPlay()) << "nothing moves on the input thread";
    Deliver();
    EXPECT_EQ(song->GetPosition(), 480);
    ASSERT_TRUE(song->IsPlay());
    RunTimer(200);
    EXPECT_EQ(song->GetPosition(), 480) << "the timer does not move a following song";
    in0->Inject({0xF8, 0xF8});
    EXPECT_EQ(song->GetPosition(), 490) << "two clocks of 5 ticks";
    EXPECT_EQ(song->GetMSecPosition(), song->TickToMSec(490));
    in0->Inject({0xFC});
    Deliver();
    EXPECT_EQ(Status(), MS_PLAY | MS_PAUSE);
}

TEST_F(MusicExternalSync, SongThatDoesNotFollowIgnoresIt) {
    ASSERT_TRUE(song->Play(0));
    in0->Inject({0xF8, 0xF2, 0x10, 0x00, 0xFC});
    Deliver();
    EXPECT_EQ(song->GetPosition(), 0);
    EXPECT_TRUE(song->IsPlay());
    EXPECT_TRUE(song->Stop(0, 1));
}
