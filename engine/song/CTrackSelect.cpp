// Selection of events and of the track. The selected count in the record always equals the
// number of events whose flags carry bit 0.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

namespace {

// Keeps three records of the selection in step: a flag in each event, the selected count, and
// summary bits in the track record. Selecting or deselecting one event adjusts the count by one,
// while the whole-track calls set it outright or recount. Selecting an event also marks the track
// itself selected, and deselecting the last one clears that mark. The overloads without an index
// change just the track's mark and leave the events alone.
constexpr std::int32_t EVENT_BITS = TRACK_SOME_SELECTED | TRACK_SELECTED;

} // namespace

int CTrack::IsSelected(long index) {
    if (index < 0 || index >= GetNumEvents())
        return 0;
    return m_events[index].flags & EVENT_SELECTED;
}

int CTrack::Select(long index) {
    if (index < 0 || index >= GetNumEvents())
        return 0;
    tagEVENT& e = m_events[index];
    // An event already selected must not be counted again, or the count would run ahead of the
    // flags.
    if (e.flags & EVENT_SELECTED)
        return 1;
    e.flags |= EVENT_SELECTED;
    ++m_record->selected;
    m_record->selection |= EVENT_BITS;
    if (m_record->selected == m_record->count)
        m_record->selection |= TRACK_ALL_SELECTED;
    return 1;
}

int CTrack::Deselect(long index) {
    if (index < 0 || index >= GetNumEvents())
        return 0;
    tagEVENT& e = m_events[index];
    if (!(e.flags & EVENT_SELECTED))
        return 1;
    e.flags &= BYTE(~EVENT_SELECTED);
    if (--m_record->selected <= 0) {
        m_record->selected = 0;
        m_record->selection &= ~EVENT_BITS;
    }
    // One unselected event is enough to end the all-selected state, even while others stay
    // selected.
    m_record->selection &= ~TRACK_ALL_SELECTED;
    return 1;
}

int CTrack::Reverse(long index) {
    // An index out of range reads as not selected and so goes to Select, which returns 0 for it.
    return IsSelected(index) ? Deselect(index) : Select(index);
}

int CTrack::SelectAll() {
    if (m_record == nullptr)
        return 0;
    const long count = GetNumEvents();
    for (long i = 0; i < count; ++i)
        m_events[i].flags |= EVENT_SELECTED;
    m_record->selected = std::int32_t(count);
    m_record->selection |= EVENT_BITS | TRACK_ALL_SELECTED;
    return 1;
}

int CTrack::DeselectAll() {
    if (m_record == nullptr)
        return 0;
    const long count = GetNumEvents();
    for (long i = 0; i < count; ++i)
        m_events[i].flags &= BYTE(~EVENT_SELECTED);
    m_record->selected = 0;
    m_record->selection &= ~(EVENT_BITS | TRACK_ALL_SELECTED);
    return 1;
}

int CTrack::ReverseAll() {
    if (m_record == nullptr)
        return 0;
    const long count = GetNumEvents();
    for (long i = 0; i < count; ++i)
        m_events[i].flags ^= EVENT_SELECTED;
    // The loop flips flags without touching the count or the summary bits, hence the recount.
    RecountSelection(true);
    return 1;
}

// Finds the events from the measure's first tick up to the tick before the next measure. With a
// measure at 480 to 959 and events at 0, 470, 1000, `first` lands on 470 and steps on to index 2,
// while `last` is 1; first > last then reports an empty measure.
bool CTrack::MeasureRange(DWORD measure, long& first, long& last) {
    const long count = GetNumEvents();
    if (m_music == nullptr || count == 0 || m_events == nullptr)
        return false;
    const long start = m_music->MeasureToTick(measure);
    const long stop = m_music->MeasureToTick(measure + 1) - 1;
    first = TickToEventIndex(start, 0);
    if (m_events[first].tick < start)
        ++first;
    last = TickToEventIndex(stop, 1);
    return first <= last && first < count && m_events[first].tick >= start &&
           m_events[last].tick <= stop;
}

int CTrack::IsMeasureSelected(DWORD measure) {
    long first = 0;
    long last = 0;
    return MeasureRange(measure, first, last) ? 1 : 0;
}

int CTrack::SelectMeasure(DWORD measure) {
    long first = 0;
    long last = 0;
    // A measure without events leaves nothing to select and counts as success.
    if (!MeasureRange(measure, first, last))
        return 1;
    for (long i = first; i <= last; ++i) {
        if (!Select(i))
            return 0;
    }
    return 1;
}

int CTrack::DeselectMeasure(DWORD measure) {
    long first = 0;
    long last = 0;
    if (!MeasureRange(measure, first, last))
        return 1;
    for (long i = first; i <= last; ++i) {
        if (!Deselect(i))
            return 0;
    }
    return 1;
}

int CTrack::IsSelected() {
    // Also true after a single event was selected, since that sets this bit too.
    return m_record && (m_record->selection & TRACK_SELECTED) ? 1 : 0;
}

int CTrack::IsEventSelected() {
    return m_record && (m_record->selection & TRACK_SOME_SELECTED) ? 1 : 0;
}

int CTrack::IsAllSelected() {
    return m_record && (m_record->selection & TRACK_ALL_SELECTED) ? 1 : 0;
}

int CTrack::Select() {
    if (m_record == nullptr)
        return 0;
    m_record->selection |= TRACK_SELECTED;
    return 1;
}

int CTrack::Deselect() {
    if (m_record == nullptr)
        return 0;
    m_record->selection &= ~TRACK_SELECTED;
    return 1;
}

int CTrack::Reverse() {
    return IsSelected() ? Deselect() : Select();
}
