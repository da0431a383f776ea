/*
 * Runs QuantizeEvent over the selected tracks and returns their undo records as a chain.
 */
#include "edits/QuantizeEdit.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

CMusicBackupData* QuantizeSelection(CMusic* song, const QuantizeRule& rule, DWORD code,
                                    bool preview) {
    SongEditScope edit(song);
    for (int position = 0; position < song->GetNumTracks(); ++position) {
        CTrack* track = song->GetUseTrack(position);
        if (track == nullptr || !track->IsSelected())
            continue;
        CMusicBackupData* record = preview ? edit.NewPreviewRecord() : edit.NewRecord(code);
        if (record == nullptr)
            break;
        // Packed before the events change; dropped below if none qualified.
        record->PackChangeTrack(track);
        const bool qualified =
            edit.EachEvent(track, [&](tagEVENT& e, long) { return QuantizeEvent(e, rule) != 0; });
        if (!qualified) {
            SongEditScope::Drop(record);
            continue;
        }
        // Moved starts can overtake other events, so the order is restored before the milliseconds
        // are recomputed.
        track->SortEvents();
        track->ComputeMSec();
        edit.Keep(record);
    }
    return edit.TakeChain();
}
