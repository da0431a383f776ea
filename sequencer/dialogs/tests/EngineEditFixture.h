#pragma once
// A song of the engine for the editing dialogs' edits: tracks of chosen events, undo on, and
// the fingerprint of the whole song to show that one undo puts it back exactly.

#include "SongDigest.h"
#include "SongFixture.h"

#include <records/tagEVENT.h>

#include <vector>

class EngineEditFixture : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(8));
        Settle(song);
    }

    // A new song's map times and meta-track order are only worked out once something asks for
    // them; an undo step rebuilds both, so the fingerprints start from them worked out.
    static void Settle(CMusic* song) {
        song->UpdateTempoMSec(0);
        song->GenerateMetaTrack();
    }

    // A selected track of the given events (tick, msg, duration), all selected.
    CTrack* TrackOf(BYTE number, const std::vector<tagEVENT>& events, bool selectEvents = true) {
        CTrack* track = AddTrack(number);
        for (const tagEVENT& e : events)
            EXPECT_TRUE(track->InsertEvent(e.tick, e.duration, 0, e.msg, e.type, 0, nullptr, 0));
        // Inserts without notices leave the track's longest note and times to be worked out.
        track->ReconstructTrack();
        track->ComputeMSec();
        if (selectEvents)
            track->SelectAll();
        track->Select();
        return track;
    }
    static tagEVENT Msg(long tick, DWORD msg, long duration = 0, BYTE type = 0) {
        tagEVENT e{};
        e.tick = std::int32_t(tick);
        e.msg = msg;
        e.duration = std::int32_t(duration);
        e.type = type;
        return e;
    }
    static tagEVENT Controller(long tick, int number, int value, int channel = 0) {
        return Msg(tick, DWORD(0xB0 + channel) | DWORD(number) << 8 | DWORD(value) << 16);
    }
    static tagEVENT Note(long tick, int key, int velocity, long duration, int channel = 0) {
        return Msg(tick, DWORD(0x90 + channel) | DWORD(key) << 8 | DWORD(velocity) << 16, duration);
    }
    // (tick, msg) of every event of a track.
    static std::vector<std::pair<long, DWORD>> Events(CTrack* track) {
        std::vector<std::pair<long, DWORD>> out;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const tagEVENT* e = track->GetEvent(DWORD(i), 0);
            out.emplace_back(e->tick, e->msg);
        }
        return out;
    }
    std::uint64_t Digest() { return songdigest::OfSong(*song); }

    // The edit changes the song, is one undo step, and undo restores the song exactly.
    template <typename Edit>
    void ExpectOneUndoStep(Edit edit) {
        const std::uint64_t before = Digest();
        const int top = song->GetUndoStackTop();
        edit();
        EXPECT_NE(Digest(), before);
        EXPECT_EQ(song->GetUndoStackTop(), top + 1);
        ASSERT_NE(song->Undo(nullptr), -1);
        EXPECT_EQ(song->GetUndoStackTop(), top);
        EXPECT_EQ(Digest(), before);
    }
};
