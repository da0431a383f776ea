#pragma once
// Edits of a track over a range of ticks that the song's recording and clipboard share.

#include "seqcore/CTrack.h"

#include <algorithm>

// Deletes the events from the first at or after `start` to the last at or before `end`;
// true when there were none.
inline int DeleteEventsInRange(CTrack& track, long start, long end) {
    const tagEVENT* events = track.GetEvents(1);
    const long count = track.GetNumEvents();
    if (count == 0 || events == nullptr || end < start) {
        return 1;
    }
    const tagEVENT* first = std::lower_bound(events, events + count, start,
                                             [](const tagEVENT& e, long t) { return e.tick < t; });
    const tagEVENT* after = std::upper_bound(first, events + count, end,
                                             [](long t, const tagEVENT& e) { return t < e.tick; });
    if (first == after) {
        return 1;
    }
    return track.DeleteMultiEvents(DWORD(first - events), DWORD(after - events) - 1);
}
