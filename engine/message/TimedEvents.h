#pragma once
// The timed events that the play timer hands to the message window (MCI command strings, waves,
// system exclusive and display commands) and their copies for the lyric display.

#include "records/WinTypes.h"
#include "seqcore/CMsgController.h"

class CEngine;

namespace seqcore {

// Event `index` of track songTrack & 0xFF of song songTrack >> 8: carried out, then sent to the
// lyric window and to the windows of eventWindows. -1 when the song, the track or the event does
// not exist or the event cannot be carried out; else 0.
LRESULT RunTimedEvent(CEngine& engine, const CMsgController::List& eventWindows, WPARAM songTrack,
                      LPARAM index);

} // namespace seqcore
