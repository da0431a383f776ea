#pragma once
// A song document at timebase 120 in 4/4 with undo on, for the dialogs' bulk edits: small
// tracks built event by event, and a check that an edit is one undo step that gives the song
// back exactly.

#include "ControlsLibrarySuite.h"
#include "DocumentFixture.h"
#include "SongDigest.h"

#include "edits/TrackChanges.h"
#include "seqcore/CTrack.h"

#include <functional>

class SongEditFixture : public ControlsLibrarySuite<DocumentFixture> {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetTimebase(120, 1));
        ASSERT_TRUE(song->SetTempo(0, 120.0f));
        ASSERT_TRUE(song->UpdateTempoMSec(0));
        ASSERT_TRUE(song->SetUndoLevel(10));
    }

    CTrack* Track(BYTE number) {
        if (song->GetTrack(short(number)) == nullptr) {
            EXPECT_TRUE(song->InsertTrack(number, 0, 0));
        }
        return song->GetTrack(short(number));
    }
    // Adds a channel message (status with its channel, two data bytes) and returns its index.
    DWORD Add(BYTE track, long tick, DWORD status, int data1, int data2, long duration = 0,
              bool selected = true) {
        DWORD index = 0;
        const DWORD msg = status | DWORD(data1) << 8 | DWORD(data2) << 16;
        EXPECT_TRUE(Track(track)->InsertEvent(tick, duration, 0, msg, EVT_CHANNEL,
                                              selected ? EVENT_SELECTED : 0, &index, 0));
        return index;
    }
    tagEVENT& Event(BYTE track, DWORD index) { return *Track(track)->GetEvent(index, 1); }
    // The first event of the track at tick with that status (any channel when high nibble only).
    const tagEVENT* Find(BYTE track, long tick, DWORD status) {
        CTrack* t = Track(track);
        for (long i = 0; i < t->GetNumEvents(); ++i) {
            const tagEVENT* e = t->GetEvent(DWORD(i), 1);
            if (e->tick == tick && (e->msg & 0xFF) == status)
                return e;
        }
        return nullptr;
    }
    void SelectTrack(BYTE track, bool on) {
        if (on)
            Track(track)->Select();
        else
            Track(track)->Deselect();
    }

    // Runs edit, which must push exactly one undo step; undoing it restores every byte.
    void ExpectOneUndoStep(const std::function<void()>& edit) {
        // Tracks built event by event without notices keep stale ends: settle them first.
        for (int p = 0; p < song->GetNumTracks(); ++p)
            RemeasureTrack(song->GetUseTrack(p));
        song->UpdateMaxLength(0, 0);
        const auto before = songdigest::OfSong(*song);
        const int top = song->GetUndoStackTop();
        const long from = song->GetFrom(), thru = song->GetThru();
        edit();
        EXPECT_NE(songdigest::OfSong(*song), before) << "the edit changed nothing";
        EXPECT_EQ(song->GetUndoStackTop(), top + 1);
        ASSERT_GE(song->Undo(nullptr), 0);
        EXPECT_EQ(songdigest::OfSong(*song), before);
        // Undo sets From/Thru to the selection; the test goes on with its own.
        song->SetFromThru(from, thru, 0);
    }
};
