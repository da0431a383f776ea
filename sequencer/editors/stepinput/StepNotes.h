#pragma once
// What step input works with: the nine note values of its step and gate buttons, their lengths
// in ticks, and the entered notes (edits/StepInputEdit.h writes them into a track).
//
// GUI thread.

#include <records/WinTypes.h>

#include <array>
#include <vector>

// Notes per quarter note of whole, half, quarter, quarter triplet, eighth, eighth triplet,
// sixteenth, sixteenth triplet and thirty-second.
inline constexpr std::array<float, 9> kStepNoteValues = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f,
                                                         3.0f,  4.0f, 6.0f, 8.0f};
inline constexpr int kStepNoteCount = int(kStepNoteValues.size());

// Whether note i may be dotted (not the triplets and the thirty-second).
bool DottedAllowed(int note);
// trunc(timebase / value + 0.5), or trunc(1.5 x timebase / value + 0.5) dotted.
long StepNoteLength(int note, long timebase, bool dotted);
// The note whose value equals timebase / length (timebase / (length x 2/3) dotted) in single
// precision, -1 for none.
int MatchingStepNote(long length, long timebase, bool dotted);

// An entered note: its tick, gate length and short message as received.
struct StepNote {
    long tick;
    long gate;
    DWORD message;
};
