// The engine used as a window uses it: songs edited on one thread while the real timer plays
// them, MIDI input echoed on the input thread while tracks come and go, and procedures that
// run while the transport changes. Built to run clean under ThreadSanitizer.

#include "EngineFixture.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int TRACKS = 4;
constexpr long NOTE_SPACING = 10;
constexpr long NOTES = 3000; // 30,000 ticks: minutes of play at the song's tempo

// Runs step again and again on this thread for the given time; the number of steps run.
template <class Step>
int RunFor(std::chrono::milliseconds span, Step step) {
    const auto end = std::chrono::steady_clock::now() + span;
    int steps = 0;
    while (std::chrono::steady_clock::now() < end) {
        step(steps++);
    }
    return steps;
}

class PlayingEditTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        song = engine.CreateMusic(0);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->SetNumOutPorts(1));
        ASSERT_TRUE(song->SetOutPortDevice(0, 0));
        for (int t = 0; t < TRACKS; ++t) {
            ASSERT_TRUE(FillTrack(BYTE(t)));
        }
        ASSERT_TRUE(song->UpdateMaxLength(1, 0));
    }

    void TearDown() override {
        song->Stop(0, 0);
        EngineFixture::TearDown();
    }

    // A track on port 0 with a short note every few ticks.
    bool FillTrack(BYTE number) {
        if (!song->InsertTrack(number, 1, 0)) {
            return false;
        }
        CTrack* track = song->GetTrack(number);
        track->SetPort(0);
        track->SetChannel(number);
        for (long i = 0; i < NOTES; ++i) {
            const DWORD key = 40 + DWORD(i % 40);
            if (!track->InsertEvent(i * NOTE_SPACING, 5, 0, 0x400090u | key << 8, EVT_CHANNEL, 0,
                                    nullptr, 0)) {
                return false;
            }
        }
        return true;
    }

    CMusic* song = nullptr;
};

// One pass of what an editor does to a playing song: mutes, set-up values, notes in front of
// and behind the play position (the array grows and shrinks past its blocks), a track deleted
// and inserted again, tempo and metronome.
void EditPlayingSong(CMusic& song, int step) {
    CTrack* first = song.GetTrack(0);
    first->SetMute(step % 2);
    first->SetKey(char(step % 5));
    first->SetVelocity(char(-(step % 7)));
    song.GetTrack(1)->SetChannel(BYTE(step % 16));

    CTrack* second = song.GetTrack(1);
    const long tick = song.GetPosition() + (step % 3 - 1) * 40;
    DWORD index = 0;
    // Two hundred notes at one tick lie side by side: the last index and the 199 before it.
    for (int i = 0; i < 200; ++i) {
        second->InsertEvent(std::max(0L, tick), 3, 0, 0x300090u | DWORD(60 + i % 10) << 8,
                            EVT_CHANNEL, 0, &index, 0);
    }
    second->DeleteMultiEvents(index - 199, index);

    if (step % 10 == 0) {
        song.DeleteTrack(BYTE(3), 1);
    } else if (step % 10 == 5) {
        song.InsertTrack(BYTE(3), 1, 1);
        CTrack* third = song.GetTrack(3);
        third->SetPort(0);
        third->InsertEvent(song.GetPosition() + 5, 5, 0, 0x404093u, EVT_CHANNEL, 0, nullptr, 0);
    }
    song.SetTempo(0, float(100 + step % 40));
    tagMETRONOME metronome;
    song.GetMetronome(&metronome);
    metronome.flags = step % 2 ? 4 : 0;
    song.SetMetronome(&metronome);
}

TEST_F(PlayingEditTest, EditsWhileTheRealTimerPlaysTheSong) {
    ASSERT_TRUE(song->Play(0));
    const int steps = RunFor(3s, [&](int step) { EditPlayingSong(*song, step); });

    EXPECT_GT(steps, 10);
    EXPECT_TRUE(song->IsPlay()) << "the song is long enough to play on";
    EXPECT_GT(engine.GetCurrentPlayTime(), 1000);
    EXPECT_GT(song->GetPosition(), 0);
    EXPECT_GT(Shorts(*out0).size(), 100u) << "notes went out while the song was edited";
    ASSERT_TRUE(song->Stop(0, 0));
    EXPECT_FALSE(engine.IsPlay()) << "the timer stopped with the only song";
    EXPECT_FALSE(engine.IsTimerProcess()) << "the busy byte is free";
    for (int t = 0; t < TRACKS - 1; ++t) {
        const tagTRACK* record = song->GetTrackData(short(t), 1);
        const PlayTrackNode* node = record->node;
        const std::int32_t playIndex = record->playIndex, count = record->count;
        EXPECT_EQ(node, nullptr) << "track " << t << " left the play list";
        EXPECT_LE(playIndex, count);
    }
}

// The track window's level meters read where each track's play has got to, on their own
// thread, while the timer moves it on.
TEST_F(PlayingEditTest, PlayIndexReadWhileTheTimerMovesIt) {
    ASSERT_TRUE(song->Play(0));
    CTrack* track = song->GetTrack(0);
    long last = 0;
    int moves = 0, backwards = 0, outside = 0;
    RunFor(1s, [&](int) {
        const long index = track->GetCurrentIndex();
        const tagEVENT* event = track->GetCurrentPlayEvent(0);
        backwards += index < last;
        outside += index < 0 || index > NOTES || (index < NOTES && event == nullptr);
        moves += index != last;
        last = index;
    });
    EXPECT_GT(moves, 0) << "the timer played on";
    EXPECT_EQ(backwards, 0) << "a plain play only moves forward";
    EXPECT_EQ(outside, 0);
}

TEST_F(PlayingEditTest, SongsDeletedAndCreatedWhilePlaying) {
    ASSERT_TRUE(song->Play(0));
    RunFor(1s, [&](int step) {
        CMusic* other = engine.CreateMusic(1);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->InsertTrack(BYTE(0), 0, 0));
        other->GetTrack(0)->InsertEvent(0, 5, 0, 0x404090u, EVT_CHANNEL, 0, nullptr, 0);
        other->UpdateMaxLength(1, 0);
        if (step % 2) {
            other->Play(0);
        }
        ASSERT_TRUE(engine.DeleteMusic(1));
    });
    EXPECT_TRUE(song->IsPlay());
    EXPECT_EQ(engine.GetNumMusics(), 1);
}

// The echo follows the active track; notes arrive on the input thread while that track is
// deleted, inserted again and changed.
TEST_F(PlayingEditTest, NotesOnTheInputThreadWhileTracksComeAndGo) {
    ASSERT_TRUE(song->SetNumInPorts(1));
    ASSERT_TRUE(song->SetInPortDevice(0, 0));
    ASSERT_TRUE(song->SetActiveTrack(BYTE(0), 0));
    ASSERT_TRUE(song->SetEchoMode(0));

    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread keyboard([&] {
        while (!done) {
            in0->Inject({0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00});
            ++sent;
            std::this_thread::yield();
        }
    });
    RunFor(2s, [&](int step) {
        ASSERT_TRUE(song->DeleteTrack(BYTE(0), 1));
        ASSERT_TRUE(song->InsertTrack(BYTE(0), 0, 1));
        CTrack* track = song->GetTrack(0);
        track->SetPort(0);
        track->SetChannel(BYTE(step % 16));
        track->SetKey(char(step % 12));
        song->SetActiveTrack(BYTE(step % 2), 0);
        song->EnableChannelFilter(0, 1);
    });
    // The keyboard plays on until the edits are over, whatever the load on the machine.
    while (sent < 10) {
        std::this_thread::yield();
    }
    done = true;
    keyboard.join();

    EXPECT_GE(Shorts(*out0).size(), 10u) << "the notes were echoed";
    // Once the edits are over the echo follows the active track as it is now.
    ASSERT_TRUE(song->SetActiveTrack(BYTE(0), 0));
    song->GetTrack(0)->SetChannel(5);
    song->GetTrack(0)->SetKey(2);
    out0->Clear();
    in0->Inject({0x90, 0x3C, 0x64});
    EXPECT_EQ(Shorts(*out0), std::vector<DWORD>{0x643E95u});
}

class CallbackThreadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        song = engine.CreateMusic(0);
        ASSERT_NE(song, nullptr);
    }
    CMusic* song = nullptr;
};

// A procedure blocked inside its call until the test lets it go.
struct Gate {
    std::promise<void> entered;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> inside{false};
};

BOOL WaitAtGate(int, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
    auto* gate = static_cast<Gate*>(user);
    gate->inside = true;
    gate->entered.set_value();
    gate->opened.wait();
    gate->inside = false;
    return TRUE;
}

TEST_F(CallbackThreadTest, UnregisteringWaitsForACallOnAnotherThread) {
    Gate gate;
    const int key = song->RegisterCallback(MCB_DATA_UPDATE, WaitAtGate, &gate);
    std::thread walker([&] { song->CallDataUpdateProcedures(MDH_ALL); });
    gate.entered.get_future().wait();

    auto unregistered = std::async(std::launch::async, [&] {
        const BOOL result = song->UnregisterCallback(key);
        return result && !gate.inside; // the call was over before the key was freed
    });
    EXPECT_EQ(unregistered.wait_for(100ms), std::future_status::timeout)
        << "still inside the procedure";
    gate.open.set_value();
    EXPECT_TRUE(unregistered.get());
    walker.join();
}

BOOL UnregisterSelf(int key, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
    static_cast<CMusic*>(user)->UnregisterCallback(key);
    return TRUE;
}

TEST_F(CallbackThreadTest, AProcedureUnregistersItselfWithoutWaitingForItself) {
    song->RegisterCallback(MCB_DATA_UPDATE, UnregisterSelf, song);
    auto walk = std::async(std::launch::async, [&] { return song->CallDataUpdateProcedures(0); });
    ASSERT_EQ(walk.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(walk.get());
}

TEST_F(CallbackThreadTest, SetTimerProcessNeverReleasesTheTicksHold) {
    EngineBlock& block = *engine.GetEngineBlock();
    ASSERT_TRUE(TryTakeBusy(block)); // as the tick takes it
    engine.SetTimerProcess(0);
    EXPECT_TRUE(engine.IsTimerProcess()) << "the tick still holds it";

    std::atomic<bool> taken{false};
    std::thread other([&] {
        engine.SetTimerProcess(1);
        taken = true;
        engine.SetTimerProcess(0);
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken) << "waits for the tick";
    ReleaseBusy(block);
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(engine.IsTimerProcess());
}

} // namespace
