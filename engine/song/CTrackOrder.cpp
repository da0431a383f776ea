// Moving events in time and keeping their order: shifts, slides, sorts and ordered merges.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include "platform/LargeBlock.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::int32_t MovedTick(long tick, long delta) {
    const long long moved = static_cast<long long>(tick) + delta;
    return std::int32_t(std::clamp<long long>(moved, 0, std::numeric_limits<std::int32_t>::max()));
}

// Whether a copy of an event of that type needs its own payload: a text slot, unknown data, a
// syllable's text.
bool CarriesPayload(BYTE type) {
    return CTrack::OwnsTextSlot(type) || type == EVT_UNKNOWN_DATA || type == EVT_LYRIC;
}

// True when the events are in track order: ascending ticks, and at one tick the lyric family
// in the order line break, prepare line, syllable (other events may stand between them).
bool InTrackOrder(const tagEVENT* events, long count) {
    int lastRank = CTrack::LyricRank(events[0].type);
    for (long i = 1; i < count; ++i) {
        if (events[i].tick < events[i - 1].tick)
            return false;
        if (events[i].tick != events[i - 1].tick)
            lastRank = -1;
        const int rank = CTrack::LyricRank(events[i].type);
        if (rank < 0)
            continue;
        if (rank < lastRank)
            return false;
        lastRank = rank;
    }
    return true;
}

} // namespace

// Puts the events into track order with a stable sort: events that the order does not
// rank against each other keep their relative order, and non-lyric events keep their places
// among the lyric family of their tick.
int CTrack::SortByOrder() {
    BusyHold hold; // the play tick reads the events
    const long count = GetNumEvents();
    if (count < 2 || InTrackOrder(m_events, count))
        return 1;
    std::stable_sort(m_events, m_events + count,
                     [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
    std::vector<long> places;
    std::vector<tagEVENT> family;
    for (long runStart = 0; runStart < count;) {
        long runEnd = runStart;
        places.clear();
        family.clear();
        for (; runEnd < count && m_events[runEnd].tick == m_events[runStart].tick; ++runEnd) {
            if (LyricRank(m_events[runEnd].type) >= 0) {
                places.push_back(runEnd);
                family.push_back(m_events[runEnd]);
            }
        }
        if (family.size() > 1) {
            std::stable_sort(family.begin(), family.end(),
                             [](const tagEVENT& a, const tagEVENT& b) {
                                 return LyricRank(a.type) < LyricRank(b.type);
                             });
            for (std::size_t i = 0; i < places.size(); ++i)
                m_events[places[i]] = family[i];
        }
        runStart = runEnd;
    }
    return 1;
}

int CTrack::ShiftEvents(long delta) {
    BusyHold hold; // the play tick reads the events
    if (m_record == nullptr)
        return 0;
    const long count = GetNumEvents();
    for (long i = 0; i < count; ++i)
        m_events[i].tick = MovedTick(m_events[i].tick, delta);
    SortByOrder();
    MarkChanged();
    ComputeMSec();
    UpdateMaxLength();
    return SongUpdateMaxLength(1);
}

int CTrack::SlideEvents(DWORD first, DWORD last, long delta) {
    BusyHold hold; // the play tick reads the events
    if (first == last + 1)
        return 1;
    const DWORD count = DWORD(GetNumEvents());
    if (count == 0 || last >= count || first > last)
        return 0;
    if (first == 0 && last == count - 1)
        return ShiftEvents(delta);
    for (DWORD i = first; i <= last; ++i) {
        m_events[i].tick = MovedTick(m_events[i].tick, delta);
        ComputeMSec(i);
    }
    return SortEvents();
}

int CTrack::SortEvents() {
    BusyHold hold; // the play tick reads the events
    if (m_record == nullptr)
        return 0;
    SortByOrder();
    if (HasLyric())
        ReconstructLyric(1);
    MarkChanged();
    UpdateMaxLength();
    UpdateMaxDuration();
    return SongUpdateMaxLength(1);
}

int CTrack::ReconstructTrack() {
    BusyHold hold; // the play tick reads the events
    if (m_record == nullptr)
        return 0;
    SortByOrder();
    UpdateMaxLength();
    UpdateMaxDuration();
    MarkChanged();
    return SongUpdateMaxLength(1);
}

// Merges `count` events in tick order into the track; at equal ticks the incoming events go
// first. Each incoming tick is moved by `shift` (not below 0) and written back. With a source
// track each incoming event is written with CopyEvent, so that it gets its own payload; when
// that fails the merge stops there, keeping every existing event and what was merged so far.
int CTrack::MergeSorted(CTrack* src, DWORD count, tagEVENT* events, int shift) {
    BusyHold hold; // the play tick reads the events
    if (m_record == nullptr || (count != 0 && events == nullptr))
        return 0;
    const DWORD existing = DWORD(m_record->count);
    if (std::uint64_t(existing) + count >= std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return 0;
    if (shift != 0) {
        for (DWORD j = 0; j < count; ++j)
            events[j].tick = MovedTick(events[j].tick, shift);
    }
    if (count == 0)
        return 1;
    if (src == nullptr) {
        if (!ResizeEvents(long(existing + count)))
            return 0;
        // From the back, in place: the existing events lie at the front of the grown array.
        // At equal ticks the existing event is placed later, so incoming events come first.
        long i = long(existing) - 1;
        long j = long(count) - 1;
        for (long k = long(existing + count) - 1; j >= 0; --k) {
            if (i >= 0 && m_events[i].tick >= events[j].tick)
                m_events[k] = m_events[i--];
            else
                m_events[k] = events[j--];
        }
        return 1;
    }
    // Copying payloads can fail half way: merge forwards from a copy of the existing events,
    // so that what is merged so far and every existing event can be kept.
    std::vector<tagEVENT> old(m_events, m_events + existing);
    if (!ResizeEvents(long(existing + count)))
        return 0;
    DWORD i = 0;
    DWORD j = 0;
    DWORD k = 0;
    while (i < existing || j < count) {
        if (j == count || (i < existing && old[i].tick < events[j].tick)) {
            m_events[k++] = old[i++];
            continue;
        }
        m_events[k] = events[j];
        // Only events with a payload need CopyEvent, which gives the copy its own.
        if (CarriesPayload(events[j].type) && !CopyEvent(k, src, &events[j])) {
            std::copy(old.begin() + i, old.end(), m_events + k);
            m_record->count = std::int32_t(k + (existing - i));
            return 0;
        }
        ++k;
        ++j;
    }
    return 1;
}

int CTrack::FinishMerge(int merged, bool computeMSec) {
    // Ticks clamped at 0, and lyric events of one tick from both sides, can leave the lyric
    // family out of its order.
    SortByOrder();
    RecountSelection(true);
    if (HasLyric())
        ReconstructLyric(1);
    if (computeMSec)
        ComputeMSec();
    MarkChanged();
    UpdateMaxLength();
    UpdateMaxDuration();
    const int length = SongUpdateMaxLength(1);
    return merged && length;
}

int CTrack::MergeEvents(DWORD count, tagEVENT* events, int shift, int computeMSec) {
    const int merged = MergeSorted(nullptr, count, events, shift);
    if (m_record == nullptr)
        return 0;
    return FinishMerge(merged, computeMSec != 0);
}

int CTrack::MergeEvents(CTrack* src, DWORD count, tagEVENT* events, int shift) {
    if (src == nullptr || m_record == nullptr)
        return 0;
    return FinishMerge(MergeSorted(src, count, events, shift), true);
}

int CTrack::CopyEvents(CTrack* src, int shift, int selectedOnly, DWORD* start, DWORD* end) {
    if (src == nullptr || m_record == nullptr)
        return 0;
    const long count = src->GetNumEvents();
    const tagEVENT* events = src->GetEvents(1);
    // Large selections are copied again and again: the scratch takes memory that is kept when
    // freed, sized once, rather than fresh pages at every doubling.
    std::vector<tagEVENT, platform::BufferAllocator<tagEVENT>> scratch;
    int result;
    if (selectedOnly) {
        scratch.reserve(std::size_t(std::clamp(src->GetNumSelectEvents(), 0L, count)));
        DWORD first = start ? *start : 0;
        DWORD finish = end ? *end : 0;
        for (long i = 0; i < count; ++i) {
            const tagEVENT& e = events[i];
            if (!(e.flags & EVENT_SELECTED))
                continue;
            scratch.push_back(e);
            finish = std::max(finish, DWORD(e.tick + e.duration));
            first = std::min(first, DWORD(e.tick));
        }
        result = MergeEvents(src, DWORD(scratch.size()), scratch.data(), shift);
        if (start != nullptr)
            *start = first;
        if (end != nullptr)
            *end = finish;
    } else {
        // The merge moves the ticks of the array it is given: hand it a copy, so that the
        // source keeps its own.
        scratch.assign(events, events + count);
        result = MergeEvents(src, DWORD(count), scratch.data(), shift);
        if (end != nullptr)
            *end = DWORD(GetTotalTS());
        if (start != nullptr)
            *start = GetNumEvents() ? DWORD(m_events[0].tick) : 0;
    }
    MarkChanged();
    return result;
}
