/*
 * Matching controller or wheel events are walked track by track, marked for removal in place, and
 * deleted in one go after each walk. ChangeTracks supplies the selected tracks and packs each one
 * before it is marked. The countdown of count mode runs on through all tracks, while the reference
 * value of threshold mode starts anew in each.
 */
#include "edits/ThinOutEdit.h"

#include "dialogs/DialogConventions.h"
#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <cstdlib>

namespace {

constexpr BYTE DELETE_MARK = 4; // flag bit 2; replaces the selection bit

// The value of a matching event, or -1 for an event that does not match.
int MatchingValue(const tagEVENT& e, const ThinOutParams& params) {
    if (!(e.flags & EVENT_SELECTED) || e.type != EVT_CHANNEL)
        return -1;
    const int status = int(MsgKind(e.msg));
    const int data1 = MsgKey(e.msg);
    const int data2 = MsgVelocity(e.msg);
    // The wheel's two 7-bit halves join low byte first: bytes 0 and 64 give 8192. Real values are
    // never negative, which leaves -1 free for "no match".
    if (params.wheel)
        return status == 0xE0 ? data1 + 128 * data2 : -1;
    return status == 0xB0 && data1 == params.controller ? data2 : -1;
}

} // namespace

long ThinOut(CMusic* song, const ThinOutParams& params) {
    long removedInAll = 0;
    int countdown = params.count;
    SongEditScope edit(song);
    ChangeTracks(edit, dialogs::UNDO_THIN_OUT, TrackScope::SELECTED, [&](CTrack* track) {
        if (track->GetNumEvents() == 0)
            return false;
        bool matched = false;
        DWORD removed = 0;
        int reference = -1;
        edit.EachEvent(track, [&](tagEVENT& e, long) {
            const int value = MatchingValue(e, params);
            if (value < 0)
                return false;
            bool remove = false;
            if (params.byCount) {
                matched = true;
                // With a count of 3 the third, sixth and ninth matches go, wherever track borders
                // fall. A count of zero or less removes nothing.
                if (params.count > 0 && --countdown == 0) {
                    remove = true;
                    countdown = params.count;
                }
            } else if (reference < 0) {
                // A track's first match is never removed; it only sets the value that later ones
                // are compared with.
                reference = value;
            } else {
                matched = true;
                // With threshold 5 the values 10, 12, 14, 16 lose 12 and 14, as both lie within 4
                // of the kept 10; 16 differs by 6, stays and becomes the new reference.
                if (std::abs(value - reference) < params.threshold)
                    remove = true;
                else
                    reference = value;
            }
            if (remove) {
                e.flags = DELETE_MARK;
                ++removed;
            }
            return remove;
        });
        // Deletion waits for the walk to end, because EachEvent goes by an array and a count
        // fetched at its start.
        if (removed != 0) {
            // Deleting recounts the track's selection.
            track->SetNumSelectEvents(removed, 2);
            track->DeleteSelectEvents(2, 1);
            removedInAll += long(removed);
        }
        return matched;
    });
    edit.Notify(dialogs::HINT_EDIT);
    return removedInAll;
}
