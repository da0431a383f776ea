/*
 * Adds a second song, dest, to the song that SongTest provides, so a test can copy from one, paste
 * into the other and compare the outcome as plain values. Note writes events and creates their
 * track on first use, while Notes, Tempos and Snapshot turn a song back into lists that gtest can
 * compare. Copy and paste meet in the clipboard song of the global engine, which Clip exposes, so
 * what a copy leaves there serves the pastes after it.
 */
#pragma once
// Two songs on the bridge-bound engine, a source and a destination, with helpers that write
// notes and read tracks and tempo maps back as plain lists.

#include "SongFixture.h"

#include <algorithm>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

// Shorter names for the operations' flags.
inline constexpr DWORD EVENTS = CMusic::CLIP_EVENTS;
inline constexpr DWORD TEMPOS = CMusic::CLIP_TEMPOS;
inline constexpr DWORD REPLACE = CMusic::PASTE_REPLACE;
inline constexpr DWORD INSERT = CMusic::PASTE_INSERT;
inline constexpr DWORD CLOSE = CMusic::DELETE_CLOSE_GAP;
inline constexpr DWORD WHOLE = CMusic::DELETE_WHOLE_MEASURES;

struct NoteAt {
    long tick;
    long duration;
    int key;
    bool operator==(const NoteAt&) const = default;
    // Orders by tick, then key, then duration, so notes that start together come out in one fixed
    // order however the track holds them.
    bool operator<(const NoteAt& o) const {
        return std::tie(tick, key, duration) < std::tie(o.tick, o.key, o.duration);
    }
};

inline std::ostream& operator<<(std::ostream& out, const NoteAt& n) {
    return out << "{" << n.tick << ", " << n.duration << ", " << n.key << "}";
}

struct TempoAt {
    long tick;
    float bpm;
    bool operator==(const TempoAt&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TempoAt& t) {
    return out << "{" << t.tick << ", " << t.bpm << "}";
}

class ClipboardTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        dest = GetEngine()->CreateMusic(-1);
        ASSERT_NE(dest, nullptr);
    }

    void TearDown() override {
        // dest is null when the assertion in SetUp failed. A test may replace the song, but must
        // keep this member on the live one, since that is what gets deleted here.
        if (dest != nullptr)
            GetEngine()->DeleteMusic(dest->GetNumber());
        SongTest::TearDown();
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void.
    static CTrack* Track(CMusic& music, BYTE number) {
        if (music.GetTrack(short(number)) == nullptr) {
            EXPECT_TRUE(music.InsertTrack(number, 0, 0));
        }
        return music.GetTrack(short(number));
    }

    // Writes a note-on for channel 0 at velocity 100. The status sits in the low byte, the key
    // above it and the velocity above that, so key 60 gives 0x643C90.
    static void Note(CMusic& music, BYTE track, long tick, long duration, int key,
                     bool selected = false) {
        ASSERT_TRUE(Track(music, track)
                        ->InsertEvent(tick, duration, 0, 0x640090u | DWORD(key) << 8, EVT_CHANNEL,
                                      selected ? EVENT_SELECTED : 0, nullptr, 0));
    }

    // The track's events in tick order (and by key within a tick).
    static std::vector<NoteAt> Notes(CMusic& music, BYTE track) {
        std::vector<NoteAt> notes;
        CTrack* t = music.GetTrack(short(track));
        for (long i = 0; t && i < t->GetNumEvents(); ++i) {
            const tagEVENT* e = t->GetEvent(DWORD(i), 1);
            notes.push_back({e->tick, e->duration, int(e->msg >> 8 & 0x7F)});
        }
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    static std::vector<TempoAt> Tempos(const CMusic& music) {
        std::vector<TempoAt> tempos;
        for (DWORD i = 0; i < music.GetNumTempos(); ++i)
            tempos.push_back({music.GetTempo(i)->tick, music.GetTempo(i)->bpm});
        return tempos;
    }

    static CMusic& Clip() { return *GetEngine()->GetClipBoard(); }

    // Everything an edit may change, selection marks left out, as plain numbers.
    static std::vector<long> Snapshot(CMusic& music) {
        std::vector<long> all;
        for (int pos = 0; pos < music.GetNumTracks(); ++pos) {
            CTrack* t = music.GetUseTrack(pos);
            // Track 3 is marked as -1003. With the -1 and -2 that open tempo and meter rows, this
            // keeps the sections apart in the flat list.
            all.push_back(-1000 - t->GetNumber());
            for (long i = 0; i < t->GetNumEvents(); ++i) {
                const tagEVENT e = *t->GetEvent(DWORD(i), 1);
                all.insert(all.end(), {e.tick, e.msec, e.duration, e.durationMsec, e.type,
                                       e.flags & ~EVENT_SELECTED, e.msg0, long(e.msg)});
            }
        }
        for (const TempoAt& t : Tempos(music))
            all.insert(all.end(), {-1, t.tick, long(t.bpm * 1000)});
        for (DWORD i = 0; i < music.GetNumMeters(); ++i)
            all.insert(all.end(), {-2, music.GetMeter(i)->tick, music.GetMeter(i)->numerator});
        return all;
    }

    CMusic* dest = nullptr;
};
