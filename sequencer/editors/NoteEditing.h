#pragma once
// The note edit dialog that the piano roll and the score share, opened on a note and written
// back through the edit layer.
//
// GUI thread.

#include <records/WinTypes.h>

class CEditToolBar;
class COstraDoc;
class QWidget;

// Opens the note edit dialog on note `index` of track `trackNumber` and, on OK, writes the
// dialog's key, velocity, channel, length and position into the note as one undo step (label 4)
// and tells the views with the track as hint. The dialog's velocity becomes velocity and its
// channel the tool bar's channel of the track. Returns whether the note was changed.
bool EditNoteWithDialog(COstraDoc* document, int trackNumber, DWORD index, QWidget* parent,
                        CEditToolBar* bar, BYTE& velocity);
