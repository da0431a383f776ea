#pragma once
// A song of the engine (timebase 120, 4/4) and a notation builder on it, with helpers that make
// note events and read back the items of a track.

#include "editors/score/CNotation.h"

#include "SongFixture.h"

#include <vector>

class NotationTest : public SongTest {
public:
    struct Note {
        long tick;
        long duration;
        int key;
    };

protected:
    static tagEVENT NoteOn(long tick, long duration, int key, int velocity = 100) {
        tagEVENT e{};
        e.tick = std::int32_t(tick);
        e.duration = std::int32_t(duration);
        e.type = EVT_CHANNEL;
        e.msg = 0x90u | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
        return e;
    }

    static std::vector<tagEVENT> Events(const std::vector<Note>& notes) {
        std::vector<tagEVENT> events;
        for (const Note& n : notes)
            events.push_back(NoteOn(n.tick, n.duration, n.key));
        return events;
    }

    // Builds track 0 and answers the staff's items.
    const std::vector<tagNOTATIONITEM>& Build(const std::vector<tagEVENT>& events, int grid,
                                              int fillIn = 0, int kind = STAFF_TREBLE,
                                              long songEnd = 1920, int staff = 0) {
        notation.BuildTrack(events.data(), long(events.size()), 120, 480, songEnd, grid, fillIn,
                            kind, 0, 60);
        return notation.Items(0, staff);
    }

    static std::vector<tagNOTATIONITEM> NotesOnly(const std::vector<tagNOTATIONITEM>& items) {
        std::vector<tagNOTATIONITEM> notes;
        for (const tagNOTATIONITEM& item : items)
            if (!item.IsRest())
                notes.push_back(item);
        return notes;
    }

    void SetUp() override {
        SongTest::SetUp();
        notation.SetSong(song);
    }

    CNotation notation;
};
