/*
 * These edits build on one another: RemoveMapRangeWithTwins ends in RemoveMapRange, which hands a
 * range as long as the map to ClearMap, and SlideMap leaves a whole-map shift to the caller's
 * shiftAll. An outside range first..last is inclusive and becomes [first, end) here. They return 1
 * on success, also for an empty range, and 0 when refused.
 */
#pragma once
// The edits that the song's tempo, meter, key and marker maps share. Each marks the song
// modified when it changes a map.

#include "seqcore/CMusic.h"

#include <vector>

template <class T>
int CMusic::ResizeMap(MapArray<T>& map, DWORD count) {
    if (!map.SetCount(count))
        return 0;
    SetDataChange(1);
    return 1;
}

template <class T>
int CMusic::ClearMap(MapArray<T>& map) {
    map.Free();
    SetDataChange(1);
    return 1;
}

template <class T>
int CMusic::RemoveMapEntry(MapArray<T>& map, DWORD index, bool shrink, bool freeWhenEmpty) {
    if (index >= map.count)
        return 0;
    map.RemoveOne(index, shrink);
    if (freeWhenEmpty && map.count == 0)
        map.Free();
    SetDataChange(1);
    return 1;
}

template <class T>
int CMusic::RemoveMapRange(MapArray<T>& map, DWORD first, DWORD end) {
    // The range is not checked here, so callers must have passed it through RangeOk.
    if (end - first == map.count)
        return ClearMap(map);
    map.RemoveRange(first, end);
    SetDataChange(1);
    return 1;
}

template <class T>
int CMusic::SlideMap(MapArray<T>& map, DWORD first, DWORD last, long shift,
                     int (CMusic::*shiftAll)(long), int (CMusic::*sort)()) {
    const DWORD end = last + 1;
    // An empty range has last one below first: with first 0 and last 0xFFFFFFFF, end wraps to 0
    // and nothing is done.
    if (first == end)
        return 1;
    if (!map.RangeOk(first, end))
        return 0;
    if (end - first == map.count)
        return (this->*shiftAll)(shift);
    map.Shift(first, end, shift);
    // Shifted entries can pass neighbours outside the range, so the order by tick must be
    // restored.
    return (this->*sort)();
}

template <class T>
int CMusic::RemoveMapRangeWithTwins(MapArray<T>& map, DWORD first, DWORD last, BYTE type,
                                    int notify) {
    const DWORD end = last + 1;
    if (first == end)
        return 1;
    if (!map.RangeOk(first, end))
        return 0;
    std::vector<long> ticks;
    for (DWORD i = first; i < end; ++i)
        ticks.push_back(map.data[i].tick);
    // The ticks are gathered first because the entries holding them go last, once the twins are
    // deleted.
    if (!DeleteTwins(ticks, type, notify))
        return 0;
    return RemoveMapRange(map, first, end);
}
