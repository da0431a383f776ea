#pragma once
// Times the changes of pitch that no onset marks: a note sung or played legato after another.
// The new pitch must hold for a few frames, after one that held as long, before its start is
// written into the frame where it began, so that a flicker of the pitch (an octave slip, the
// reverb of the last note, the moment two notes meet) never splits or times a note.
// User-interface thread only.

#include "CHrkFrameList.h"

class CHrkAnalyzer;

class CHrkChanges {
public:
    void Reset();
    // Looks at the frame about to be appended to frames, whose window the analyser has just
    // analysed; the window ends at windowEnd and frame times are delay later than sound times.
    void Hear(CHrkFrameList& frames, const HRKFRAME& frame, const CHrkAnalyzer& analyzer,
              long windowEnd, long delay);
    // A window with no pitch: the next pitch starts afresh, as after Reset.
    void Silence();

private:
    long m_runFrame = -1; // the first frame of the pitch heard last, -1 after silence
    float m_runNote = 0;
    int m_runLength = 0;
    long m_runOnset = -1; // where the run's pitch took over from the held one, -1 for unknown
    float m_runFrequency = 0;
    float m_heldNote = 0; // the last pitch that held for a note's length, 0 for none
    float m_heldFrequency = 0;
};
