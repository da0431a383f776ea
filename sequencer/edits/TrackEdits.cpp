/*
 * Whole-track edits follow one pattern: open a scope, pack a record, make the change, then keep
 * the record or drop it. The scope's destructor pushes the step when the function returns. Packing
 * comes before the change, since the record has to capture what the change replaces.
 */
#include "edits/TrackEdits.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

namespace {

// Undo labels of the track edits.
constexpr DWORD UNDO_ADD_TRACK = 1;
constexpr DWORD UNDO_DELETE_TRACK = 2;
constexpr DWORD UNDO_TRACK_SET = 27;

} // namespace

bool InsertTrackEdit(CMusic* song, int number) {
    SongEditScope edit(song);
    CMusicBackupData* record = edit.NewRecord(UNDO_ADD_TRACK);
    // The tests run left to right, so no track is inserted unless its record was packed first.
    if (record == nullptr || !record->PackAddTrack(BYTE(number)) ||
        !song->InsertTrack(number, 0, 1)) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

bool DeleteTrackEdit(CMusic* song, int number) {
    CTrack* track = song->GetTrack(number);
    if (track == nullptr)
        return false;
    SongEditScope edit(song);
    CMusicBackupData* record = edit.NewRecord(UNDO_DELETE_TRACK);
    // The record is packed while the track still exists; after DeleteTrack the pointer must not be
    // used again.
    if (record == nullptr || !record->PackDeleteTrack(track) || !song->DeleteTrack(number, 1)) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

bool ChangeTrackSetEdit(CMusic* song, int number, const std::function<void(CTrack*)>& change) {
    CTrack* track = song->GetTrack(number);
    if (track == nullptr)
        return false;
    SongEditScope edit(song);
    CMusicBackupData* record = edit.NewRecord(UNDO_TRACK_SET);
    const bool recorded = record != nullptr && record->PackChangeTrackSet(track) != 0;
    // The callback runs with the busy byte held, so it should be short.
    change(track);
    if (recorded)
        edit.Keep(record);
    else
        SongEditScope::Drop(record);
    return true;
}
