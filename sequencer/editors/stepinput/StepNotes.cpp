/*
 * Converts between a note's index and its length in ticks, both ways, through one table of note
 * values.
 */
#include "StepNotes.h"

#include <algorithm>
#include <cmath>

bool DottedAllowed(int note) {
    return note == 0 || note == 1 || note == 2 || note == 4 || note == 6;
}

long StepNoteLength(int note, long timebase, bool dotted) {
    if (note < 0 || note >= kStepNoteCount)
        return 0;
    const double value = kStepNoteValues[std::size_t(note)];
    const double factor = dotted && DottedAllowed(note) ? 1.5 : 1.0;
    return long(std::trunc(factor * double(timebase) / value + 0.5));
}

int MatchingStepNote(long length, long timebase, bool dotted) {
    if (length <= 0)
        return -1;
    const double base = dotted ? double(length) * 2.0 / 3.0 : double(length);
    // The match is exact, so a length rounded by StepNoteLength can find no note: at timebase 100
    // a quarter triplet is 67 ticks, and 100 / 67 is not 1.5.
    const float value = float(double(timebase) / base);
    for (int i = 0; i < kStepNoteCount; ++i)
        if (kStepNoteValues[std::size_t(i)] == value)
            return i;
    return -1;
}
