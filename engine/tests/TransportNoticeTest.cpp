// Procedures told of transport changes run once the busy byte is free, so that they may move
// the song themselves; edits of a playing track keep its next event to play.

#include "TransportFixture.h"

#include <future>

namespace {

using namespace std::chrono_literals;

class TransportNoticeTest : public TransportFixture {
protected:
    struct Seen {
        CEngine* engine;
        CMusic* song;
        int calls = 0;
        int busy = 0; // calls that found the busy byte taken
        long moveTo = -1;
    };

    static BOOL Watch(int, DWORD, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
        auto* seen = static_cast<Seen*>(user);
        ++seen->calls;
        seen->busy += seen->engine->IsTimerProcess() ? 1 : 0;
        // Once playing, the listener moves the song on (as a window's "go to" would).
        if (seen->moveTo >= 0 && (p1 & (MS_PLAY | MS_PAUSE)) == MS_PLAY) {
            const long to = std::exchange(seen->moveTo, -1);
            seen->song->SetPosition(to, 0, 1);
        }
        return TRUE;
    }

    // The note-ons the first device was sent.
    std::vector<DWORD> NoteOns() const {
        std::vector<DWORD> on;
        for (DWORD m : Shorts(*out0)) {
            if ((m & 0xF0) == 0x90 && (m >> 16) != 0) {
                on.push_back(m);
            }
        }
        return on;
    }
};

TEST_F(TransportNoticeTest, ProceduresRunWithTheBusyByteFree) {
    AddNote(0, 10, 60);
    AddNote(1000, 10, 62);
    Seen seen{&engine, song};
    song->RegisterCallback(MCB_STATUS | MCB_POSITION, Watch, &seen);

    struct Case {
        const char* name;
        std::function<BOOL()> run;
    };
    const Case cases[] = {
        {"play", [&] { return song->Play(1); }},
        {"move while playing", [&] { return song->SetPosition(500, 0, 1); }},
        {"pause", [&] { return song->Pause(1, 0); }},
        {"play again", [&] { return song->Play(1); }},
        {"stop", [&] { return song->Stop(1, 0); }},
        {"play all", [&] { return engine.Play(1); }},
        {"stop all", [&] { return engine.Stop(1, 0); }},
    };
    for (const Case& c : cases) {
        seen.calls = seen.busy = 0;
        EXPECT_TRUE(c.run()) << c.name;
        EXPECT_GT(seen.calls, 0) << c.name;
        EXPECT_EQ(seen.busy, 0) << c.name << ": no procedure runs under the busy byte";
    }
}

TEST_F(TransportNoticeTest, AStatusListenerMovesThePositionDuringPlay) {
    AddNote(0, 10, 60);
    AddNote(480, 10, 62);
    AddNote(2000, 10, 64);
    Seen seen{&engine, song};
    seen.moveTo = 480;
    song->RegisterCallback(MCB_STATUS, Watch, &seen);

    auto played = std::async(std::launch::async, [&] { return song->Play(1); });
    ASSERT_EQ(played.wait_for(10s), std::future_status::ready) << "Play came back";
    EXPECT_TRUE(played.get());
    EXPECT_EQ(song->GetPosition(), 480);
    EXPECT_TRUE(song->IsPlay()) << "the song plays on from there";
    EXPECT_FALSE(engine.IsTimerProcess());

    out0->Clear();
    RunTimer(5);
    EXPECT_EQ(NoteOns(), std::vector<DWORD>{0x643E90u}) << "the note at the new position";
}

// Events inserted or deleted in front of the play index while the song plays leave the next
// event to play where it was: nothing is played twice, nothing is skipped.
TEST_F(TransportNoticeTest, EditsInFrontOfThePlayIndexKeepTheNextEvent) {
    for (long tick : {0L, 100L, 200L, 300L}) {
        AddNote(tick, 10, BYTE(60 + tick / 100));
    }
    ASSERT_TRUE(song->SetTempo(0, 500.0f)); // a tick a millisecond
    ASSERT_TRUE(song->Play(0));
    RunTimer(60); // past tick 0
    ASSERT_EQ(track->GetCurrentPlayIndex(), 1);

    ASSERT_TRUE(track->InsertEvent(5, 10, 0, 0x643090u, EVT_CHANNEL, 0, nullptr, 0));
    EXPECT_EQ(track->GetCurrentPlayIndex(), 2) << "still the note at 100";
    ASSERT_TRUE(track->DeleteEvent(0, 0));
    EXPECT_EQ(track->GetCurrentPlayIndex(), 1);
    out0->Clear();
    RunTimer(50); // past tick 100
    EXPECT_EQ(NoteOns(), std::vector<DWORD>{0x643D90u}) << "the note at 100, once";
}

} // namespace
