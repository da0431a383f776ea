#pragma once
// What the bulk edits of the dialogs share: one undo step over the tracks they change, each
// track packed whole before it changes, and the upkeep a track needs after its events were
// changed in place.
//
// GUI thread, on a song that is not playing.

#include <records/WinTypes.h>

#include <functional>

class CMusic;
class CMusicBackupData;
class CTrack;

enum class TrackScope {
    SELECTED, // the tracks for which CTrack::IsSelected holds
    ALL,
};

// Walks the song's use list. Each track in scope is packed in a record labelled `code`; then
// `change` edits it and answers whether the record is kept (records of unchanged tracks go).
// Returns the chain, newest first, or null when nothing was kept. When a record cannot be
// made the walk stops there and *complete (when given) becomes false.
CMusicBackupData* ChangeTracks(CMusic* song, DWORD code, TrackScope scope,
                               const std::function<bool(CTrack*)>& change,
                               bool* complete = nullptr);

// Pushes the chain as one undo step; nothing without one. False when the song refused it.
bool PushUndoStep(CMusic* song, CMusicBackupData* chain);

// After ticks were changed in place: the track re-sorted, its milliseconds, lyric, end and
// longest note recomputed.
void ResortTrack(CTrack* track);
// After lengths or message bytes were changed in place: the track's end and longest note.
void RemeasureTrack(CTrack* track);
