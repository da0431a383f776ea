/*
 * Bulk edits get their undo records here: each track in scope is packed, passed to the edit's
 * callback, and its record kept or dropped by the callback's answer. The callback must therefore
 * report every change it makes, or that change cannot be undone. The remaining functions bring a
 * track's derived values up to date after its events were written directly.
 */
#include "edits/TrackChanges.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

void ChangeTracks(SongEditScope& edit, DWORD code, TrackScope scope,
                  const std::function<bool(CTrack*)>& change, bool* complete) {
    CMusic* song = edit.Song();
    if (complete)
        *complete = true;
    bool changed = false;
    for (int position = 0; position < song->GetNumTracks(); ++position) {
        CTrack* track = song->GetUseTrack(position);
        if (track == nullptr || (scope == TrackScope::SELECTED && !track->IsSelected()))
            continue;
        CMusicBackupData* record = edit.NewRecord(code);
        if (record == nullptr || !record->PackChangeTrack(track)) {
            SongEditScope::Drop(record);
            if (complete)
                *complete = false;
            // Tracks changed before this one keep their changes and their records, so the
            // shortened edit can still be undone.
            break;
        }
        if (change(track)) {
            edit.Keep(record);
            changed = true;
        } else {
            SongEditScope::Drop(record);
        }
    }
    if (changed)
        song->UpdateMaxLength(0, 0);
}

bool PushUndoStep(CMusic* song, CMusicBackupData* chain) {
    return chain == nullptr || song->Backup(chain) != 0;
}

void ResortTrack(CTrack* track) {
    track->SortEvents();
    track->ComputeMSec();
    // Change lines are added only when the track has none yet; if that fails, the lyric is left as
    // it is.
    if (track->HasLyric() && (track->GetChangeLines() != nullptr || track->AddNumChangeLines(1)))
        track->ReconstructLyric(1);
    RemeasureTrack(track);
}

void RemeasureTrack(CTrack* track) {
    track->UpdateMaxLength();
    track->UpdateMaxDuration();
}
