#pragma once
// The quantize dialog's edit: every selected note and syllable of the selected tracks moved
// toward the grid of a rule, each changed track recorded whole.
//
// GUI thread; safe while the song plays.

#include "edits/Quantize.h"

#include <records/WinTypes.h>

class CMusic;
class CMusicBackupData;

// Quantizes the selection. The records are labelled `code`, or carry no label when `preview`
// (a preview that the caller takes back with CMusic::UndoAction). Returns the chain, newest
// first, for the caller to push as one step or keep; null when no event qualified.
CMusicBackupData* QuantizeSelection(CMusic* song, const QuantizeRule& rule, DWORD code,
                                    bool preview);
