#pragma once
// Writing the recognised notes into a track: the frames become note events of a channel, moved
// back by half the effective analysis window (the frame's time is the window's end, the note
// sounded at its centre), with a chosen velocity or the recognised one, recorded as one undo step.

#include "records/tagEVENT.h"

#include <vector>

class CMusic;
class CHrkRecognizer;

// Entry 0 of the velocity list recognises the velocity; entry i >= 1 sets 128 - i (at least 1).
std::vector<tagEVENT> RecognizedEvents(const CHrkRecognizer& recognizer, CMusic* music, int channel,
                                       int velocityEntry);

// Records the events into track as the undo step "Record from Tonegrab" and tells the song's
// views; false when there is nothing to record or no undo record could be made.
bool RecordEvents(CMusic* music, short track, std::vector<tagEVENT>& events);
