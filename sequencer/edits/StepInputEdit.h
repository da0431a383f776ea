#pragma once
// Step input's edit: a batch of entered notes written into a track as one undo record.
//
// GUI thread; safe while the song plays.

#include "editors/stepinput/StepNotes.h"

#include <vector>

class CMusic;
class CMusicBackupData;

// Writes the notes into track number `track` (made when missing) and returns the undo record of
// the change, labelled 45; null when nothing changed. With the song's record flag 1 the track's
// events between the first and last entered ticks are replaced. Announces the change to the
// song's views.
CMusicBackupData* WriteStepNotes(CMusic* song, int track, const std::vector<StepNote>& notes);
