#pragma once
// What the bulk edits share: a walk over the tracks that packs each one whole before the edit
// changes it, all in one SongEditScope, and the upkeep a track needs after its events were
// changed in place.
//
// GUI thread; safe while the song plays (the scope holds the busy byte).

#include <records/WinTypes.h>

#include <functional>

class CMusic;
class CMusicBackupData;
class CTrack;
class SongEditScope;

enum class TrackScope {
    SELECTED, // the tracks for which CTrack::IsSelected holds
    ALL,
};

// Walks the song's use list. Each track in scope is packed in a record labelled `code`; then
// `change` edits it and answers whether the record is kept in the edit's step (records of
// unchanged tracks go). When a record cannot be made the walk stops there and *complete (when
// given) becomes false. Ends with the song's end worked out again when a track changed.
void ChangeTracks(SongEditScope& edit, DWORD code, TrackScope scope,
                  const std::function<bool(CTrack*)>& change, bool* complete = nullptr);

// Pushes the chain as one undo step; nothing without one. False when the song refused it.
bool PushUndoStep(CMusic* song, CMusicBackupData* chain);

// After ticks were changed in place: the track re-sorted, its milliseconds, lyric, end and
// longest note recomputed.
void ResortTrack(CTrack* track);
// After lengths or message bytes were changed in place: the track's end and longest note.
void RemeasureTrack(CTrack* track);
