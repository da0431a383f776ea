// Timing of lyric events: syllables placed on the notes of another track, and line breaks and
// prepare lines moved into the pauses between syllables.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr long NO_NEXT_SYLLABLE = 0x7FFFFFFF;

} // namespace

int CTrack::AutoSyncLyric(BYTE srcTrack, long first, long srcIndex, long count) {
    BusyHold hold; // the play tick reads the events
    CTrack* src = m_music ? m_music->GetTrack(short(srcTrack)) : nullptr;
    const long numEvents = GetNumEvents();
    if (src == nullptr || first < 0 || first >= numEvents)
        return 0;
    const long last = count < 0 || first + count >= numEvents ? numEvents - 1 : first + count;
    const long timebase = m_music->GetTimebase();

    long previous = first;
    while (previous >= 0 && m_events[previous].type != EVT_LYRIC)
        --previous;

    // The syllables take the notes of the source, one note each, from srcIndex on; once the
    // notes run out they follow each other at half a quarter note.
    std::vector<long> syllables;
    long note = std::max(srcIndex, 0L);
    const long srcCount = src->GetNumEvents();
    long valueTick = previous >= 0 ? long(m_events[previous].tick) : 0;
    for (long i = first; i <= last; ++i) {
        tagEVENT& e = m_events[i];
        if (e.type != EVT_LYRIC)
            continue;
        while (note < srcCount && !IsNote(*src->GetEvent(DWORD(note), 1)))
            ++note;
        if (note < srcCount) {
            const tagEVENT& n = *src->GetEvent(DWORD(note++), 1);
            e.tick = n.tick;
            e.duration = n.duration;
            e.msec = n.msec;
            e.durationMsec = n.durationMsec;
        } else {
            e.tick = std::int32_t(valueTick + timebase / 2);
            e.duration = std::int32_t(timebase / 2);
            e.msec = std::int32_t(SongTickToMSec(e.tick));
            e.durationMsec = std::int32_t(SongTickToMSec(long(e.tick) + e.duration) - e.msec);
        }
        valueTick = e.tick;
        syllables.push_back(i);
    }

    // Every other event of the range goes to the end of the syllable before it, but never past
    // the syllable after it, so that the lines keep their syllables and the ticks their order.
    auto next = syllables.begin();
    for (long i = first; i <= last; ++i) {
        tagEVENT& e = m_events[i];
        if (e.type == EVT_LYRIC) {
            previous = i;
            ++next;
            continue;
        }
        if (previous >= 0) {
            const tagEVENT& p = m_events[previous];
            e.tick = p.tick + p.duration;
            e.msec = p.msec + p.durationMsec;
        } else {
            e.tick = e.msec = 0;
        }
        if (next != syllables.end() && m_events[*next].tick < e.tick) {
            e.tick = m_events[*next].tick;
            e.msec = m_events[*next].msec;
        }
    }
    // Events outside the range may now stand out of order with it, and a line mark between two
    // syllables of one tick cannot keep its place; the sort changes nothing in a track in order.
    if (!ReconstructTrack())
        return 0;
    if (!ReconstructLyric(1))
        return 0;
    UpdateMaxLength();
    MarkChanged();
    return SongUpdateMaxLength(1);
}

int CTrack::AutoSyncLyric(BYTE srcTrack, long tick, long count) {
    const long numEvents = GetNumEvents();
    if (numEvents == 0)
        return 1;
    CTrack* src = m_music ? m_music->GetTrack(short(srcTrack)) : nullptr;
    if (src == nullptr)
        return 0;
    // The event at or before the tick of `kind`, moved one on when it starts before the tick.
    auto startAt = [tick](CTrack& track, BYTE kind) {
        long index = std::max(track.TickToIndex(tick, kind, nullptr, nullptr), 0L);
        const tagEVENT* e = track.GetEvent(DWORD(index), 1);
        if (e != nullptr && e->tick < tick && index < track.GetNumEvents() - 1)
            ++index;
        return index;
    };
    const long first = startAt(*this, 5);
    const long srcIndex = startAt(*src, 0);
    if (count == -1)
        count = numEvents;
    if (first + count >= numEvents)
        count = numEvents - first - 1;
    return AutoSyncLyric(srcTrack, first, srcIndex, count);
}

int CTrack::AutoArrangeCLPL() {
    BusyHold hold; // the play tick reads the events
    const long count = GetNumEvents();
    if (!HasLyric() || count < 2 || m_music == nullptr)
        return 0;
    // Every new place is found in the track as it stands, then all are applied.
    std::vector<std::pair<long, long>> moves;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = m_events[i];
        if (e.type != EVT_LINE_BREAK && e.type != EVT_PREPARE_LINE)
            continue;
        const long measure = m_music->TickPerMeasure(e.tick);
        long prevEnd = 0;
        long nextStart = 0;
        TickToIndex(e.tick, 13, &prevEnd, &nextStart);
        long target = nextStart - measure;
        if (nextStart == NO_NEXT_SYLLABLE)
            target = prevEnd;
        else if (nextStart - prevEnd < measure)
            target = std::min(prevEnd, nextStart);
        if (target != e.tick)
            moves.emplace_back(i, target);
    }
    for (auto [index, tick] : moves) {
        m_events[index].tick = std::int32_t(tick);
        ComputeMSec(DWORD(index));
    }
    if (!ReconstructTrack() || !ReconstructLyric(1))
        return 0;
    return int(moves.size());
}
