#pragma once
// Turns what a song recorded into selected events: note-ons paired with their note-offs into
// notes with durations, other channel messages as they came, system-exclusive data into new
// entries of the song's bank played by trigger events. Ticks come from the song's tempo map
// at each message's arrival time. Lives for one conversion, on the user-interface thread.

#include "RecordChain.h"

#include "records/tagEVENT.h"

#include <cstddef>
#include <vector>

class CMusic;

class RecordConverter {
public:
    // Notes open at once; when one more opens, the note open longest is ended there.
    static constexpr std::size_t PENDING_NOTES = 1024;

    // With punch, only what falls from punchIn to punchOut (both included) is kept.
    RecordConverter(CMusic& song, bool punch, long punchIn, long punchOut);

    // The events of the take, in arrival order; may throw std::bad_alloc.
    std::vector<tagEVENT> Convert(const RecordedMessages& messages);

private:
    struct Pending {
        BYTE channel;
        BYTE key;
        std::size_t event; // index into the events being built
    };
    bool InPunch(long tick) const { return !m_punch || (tick >= m_punchIn && tick <= m_punchOut); }
    void AddSystemExclusive(const RecordedMessage& message, long tick);
    void OpenNote(DWORD message, long tick);
    void CloseNotes(BYTE channel, BYTE key, long tick);
    void Add(long tick, long msec, BYTE type, WORD msg0, DWORD msg);

    CMusic& m_song;
    const bool m_punch;
    const long m_punchIn;
    const long m_punchOut;
    std::vector<tagEVENT> m_events;
    std::vector<Pending> m_pending; // in the order the notes opened
};
