// The order of events in a track and the searches over it.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include <algorithm>

// Finds where a tick or an event belongs in the track with binary searches, which need the events
// in ascending tick order. ComparePriority defines the finer order: by tick, then by lyric rank if
// both types have one, otherwise a tie. FindInsertionIndex searches with it, and TickToIndex
// starts from that position to find an event and its neighbours. The time getters look up an event
// by index and hand its time to the music object.
int CTrack::ComparePriority(long tick1, BYTE type1, long tick2, BYTE type2) {
    if (tick1 < tick2)
        return -1;
    if (tick1 > tick2)
        return 1;
    const int p1 = LyricRank(type1);
    const int p2 = LyricRank(type2);
    if (p1 < 0 || p2 < 0)
        return 0;
    return p1 > p2 ? 1 : -1;
}

// For ticks 0, 10, 10, 20, tick 10 gives index 1, or 2 with `last`; tick 15 gives 2 either way. A
// tick ahead of the first event gives 0, as does an empty track, so the result alone does not
// prove a match.
long CTrack::TickToEventIndex(long tick, int last) {
    const long count = GetNumEvents();
    if (count == 0 || m_events == nullptr)
        return 0;
    const tagEVENT* begin = m_events;
    const tagEVENT* end = m_events + count;
    const tagEVENT* after =
        std::upper_bound(begin, end, tick, [](long t, const tagEVENT& e) { return t < e.tick; });
    if (after == begin)
        return 0;
    if (after[-1].tick != tick || last)
        return long(after - begin) - 1;
    const tagEVENT* first =
        std::lower_bound(begin, after, tick, [](const tagEVENT& e, long t) { return e.tick < t; });
    return long(first - begin);
}

DWORD CTrack::FindInsertionIndex(long tick, BYTE type) {
    const DWORD count = DWORD(GetNumEvents());
    if (count == 0 || m_events == nullptr)
        return 0;
    DWORD lo = 0;
    DWORD hi = count;
    // `hi` stays at count or at an event the new one does not follow. For ticks 0, 10, 10, 20 and
    // an unranked type at 10, hi goes 4, 2, 1 and the result is 1, ahead of its equals. Event 0 is
    // compared only after the loop, and a tie with it gives 1.
    while (hi - lo != 1) {
        const DWORD mid = (lo + hi) / 2;
        if (ComparePriority(tick, type, m_events[mid].tick, m_events[mid].type) == 1)
            lo = mid;
        else
            hi = mid;
    }
    return ComparePriority(tick, type, m_events[lo].tick, m_events[lo].type) == -1 ? lo : hi;
}

long CTrack::TickToIndex(long tick, BYTE flags, long* prevEnd, long* nextStart) {
    const long count = GetNumEvents();
    if (count == 0 || m_events == nullptr) {
        if (prevEnd != nullptr)
            *prevEnd = tick;
        if (nextStart != nullptr)
            *nextStart = 0x7FFFFFFF;
        return 0;
    }
    const long insertion = long(FindInsertionIndex(tick, EVT_LYRIC));
    auto stops = [flags, tick](const tagEVENT& e) {
        if (e.tick > tick)
            return false;
        switch (flags & 3) {
        case 0:
            return IsNote(e);
        case 1:
            return e.type == EVT_LYRIC;
        case 3:
            return true;
        default:
            return false;
        }
    };
    // The insertion index can be one past the end, or name an event later than the tick, which
    // `stops` turns down. The result is -1 when nothing matches; flags & 3 equal to 2 matches
    // nothing.
    long result = insertion == count ? count - 1 : insertion;
    while (result >= 0 && !stops(m_events[result]))
        --result;
    if (prevEnd == nullptr && nextStart == nullptr)
        return result;

    // Flag 4 chooses syllables or notes for the neighbours, independently of the kind the result
    // was searched by.
    const bool syllables = (flags & 4) != 0;
    auto counts = [syllables](const tagEVENT& e) {
        return syllables ? e.type == EVT_LYRIC : IsNote(e);
    };
    if (nextStart != nullptr) {
        *nextStart = 0x7FFFFFFF;
        for (long i = insertion; i < count; ++i) {
            if (counts(m_events[i])) {
                *nextStart = m_events[i].tick;
                break;
            }
        }
    }
    if (prevEnd != nullptr) {
        *prevEnd = 0;
        const bool fromResult = (flags & 8) != 0;
        if (fromResult || result != 0) {
            for (long i = fromResult ? result : result - 1; i >= 0; --i) {
                if (counts(m_events[i])) {
                    *prevEnd = long(m_events[i].tick) + m_events[i].duration;
                    break;
                }
            }
        }
    }
    return result;
}

long CTrack::FindNextEvent(long index, BYTE type) {
    const long count = GetNumEvents();
    for (long i = std::max(index + 1, 0L); i < count; ++i) {
        if (m_events[i].type == type)
            return i;
    }
    return 0;
}

// Event 0 is not tested, so 0 stands both for it and for no match.
long CTrack::FindPrevEvent(long index, BYTE type) {
    for (long i = std::min(index, GetNumEvents()) - 1; i >= 1; --i) {
        if (m_events[i].type == type)
            return i;
    }
    return 0;
}

tagEVENT* CTrack::TickToEvent(long tick) {
    return GetEvent(DWORD(TickToEventIndex(tick, 1)), 1);
}

int CTrack::GetMeasBeatTick(DWORD index, short* measure, short* beat, short* tick) {
    const tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr || m_music == nullptr)
        return 0;
    return m_music->TickToMeasBeatTick(e->tick, measure, beat, tick);
}

int CTrack::GetHrMmScMs(DWORD index, short* hours, short* minutes, short* seconds,
                        short* milliseconds) {
    const tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr || m_music == nullptr)
        return 0;
    // Converts the time stored in the event, not its tick, so msec must be up to date after a tick
    // has moved.
    m_music->GetHrMmScMs(e->msec, hours, minutes, seconds, milliseconds);
    return 1;
}

int CTrack::GetHrMmScFm(DWORD index, short* hours, short* minutes, short* seconds, short* frames) {
    const tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr || m_music == nullptr)
        return 0;
    m_music->GetHrMmScFm(e->msec, hours, minutes, seconds, frames);
    return 1;
}
