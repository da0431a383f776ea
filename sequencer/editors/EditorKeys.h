#pragma once
// Keys the graphic editors share: the edit tool bar's note-length keys, and the keys that solo
// the current track or unmute every track.
//
// GUI thread.

#include <records/WinTypes.h>

class CEditToolBar;
class CMusic;
class QKeyEvent;

namespace platform {
class Document;
}

// 1 to 6: the whole to thirty-second note (with Shift, 2 to 5 also switch the dot on when it is
// enabled), 7 toggles the dot and 8 the triplet when enabled, the grave accent takes the select
// tool. The digit is read from the physical key, so Shift+digit works on every layout. False for
// any other key, and when there is no tool bar.
bool PressNoteLengthKey(CEditToolBar* bar, const QKeyEvent& event);

// Solo (mutes every used track but track, unmutes that one) or unmutes every used track; then
// the views repaint (hint -3).
void MuteOtherTracks(CMusic* song, platform::Document* document, int track, bool solo);
