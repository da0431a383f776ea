#pragma once
// Times the changes of pitch that no onset marks: a note sung or played legato after another.
// The new pitch must hold for a few frames, after a steady one, before its start is written
// into the frame where it began, so that a flicker of the pitch (an octave slip, the reverb of
// the last note) never splits a note. User-interface thread only.

#include "CHrkFrameList.h"

class CHrkAnalyzer;

class CHrkChanges {
public:
    void Reset();
    // Looks at the frame about to be appended to frames, whose window the analyser has just
    // analysed; the window ends at windowEnd and frame times are delay later than sound times.
    void Hear(CHrkFrameList& frames, const HRKFRAME& frame, const CHrkAnalyzer& analyzer,
              long windowEnd, long delay);
    // A window with no pitch: a change waiting for confirmation is dropped.
    void Silence();

private:
    long m_frame = -1; // the frame where the unconfirmed change began, -1 for none
    long m_onset = 0;
    float m_note = 0;
    int m_confirmed = 0; // frames that held the new pitch so far
    int m_steady = 0;    // frames in a row that held one pitch
    float m_lastFrequency = 0;
};
