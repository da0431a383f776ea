// Changes of single event fields and moves of events in time.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include <algorithm>

int CTrack::ChangeEventPosition(DWORD index, long tick, DWORD* outIndex) {
    BusyHold hold; // the play tick reads the events
    if (GetEvent(index, 1) == nullptr)
        return 0;
    tagEVENT moved = m_events[index];
    const bool wasEnd = m_endEvent == index;
    const bool wasLongest = m_maxDurationEvent == index;
    // The event keeps its payload and its selection: it is taken out and put back.
    if (!DeleteEventMemory(index))
        return 0;
    if (m_endEvent > index)
        --m_endEvent;
    if (m_maxDurationEvent > index)
        --m_maxDurationEvent;
    const DWORD at = FindInsertionIndex(tick, moved.type);
    if (outIndex != nullptr)
        *outIndex = at;
    // The removal left at least one spare entry, so the gap needs no new memory.
    if (!InsertEventMemory(at))
        return 0;
    if (m_endEvent >= at)
        ++m_endEvent;
    if (m_maxDurationEvent >= at)
        ++m_maxDurationEvent;
    moved.tick = std::int32_t(tick);
    m_events[at] = moved;
    ComputeMSec(at);
    if (wasEnd)
        UpdateMaxLength();
    else
        SetMaxLength(long(at), 1);
    if (wasLongest)
        UpdateMaxDuration();
    else
        SetMaxDuration(long(at), 1);
    MarkChanged();
    return SongUpdateMaxLength(1);
}

int CTrack::ChangeEventDuration(DWORD index, long duration) {
    BusyHold hold; // the play tick reads the events
    tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr)
        return 0;
    e->duration = std::int32_t(duration);
    ComputeMSec(index);
    if (m_endEvent == index)
        UpdateMaxLength();
    if (m_maxDurationEvent == index)
        UpdateMaxDuration();
    else
        SetMaxDuration(long(index), 1);
    SetMaxLength(long(index), 1);
    MarkChanged();
    return SongUpdateMaxLength(1);
}

// Applies `change` to the event at index and marks the song modified; 0 when there is no such
// event or `change` refuses.
template <class Change>
int CTrack::EditEvent(DWORD index, Change change) {
    BusyHold hold; // the play tick reads the events
    tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr || !change(*e))
        return 0;
    MarkChanged();
    return 1;
}

int CTrack::ChangeEventChannel(DWORD index, BYTE channel) {
    return EditEvent(index, [channel](tagEVENT& e) {
        if (channel > 15)
            return false;
        e.msg = (e.msg & ~DWORD(0x0F)) | channel;
        return true;
    });
}

int CTrack::ChangeEventDataByte(DWORD index, int byte, BYTE value) {
    return EditEvent(index, [byte, value](tagEVENT& e) {
        if (value >= 128)
            return false;
        const int shift = 8 * byte;
        e.msg = (e.msg & ~(DWORD(0xFF) << shift)) | DWORD(value) << shift;
        return true;
    });
}

int CTrack::ChangeEventData1(DWORD index, BYTE value) {
    return ChangeEventDataByte(index, 1, value);
}

int CTrack::ChangeEventData2(DWORD index, BYTE value) {
    return ChangeEventDataByte(index, 2, value);
}

int CTrack::ChangeEventData(DWORD index, BYTE data1, BYTE data2) {
    const int first = ChangeEventData1(index, data1);
    const int second = ChangeEventData2(index, data2);
    return first && second;
}

int CTrack::ChangeEventMessage0(DWORD index, WORD value) {
    return EditEvent(index, [value](tagEVENT& e) {
        e.msg0 = value;
        return true;
    });
}

int CTrack::ChangeEventMessage1(DWORD index, DWORD value) {
    return EditEvent(index, [value](tagEVENT& e) {
        e.msg = value;
        return true;
    });
}

int CTrack::ChangeEventMessage(DWORD index, WORD msg0, DWORD msg) {
    return ChangeEventMessage0(index, msg0) && ChangeEventMessage1(index, msg);
}

int CTrack::DragEvent(long first, long last, long delta) {
    BusyHold hold; // the play tick reads the events
    const long count = GetNumEvents();
    if (last == -1)
        last = count - 1;
    if (first < 0 || first > last || last >= count)
        return 0;
    if (long(m_events[first].tick) + delta < 0)
        delta = -long(m_events[first].tick);
    for (long i = first; i <= last; ++i) {
        tagEVENT& e = m_events[i];
        e.tick = std::int32_t(std::max(0L, long(e.tick) + delta));
        e.msec = std::int32_t(SongTickToMSec(e.tick));
        e.durationMsec = std::int32_t(SongTickToMSec(long(e.tick) + e.duration) - e.msec);
    }
    MarkChanged();
    return ReconstructTrack();
}
