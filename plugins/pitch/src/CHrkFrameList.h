#pragma once
// The frames the recogniser kept, in time order, and their conversion into note events.

#include "records/WinTypes.h"
#include "records/tagEVENT.h"

#include <vector>

// One kept analysis frame: up to three notes (0 = none) with their strengths / 128, the level,
// the position and where a note began since the frame before, if one did.
struct HRKFRAME {
    float note1 = 0;
    float note2 = 0;
    float note3 = 0;
    float strength1 = 0;
    float strength2 = 0;
    float strength3 = 0;
    float level = 0;
    long msec = 0;
    long tick = 0;
    // The onset heard since the previous frame, in ms of the frames' own time line; -1 for none.
    long onset = -1;

    float Note(int k) const { return k == 0 ? note1 : k == 1 ? note2 : note3; }
    float Strength(int k) const { return k == 0 ? strength1 : k == 1 ? strength2 : strength3; }
};

class CHrkFrameList {
public:
    // Copies the frame to the end; 0 when it cannot be stored.
    int Append(const HRKFRAME& frame);
    void Clear() { m_frames.clear(); }
    // Marks where the note of the frame at index began.
    void SetOnset(long index, long onset) { m_frames[size_t(index)].onset = onset; }
    long GetCount() const { return long(m_frames.size()); }
    const std::vector<HRKFRAME>& Frames() const { return m_frames; }

    // The note-on events of channel, in the order the notes start; empty without frames.
    // A note held over consecutive frames is one event reaching the frame after the last that
    // holds it; a note whose next frame is more than maxGapMs later ends maxGapMs after its
    // last frame, so silence between notes stays silent. An onset ends the first voice's note
    // and starts the next one there, so a repeated pitch is heard again. A note shorter than
    // shortestMs (a fragment of a vibrato or a glide) joins a neighbour of its pitch, or goes.
    std::vector<tagEVENT> GetEvents(int channel, long maxGapMs, long shortestMs = 0) const;

private:
    std::vector<HRKFRAME> m_frames;
};

// The velocity of a note of that strength: 1..127.
int NoteVelocity(float strength);
