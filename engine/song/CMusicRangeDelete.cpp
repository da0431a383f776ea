// Deleting the selected events and the map entries of the range From..Thru, optionally
// rounded to whole measures and closing the gap it leaves.

#include "seqcore/CMusic.h"

#include "seqcore/CTrack.h"

#include "song/EditChain.h"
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

// The index of the first event of the track after `last` (the count when none is).
DWORD FirstAfter(CTrack& track, long last) {
    const tagEVENT* events = track.GetEvents(1);
    const long count = track.GetNumEvents();
    if (count == 0 || events == nullptr) {
        return 0;
    }
    return DWORD(std::upper_bound(events, events + count, last,
                                  [](long t, const tagEVENT& e) { return t < e.tick; }) -
                 events);
}

bool HasEventsAfter(CTrack& track, long last) {
    return FirstAfter(track, last) < DWORD(track.GetNumEvents());
}

// The events of the track after `last` move `length` ticks earlier (not below 0).
int CloseGap(CTrack& track, long last, long length) {
    const DWORD first = FirstAfter(track, last);
    const DWORD count = DWORD(track.GetNumEvents());
    return first >= count || track.SlideEvents(first, count - 1, -length);
}

} // namespace

int CMusic::DeleteSelectEvents(DWORD flags, int backup, DWORD undoCode) {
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
    EditChain chain(*this, undoCode);
    bool timing = false;
    for (const SongMapKind* map : SONG_MAPS) {
        if (!(flags & map->contentFlag) && !closeGap) {
            continue;
        }
        timing |= map != &KEY_MAP;
        if (!chain.Pack([map](CMusicBackupData& r) { return (r.*map->packWhole)(); })) {
            return chain.Rollback();
        }
        DWORD first = (this->*map->indexAt)(start);
        if (first == 0 || map->tickOf(*this, first) < start) {
            ++first; // the first entry of a map is never deleted
        }
        const DWORD through = (this->*map->indexAt)(last);
        if (first <= through && !(this->*map->deleteMulti)(first, through, 1)) {
            return chain.Rollback();
        }
        const DWORD count = (this->*map->count)();
        if (closeGap && length != 0 && first < count &&
            !(this->*map->slide)(first, count - 1, -length)) {
            return chain.Rollback();
        }
        if (map == &METER_MAP && !UpdateMeasure()) {
            return chain.Rollback();
        }
    }
    if (timing && !GenerateMetaTrack()) {
        return chain.Rollback();
    }
    if ((flags & CLIP_EVENTS) || closeGap) {
        // The gap closes in every track, so that all of them stay in step with the maps.
        for (int pos = 0; pos < GetNumTracks(); ++pos) {
            CTrack* track = GetUseTrack(pos);
            if (track == nullptr || !(track->IsSelected() ||
                                      (closeGap && length != 0 && HasEventsAfter(*track, last)))) {
                continue;
            }
            if (!chain.Pack([track](CMusicBackupData& r) { return r.PackChangeTrack(track); })) {
                return chain.Rollback();
            }
            if (closeGap && length != 0 && !CloseGap(*track, last, length)) {
                return chain.Rollback();
            }
            if (track->IsSelected() && !track->DeleteSelectEvents(0, 1)) {
                return chain.Rollback();
            }
        }
    }
    // Deleted and moved tempos change the time of every event after the range start.
    if (timing && !UpdateTempoMSec(0)) {
        return chain.Rollback();
    }
    chain.Commit(backup);
    return 1;
}
