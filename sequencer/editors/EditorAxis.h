#pragma once
// What the graphic editors of an edit window share: the time axis that puts one tick at one x in
// all of them, the table of what each editor does with an update hint, and the steps that commit
// an edit to the song (guard, undo record, backup, views told).
//
// GUI thread.

#include "platform/Document.h"

#include <records/WinTypes.h>

#include <QString>

class CMusic;
class CMusicBackupData;

// The horizontal scale of an editor: pixels per four quarter notes (zoom), the tick drawn at
// x = margin (start), the song's ticks per quarter note and the client width in pixels.
struct TimeAxis {
    short margin = 40;
    short zoom = 240;
    long start = 0;
    long timebase = 120;
    int clientRight = 0;

    // trunc((tick - start) * zoom / (4 * timebase)) + margin, in floating point.
    int TickToX(long tick) const;
    // ((x - margin) * timebase * 4) / zoom + start in integers, never below 0.
    long XToTick(int x) const;
    // The tick at the client's right edge.
    long GetLastVisibleTick() const;
};

// The graphic editors that take update hints.
enum class EditorKind { PIANO_ROLL, CONTROLLER, STAFF };

// What an editor does with the hint of UpdateAllViews.
enum class HintAction {
    NONE,
    REPAINT,
    // Re-reads the timebase, the grid and the current track, then repaints.
    REFRESH,
    // The score: rebuilds the notation of the hinted track and repaints its row.
    REBUILD_TRACK,
    // The score: refills the edit tool bar's track list, rebuilds every track, repaints.
    REBUILD_ALL,
    // The score: refills the edit tool bar's track list only.
    REFILL_TRACK_LIST,
    // The score: places the lyric strip after the current track, then as REBUILD_ALL.
    PLACE_LYRIC_STRIP,
};

// fromSelf: the editor itself sent the hint; currentTrack: the track the editor shows (the piano
// roll); showsTempo: the controller graph shows the tempo.
HintAction EditorHintAction(EditorKind kind, LPARAM hint, bool fromSelf, int currentTrack,
                            bool showsTempo);

// Editing gestures and keys do nothing while the song plays or has no tracks.
bool CanEdit(CMusic* song);

// A new undo record labelled by code; null when it cannot be made (the edit then stops).
CMusicBackupData* NewUndoRecord(CMusic* song, DWORD code);

// Hands the chain (newest record first) to the song's undo stack and tells the views with hint.
// A null chain pushes nothing; the views are told all the same.
void CommitEdit(CMusic* song, CMusicBackupData* chain, platform::Document* document, LPARAM hint);

// After a change of the selection only: From/Thru becomes the span of the selected events and
// the views but the sender hear hint -3.
void CommitSelection(CMusic* song, platform::Document* document, platform::View* sender);

// The edit tool bar's position text: "measure : beat : tick name(value)", measure and beat
// counted from 1, the tick within its beat; name may be empty.
QString PositionText(CMusic* song, long tick, const char* name, int value);
