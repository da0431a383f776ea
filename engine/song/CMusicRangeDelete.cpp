// Deleting the selected events and the map entries of the range From..Thru, optionally
// rounded to whole measures and closing the gap it leaves.

#include "seqcore/CMusic.h"

#include "seqcore/CTrack.h"

#include "song/SongMapKinds.h"

#include <algorithm>

namespace {

// The measure boundary nearest to tick (the later one at the midpoint).
long NearestMeasureStart(const CMusic& song, long tick) {
    const DWORD measure = song.TickToMeasure(tick);
    const long start = song.MeasureToTick(measure);
    const long next = song.MeasureToTick(measure + 1);
    return tick < start + (next - start) / 2 ? start : next;
}

// The events of the track after `last` move `length` ticks earlier (not below 0).
int CloseGap(CTrack& track, long last, long length) {
    const tagEVENT* events = track.GetEvents(1);
    const long count = track.GetNumEvents();
    if (count == 0 || events == nullptr) {
        return 1;
    }
    const tagEVENT* after = std::upper_bound(events, events + count, last,
                                             [](long t, const tagEVENT& e) { return t < e.tick; });
    if (after == events + count) {
        return 1;
    }
    return track.SlideEvents(DWORD(after - events), DWORD(count - 1), -length);
}

} // namespace

int CMusic::DeleteSelectEvents(DWORD flags, int backup, DWORD) {
    if (GetThru() < GetFrom()) {
        return 0;
    }
    // The range is start..last, both included; what follows it moves `length` earlier.
    long start = GetFrom();
    long last = GetThru();
    long length = last - start;
    if (flags & DELETE_WHOLE_MEASURES) {
        start = NearestMeasureStart(*this, GetFrom());
        long end = NearestMeasureStart(*this, GetThru());
        if (end == start) {
            end = MeasureToTick(TickToMeasure(GetThru()) + 1);
        }
        // The rounded end is where the next measure begins: deleting and moving both stop
        // short of it.
        length = end - start;
        last = end - 1;
    }
    const bool closeGap = (flags & DELETE_CLOSE_GAP) != 0;
    bool timing = false;
    for (const SongMapKind* map : SONG_MAPS) {
        if (!(flags & map->contentFlag) && !closeGap) {
            continue;
        }
        timing |= map != &KEY_MAP;
        DWORD first = (this->*map->indexAt)(start);
        if (first == 0 || map->tickOf(*this, first) < start) {
            ++first; // the first entry of a map is never deleted
        }
        const DWORD through = (this->*map->indexAt)(last);
        if (first <= through && !(this->*map->deleteMulti)(first, through, 1)) {
            return 0;
        }
        const DWORD count = (this->*map->count)();
        if (closeGap && length != 0 && first < count &&
            !(this->*map->slide)(first, count - 1, -length)) {
            return 0;
        }
        if (map == &METER_MAP && !UpdateMeasure()) {
            return 0;
        }
    }
    if (timing && !GenerateMetaTrack()) {
        return 0;
    }
    if ((flags & CLIP_EVENTS) || closeGap) {
        // The gap closes in every track, so that all of them stay in step with the maps.
        for (int pos = 0; pos < GetNumTracks(); ++pos) {
            CTrack* track = GetUseTrack(pos);
            if (track == nullptr) {
                continue;
            }
            if (closeGap && length != 0 && !CloseGap(*track, last, length)) {
                return 0;
            }
            if (track->IsSelected() && !track->DeleteSelectEvents(0, 1)) {
                return 0;
            }
        }
    }
    (void)backup;
    // Deleted and moved tempos change the time of every event after the range start.
    return !timing || UpdateTempoMSec(0);
}
