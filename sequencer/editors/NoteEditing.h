#pragma once
// Note edits that the piano roll and the score share: the note edit dialog opened on a note and
// written back, and a selection moved or copied by a tick and key offset.
//
// GUI thread.

#include <records/WinTypes.h>

class CEditToolBar;
class CMusic;
class COstraDoc;
class CTrack;
class QWidget;

// A note-on message of channel 0..15.
DWORD NoteMessage(int channel, int key, int velocity);

// Opens the note edit dialog on note `index` of track `trackNumber` and, on OK, writes the
// dialog's key, velocity, channel, length and position into the note as one undo step (label 4)
// and tells the views with the track as hint. The dialog's velocity becomes velocity and its
// channel the tool bar's channel of the track. Returns whether the note was changed.
bool EditNoteWithDialog(COstraDoc* document, int trackNumber, DWORD index, QWidget* parent,
                        CEditToolBar* bar, BYTE& velocity);

// Moves (or copies) the selected notes of track by dTick and dKey: the whole track is recorded
// first (label 7 for a move, 6 for a copy). Keys stay within 0..127 and ticks at 0 or later; a
// copy leaves the originals unselected and the copies selected. False when nothing could be
// recorded (and nothing changed).
bool ShiftSelectedNotes(CMusic* song, CTrack* track, bool copy, long dTick, int dKey);
