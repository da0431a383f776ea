/*
 * Runs an edit over the tracks of a song and collects their old states in one chain of records,
 * which PushUndoStep then hands to the song; the last two functions refresh what a track derives
 * from its events.
 */
#include "TrackChanges.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <memory>

CMusicBackupData* ChangeTracks(CMusic* song, DWORD code, TrackScope scope,
                               const std::function<bool(CTrack*)>& change, bool* complete) {
    CMusicBackupData* chain = nullptr;
    if (complete)
        *complete = true;
    for (int position = 0; position < song->GetNumTracks(); ++position) {
        CTrack* track = song->GetUseTrack(position);
        if (track == nullptr || (scope == TrackScope::SELECTED && !track->IsSelected()))
            continue;
        auto record = std::make_unique<CMusicBackupData>(song, code);
        if (!record->PackChangeTrack(track)) {
            // The records made so far are still returned, as their tracks have already changed.
            if (complete)
                *complete = false;
            break;
        }
        // A record that is not kept is freed by its unique_ptr at the end of the pass.
        if (change(track)) {
            record->Link(chain, 0);
            chain = record.release();
        }
    }
    if (chain)
        song->UpdateMaxLength(0, 0);
    return chain;
}

bool PushUndoStep(CMusic* song, CMusicBackupData* chain) {
    // A null chain counts as success.
    return chain == nullptr || song->Backup(chain) != 0;
}

void ResortTrack(CTrack* track) {
    track->SortEvents();
    track->ComputeMSec();
    // The lyric is rebuilt only if change lines exist or can be added now.
    if (track->HasLyric() && (track->GetChangeLines() != nullptr || track->AddNumChangeLines(1)))
        track->ReconstructLyric(1);
    RemeasureTrack(track);
}

void RemeasureTrack(CTrack* track) {
    track->UpdateMaxLength();
    track->UpdateMaxDuration();
}
