#pragma once
// The storage of one song map: count, capacity and array of plain records, grown to the needed
// count plus 128 entries when full. Removing a range reallocates to the remaining count plus 128
// when more than 256 entries would be spare. A reader that knows how many entries come reserves
// the room for them at once.

#include "records/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

inline constexpr DWORD MAP_BLOCK = 128;

template <class T>
struct MapArray {
    static_assert(std::is_trivially_copyable_v<T>);

    DWORD count = 0;
    DWORD capacity = 0;
    T* data = nullptr;

    MapArray() = default;
    MapArray(const MapArray&) = delete;
    MapArray& operator=(const MapArray&) = delete;
    ~MapArray() { Free(); }

    void Free() {
        std::free(data);
        data = nullptr;
        count = capacity = 0;
    }

    T* At(DWORD index) const { return index < count ? data + index : nullptr; }

    // Moves the first `keep` entries into a new zeroed array of `size` entries.
    bool Reallocate(DWORD size, DWORD keep) {
        auto* grown = static_cast<T*>(std::calloc(size, sizeof(T)));
        if (grown == nullptr)
            return false;
        if (keep != 0)
            std::memcpy(grown, data, keep * sizeof(T));
        std::free(data);
        data = grown;
        capacity = size;
        return true;
    }

    // 0 frees the map; below the capacity only the count changes; else the array grows.
    bool SetCount(DWORD n) {
        if (n == 0) {
            Free();
            return true;
        }
        if (n >= capacity && !Reallocate(n + MAP_BLOCK, count))
            return false;
        count = n;
        return true;
    }

    // Room for `n` entries in all, so that inserting up to them never grows the array again.
    bool Reserve(DWORD n) { return n <= capacity || Reallocate(n, count); }

    // Opens a zeroed entry at index (not above the count).
    T* Insert(DWORD index) {
        if (index > count)
            return nullptr;
        if (count >= capacity && !Reallocate(capacity + MAP_BLOCK, count))
            return nullptr;
        std::memmove(data + index + 1, data + index, (count - index) * sizeof(T));
        std::memset(static_cast<void*>(data + index), 0, sizeof(T));
        ++count;
        return data + index;
    }

    // Removes entries first..end-1. The array shrinks when more than 256 would be spare.
    void RemoveRange(DWORD first, DWORD end) {
        std::memmove(data + first, data + end, (count - end) * sizeof(T));
        count -= end - first;
        if (count + 2 * MAP_BLOCK < capacity)
            Reallocate(count + MAP_BLOCK, count);
    }

    // Removes one entry, moving the later ones down; with `shrink` the array gives back 128
    // entries when it held more than 256 spare before the removal.
    void RemoveOne(DWORD index, bool shrink) {
        const bool spare = capacity > count + 2 * MAP_BLOCK;
        std::memmove(data + index, data + index + 1, (count - index - 1) * sizeof(T));
        --count;
        if (shrink && spare)
            Reallocate(capacity - MAP_BLOCK, count);
    }

    // True for a range first..end-1 that lies inside a non-empty map.
    bool RangeOk(DWORD first, DWORD end) const { return count != 0 && first < end && end <= count; }

    // Moves the ticks of entries first..end-1 by `shift`, not below 0.
    void Shift(DWORD first, DWORD end, long shift) {
        for (DWORD i = first; i < end; ++i) {
            const long long moved = static_cast<long long>(data[i].tick) + shift;
            data[i].tick = std::int32_t(std::clamp<long long>(moved, 0, INT32_MAX));
        }
    }

    // Sorts by tick; entries of one tick keep their order.
    void SortByTick() {
        std::stable_sort(data, data + count,
                         [](const T& a, const T& b) { return a.tick < b.tick; });
    }

    // Merges `n` entries sorted by tick, each moved by `shift` (not below 0), into the map; at
    // equal ticks a given entry goes first. The caller's entries are not changed.
    bool Merge(DWORD n, const T* entries, long shift) {
        if (n == 0)
            return true;
        if (entries == nullptr)
            return false;
        MapArray<T> given;
        if (!given.SetCount(n))
            return false;
        std::memcpy(given.data, entries, n * sizeof(T));
        given.Shift(0, n, shift);
        MapArray<T> old;
        if (!old.SetCount(count))
            return false;
        if (count != 0)
            std::memcpy(old.data, data, count * sizeof(T));
        if (!SetCount(old.count + n))
            return false;
        std::merge(given.data, given.data + n, old.data, old.data + old.count, data,
                   [](const T& a, const T& b) { return a.tick < b.tick; });
        return true;
    }

    // Index of the first entry whose tick is at or after `tick` (the count when none is).
    DWORD FirstAtOrAfter(long tick) const {
        const T* begin = data;
        const T* at = std::lower_bound(begin, begin + count, tick,
                                       [](const T& entry, long t) { return entry.tick < t; });
        return DWORD(at - begin);
    }

    // Index of the last entry whose key is at or before `value`; 0 before the first entry.
    template <class Key>
    DWORD IndexAtOrBefore(long value, Key key) const {
        const T* begin = data;
        const T* after =
            std::upper_bound(begin, begin + count, value,
                             [&key](long v, const T& entry) { return v < long(key(entry)); });
        return after == begin ? 0 : DWORD(after - begin - 1);
    }
};
