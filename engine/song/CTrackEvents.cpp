// The track's event array: its memory in blocks of 128 events, single and bulk inserts and
// deletes, the events' millisecond fields and the track's end and longest note.

#include "seqcore/CTrack.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"
#include "song/TempoCursor.h"

#include <cstring>
#include <limits>
#include <vector>

// ---- Memory ----

tagEVENT* CTrack::AllocEventBlock(DWORD count) {
    CEngine* engine = GetEngine();
    // Refuses a count whose size in bytes would not fit in a DWORD; the product would wrap and
    // yield a block far too small.
    if (engine == nullptr || count > std::numeric_limits<DWORD>::max() / sizeof(tagEVENT))
        return nullptr;
    return static_cast<tagEVENT*>(engine->SubMemoryAlloc(DWORD(count * sizeof(tagEVENT))));
}

int CTrack::FreeEventBlock(tagEVENT* block) {
    CEngine* engine = GetEngine();
    return engine != nullptr && engine->SubMemoryFree(block) ? 1 : 0;
}

// A block has two addresses: the one SubMemoryAlloc returned, kept in the record and needed to
// free it, and the engine's, kept in m_events and used to read and write events. The two must be
// replaced together.
tagEVENT* CTrack::EngineAddress(tagEVENT* block) {
    CEngine* engine = GetEngine();
    return engine ? static_cast<tagEVENT*>(engine->SubGetAddress(block)) : nullptr;
}

// Builds the new block completely before switching to it, so a failure leaves the old array in
// use. The first `keep` events are carried over, and `keep` must not exceed the new capacity.
int CTrack::Reallocate(DWORD capacity, DWORD keep) {
    tagEVENT* block = AllocEventBlock(capacity);
    tagEVENT* engineSide = block ? EngineAddress(block) : nullptr;
    if (engineSide == nullptr) {
        if (block != nullptr)
            FreeEventBlock(block);
        return 0;
    }
    // Only this thread writes the events: the copy needs no busy byte, the switch does.
    if (keep != 0 && m_events != nullptr)
        std::memcpy(engineSide, m_events, keep * sizeof(tagEVENT));
    PublishEvents(block, engineSide, capacity);
    return 1;
}

// Swaps both addresses and the capacity under one hold, so the play tick cannot see a new pointer
// with an old size. The count is left to the caller.
void CTrack::PublishEvents(tagEVENT* block, tagEVENT* engineSide, DWORD capacity) {
    BusyHold hold;
    if (m_record->events != nullptr)
        RetireEventBlock(m_record->events);
    m_record->events = block;
    m_record->capacity = std::int32_t(capacity);
    m_events = engineSide;
}

// Both callers hold the busy byte here, so the free is handed to AfterRelease instead of being
// done on the spot.
void CTrack::RetireEventBlock(tagEVENT* block) {
    BusyHold::AfterRelease(nullptr, [block] { GetEngine()->SubMemoryFree(block); });
}

long CTrack::GetNumEvents() {
    return m_record ? m_record->count : 0;
}

tagEVENT* CTrack::GetEvents(int engineSide) {
    if (m_record == nullptr)
        return nullptr;
    return engineSide ? m_events : m_record->events;
}

// The index is compared unsigned, so a negative number cast to DWORD fails the range test and
// gives null, as any index past the end does.
tagEVENT* CTrack::GetEvent(DWORD index, int engineSide) {
    tagEVENT* events = GetEvents(engineSide);
    if (events == nullptr || index >= DWORD(GetNumEvents()))
        return nullptr;
    return events + index;
}

// Gives null once the play index has reached the event count, when no event is left to play.
tagEVENT* CTrack::GetCurrentPlayEvent(int engineSide) {
    const long index = GetCurrentIndex();
    if (m_record == nullptr || index < 0)
        return nullptr;
    return GetEvent(DWORD(index), engineSide);
}

// Reallocates as soon as the count reaches the capacity, leaving at least one spare entry: with
// capacity 128, a count of 127 fits, while 128 leads to a capacity of 256. Added entries are not
// initialised.
int CTrack::ResizeEvents(long count) {
    if (m_record == nullptr || count < 0 || count >= std::numeric_limits<std::int32_t>::max())
        return 0;
    if (count >= m_record->capacity &&
        !Reallocate(DWORD(count) + EVENT_BLOCK, DWORD(m_record->count)))
        return 0;
    BusyHold hold;
    m_record->count = std::int32_t(count);
    return 1;
}

// A count of 0 is a full delete, which also drops the texts and change lines; other counts just
// resize the array.
int CTrack::SetNumEvents(long count) {
    if (count == 0)
        return DeleteEvents();
    if (!ResizeEvents(count))
        return 0;
    MarkChanged();
    return 1;
}

int CTrack::SetEvents(tagEVENT* events) {
    if (events == nullptr || m_record == nullptr)
        return 0;
    DeleteEvents();
    BusyHold hold;
    m_record->events = events;
    m_events = EngineAddress(events);
    return 1;
}

// Having no record counts as success, as there is nothing to release. The texts and change lines
// go as well, because the events that referred to them are gone.
int CTrack::ReleaseEventArray() {
    if (m_record == nullptr)
        return 1;
    {
        BusyHold hold;
        if (m_record->events != nullptr)
            RetireEventBlock(m_record->events);
        m_record->events = nullptr;
        m_events = nullptr;
        m_record->capacity = m_record->count = m_record->selected = m_record->playIndex = 0;
        m_record->selection &= ~TRACK_SOME_SELECTED;
    }
    DeleteTextBuffers();
    DeleteChangeLines();
    return 1;
}

int CTrack::DeleteEvents() {
    if (!ReleaseEventArray())
        return 0;
    MarkChanged();
    return 1;
}

// Opens a zeroed entry at the index, which may equal the count to append. It neither moves the end
// and longest-note indexes nor marks the song; callers do that.
int CTrack::InsertEventMemory(DWORD index) {
    if (m_record == nullptr || index > DWORD(m_record->count))
        return 0;
    const DWORD count = DWORD(m_record->count);
    if (count >= DWORD(m_record->capacity) &&
        !Reallocate(DWORD(m_record->capacity) + EVENT_BLOCK, count))
        return 0;
    BusyHold hold;
    std::memmove(m_events + index + 1, m_events + index, (count - index) * sizeof(tagEVENT));
    // A fresh gap, so that nothing of the event that moved on is taken for the new one's.
    std::memset(m_events + index, 0, sizeof(tagEVENT));
    m_record->count = std::int32_t(count + 1);
    // The next event to play stays the same one.
    if (std::int32_t(index) < m_record->playIndex)
        ++m_record->playIndex;
    return 1;
}

// Makes room for exactly `count` events without changing how many there are, so a series of
// inserts up to that number needs no reallocation.
int CTrack::ReserveEvents(long count) {
    if (m_record == nullptr || count < 0 || count >= std::numeric_limits<std::int32_t>::max())
        return 0;
    return count <= m_record->capacity || Reallocate(DWORD(count), DWORD(m_record->count));
}

int CTrack::DeleteEventMemory(DWORD index) {
    if (m_record == nullptr || m_events == nullptr)
        return 0;
    const DWORD count = DWORD(m_record->count);
    if (count == 0 || index >= count)
        return 0;
    const DWORD capacity = DWORD(m_record->capacity);
    BusyHold hold;
    std::memmove(m_events + index, m_events + index + 1, (count - index - 1) * sizeof(tagEVENT));
    m_record->count = std::int32_t(count - 1);
    if (std::int32_t(index) < m_record->playIndex)
        --m_record->playIndex;
    // Shrinking is an economy only: when the smaller block cannot be had the old one stays.
    if (capacity - count > 255)
        Reallocate(capacity - EVENT_BLOCK, count - 1);
    return 1;
}

// ---- The payload an event owns ----

int CTrack::FreePayload(const tagEVENT& e) {
    if (OwnsTextSlot(e.type)) {
        if (e.msg < m_textCount)
            return DeleteTextBuffer(e.msg);
    } else if (e.type == EVT_UNKNOWN_DATA) {
        if (e.msg < m_dataCount)
            return DeleteUnknowData(e.msg);
    } else if (e.type == EVT_LINE_BREAK) {
        if (e.msg0 < m_changeLineCount)
            return DeleteChangeLine(e.msg0, 1);
    }
    return 1;
}

// ---- End and longest note ----

namespace {

// Moves a track's end (tick, milliseconds, event) up to where the event ends, or to it whatever
// it is when the end is stale.
template <class Time, class Index>
void RaiseEndTo(const tagEVENT& e, DWORD index, bool stale, Time& endTick, Time& endMsec,
                Index& endEvent) {
    long tick = e.tick;
    long msec = e.msec;
    // A note ends at its start plus its duration: tick 480 with duration 240 reaches 720. Other
    // events end where they start.
    if (CTrack::IsNote(e)) {
        tick += e.duration;
        msec += e.durationMsec;
    }
    // Only ticks are compared and the milliseconds follow the winner. On a tie the earlier entry
    // stays the end event.
    if (tick > endTick || stale) {
        endTick = Time(tick);
        endMsec = Time(msec);
        endEvent = index;
    }
}

template <class Duration, class Index>
void RaiseMaxDurationTo(const tagEVENT& e, DWORD index, Duration& maxDuration, Index& event) {
    // A note of duration 0 cannot replace the initial 0, and of equally long notes the first one
    // found is kept.
    if (CTrack::IsNote(e) && e.duration > maxDuration) {
        maxDuration = e.duration;
        event = index;
    }
}

} // namespace

inline void CTrack::RaiseEnd(const tagEVENT& e, DWORD index, bool stale) {
    // The record is packed: its fields are copied, not referred to.
    std::int32_t endTick = m_record->endTick;
    std::int32_t endMsec = m_record->endMsec;
    RaiseEndTo(e, index, stale, endTick, endMsec, m_endEvent);
    m_record->endTick = endTick;
    m_record->endMsec = endMsec;
}

inline void CTrack::RaiseMaxDuration(const tagEVENT& e, DWORD index) {
    RaiseMaxDurationTo(e, index, m_maxDuration, m_maxDurationEvent);
}

// `value` has two meanings: with fromEvent it is an event index whose end may raise the track's
// end; without it, it is written to the tick, millisecond and index fields alike, which the shown
// callers use with 0 as a reset.
int CTrack::SetMaxLength(long value, int fromEvent) {
    if (m_record == nullptr)
        return 0;
    BusyHold hold;
    if (!fromEvent) {
        m_record->endTick = std::int32_t(value);
        m_record->endMsec = std::int32_t(value);
        m_endEvent = DWORD(value);
        return 1;
    }
    const tagEVENT* e = GetEvent(DWORD(value), 1);
    if (e == nullptr)
        return 0;
    // A stale index (the track was empty) is replaced by any event.
    RaiseEnd(*e, DWORD(value), m_endEvent >= DWORD(m_record->count));
    return 1;
}

int CTrack::SetMaxDuration(long value, int fromEvent) {
    if (!fromEvent) {
        m_maxDuration = value;
        m_maxDurationEvent = DWORD(value);
        return 1;
    }
    const tagEVENT* e = GetEvent(DWORD(value), 1);
    if (e == nullptr)
        return 0;
    RaiseMaxDuration(*e, DWORD(value));
    return 1;
}

// Needed when the end may have moved back, since SetMaxLength with an event can only raise a valid
// end. Starts from 0 and goes through all events.
int CTrack::UpdateMaxLength() {
    BusyHold hold; // the end on its way up from 0 is not the track's
    SetMaxLength(0, 0);
    const long count = GetNumEvents();
    const tagEVENT* events = GetEvents(1);
    for (long i = 0; i < count; ++i)
        RaiseEnd(events[i], DWORD(i), m_endEvent >= DWORD(m_record->count));
    return 1;
}

int CTrack::UpdateMaxDuration() {
    SetMaxDuration(0, 0);
    const long count = GetNumEvents();
    const tagEVENT* events = GetEvents(1);
    for (long i = 0; i < count; ++i)
        RaiseMaxDuration(events[i], DWORD(i));
    return 1;
}

// A track without a song has no song length to update, which counts as success.
int CTrack::SongUpdateMaxLength(int notify) {
    return m_music ? m_music->UpdateMaxLength(0, notify) : 1;
}

// ---- Times ----

long CTrack::SongTickToMSec(long tick) {
    return m_music ? m_music->TickToMSec(tick) : 0;
}

namespace {

// The event's milliseconds, its duration's for a note or a syllable; other events lose their
// duration. The two converters take the event's start and its end.
template <class StartMSec, class EndMSec>
void SetEventMSec(tagEVENT& e, StartMSec&& startMSec, EndMSec&& endMSec) {
    e.msec = std::int32_t(startMSec(long(e.tick)));
    if (e.type == EVT_LYRIC || CTrack::IsNote(e)) {
        // The duration is the difference of two absolute times, so tempo changes inside the note
        // count: if 120 ticks last 500 ms and the next 120 last 250 ms, a note of 240 ticks from 0
        // gets 750 ms.
        e.durationMsec = std::int32_t(endMSec(long(e.tick) + e.duration) - e.msec);
    } else {
        e.duration = 0;
        e.durationMsec = 0;
    }
}

} // namespace

int CTrack::ComputeMSec(DWORD index) {
    tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr)
        return 0;
    auto toMSec = [this](long tick) { return SongTickToMSec(tick); };
    BusyHold hold; // a duration the tick reads may change
    SetEventMSec(*e, toMSec, toMSec);
    return 1;
}

// Events come in tick order, so one cursor follows their starts and another their ends.
template <class EachEvent>
void CTrack::WalkEventTimes(EachEvent&& each) {
    BusyHold hold; // durations the tick reads may change
    const long count = GetNumEvents();
    const tagTEMPO* tempos = m_music ? m_music->GetTempos() : nullptr;
    TempoCursor starts(tempos, m_music ? m_music->GetNumTempos() : 0);
    // The ends need a cursor of their own because they run ahead of the starts; sharing one would
    // throw it back and forth between the two.
    TempoCursor ends = starts;
    auto startMSec = [&starts](long tick) { return starts.TickToMSec(tick); };
    auto endMSec = [&ends](long tick) { return ends.TickToMSec(tick); };
    for (long i = 0; i < count; ++i) {
        SetEventMSec(m_events[i], startMSec, endMSec);
        each(m_events[i], DWORD(i));
    }
}

int CTrack::ComputeMSec() {
    WalkEventTimes([](const tagEVENT&, DWORD) {});
    return 1;
}

// Does the work of ComputeMSec, UpdateMaxLength and UpdateMaxDuration in a single walk. Each
// event's milliseconds are set before its end is compared, as the end in milliseconds is taken
// from them.
int CTrack::UpdateTimesAndEnds() {
    if (m_record == nullptr)
        return 1;
    BusyHold hold; // the end on its way up from 0 is not the track's
    // The end and the longest note are kept in locals during the walk: the record's fields would
    // be read again after every event written.
    std::int32_t endTick = 0;
    std::int32_t endMsec = 0;
    DWORD endEvent = 0;
    long maxDuration = 0;
    DWORD maxDurationEvent = 0;
    WalkEventTimes([&](const tagEVENT& e, DWORD index) {
        RaiseEndTo(e, index, false, endTick, endMsec, endEvent);
        RaiseMaxDurationTo(e, index, maxDuration, maxDurationEvent);
    });
    m_record->endTick = endTick;
    m_record->endMsec = endMsec;
    m_endEvent = endEvent;
    m_maxDuration = maxDuration;
    m_maxDurationEvent = maxDurationEvent;
    return 1;
}

// ---- Inserts ----

int CTrack::InsertEvent(DWORD index, long tick, long duration, WORD msg0, DWORD msg, BYTE type,
                        BYTE flags, int notify) {
    if (m_record == nullptr || index > DWORD(m_record->count))
        return 0;
    // The tick sees the new event only once it is whole.
    BusyHold hold;
    if (!InsertEventMemory(index))
        return 0;
    tagEVENT& e = m_events[index];
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.msg0 = msg0;
    e.msg = msg;
    e.type = type;
    if (flags & EVENT_SELECTED)
        Select(long(index));
    // Assigned after Select, so the entry ends up with exactly the flags the caller passed.
    m_events[index].flags = flags;
    // An event put behind the position where the track's next event stands is passed over,
    // not played late.
    const tagMUSIC* song = m_music ? m_music->GetData() : nullptr;
    // InsertEventMemory moves the play index only for inserts before it. With the song at tick 960
    // and the play index at 5, an event inserted at index 5 for tick 480 would be next, so the
    // index becomes 6.
    if (song && std::int32_t(index) == m_record->playIndex && tick < song->tick)
        ++m_record->playIndex;
    MarkChanged();
    // A lyric-type event changes the line layout, which needs at least one change-line entry
    // before it can be rebuilt.
    if (LyricRank(type) >= 0) {
        if (m_changeLines == nullptr && !AddNumChangeLines(1))
            return 0;
        if (!ReconstructLyric(1))
            return 0;
    }
    // The indexes follow the shift before the new event is compared. On an empty track the end
    // index goes from 0 to 1, equal to the new count, so SetMaxLength takes it as stale and
    // accepts the event whatever its tick.
    if (m_endEvent >= index)
        ++m_endEvent;
    if (m_maxDurationEvent >= index)
        ++m_maxDurationEvent;
    ComputeMSec(index);
    SetMaxDuration(long(index), 1);
    SetMaxLength(long(index), 1);
    // The song's length can grow only if this event became the track's end, so other inserts skip
    // the update.
    if (m_endEvent == index)
        return SongUpdateMaxLength(notify);
    return 1;
}

// Finds the place from tick and type, which keeps the array in order. The index is written before
// the insert, so it is set even when the insert fails.
int CTrack::InsertEvent(long tick, long duration, WORD msg0, DWORD msg, BYTE type, BYTE flags,
                        DWORD* index, int notify) {
    const DWORD at = FindInsertionIndex(tick, type);
    if (index != nullptr)
        *index = at;
    return InsertEvent(at, tick, duration, msg0, msg, type, flags, notify);
}

int CTrack::InsertEventSmart(DWORD index, DWORD* outIndex) {
    if (m_record == nullptr)
        return 0;
    const DWORD count = DWORD(m_record->count);
    index = std::min(index, count);
    tagEVENT model{};
    // An empty track has no event to model on, so a default note is used: key 60, velocity 100,
    // channel 0, packed as 0x643C90, at tick 0 and one timebase long, or 120 ticks without a song.
    if (count == 0) {
        model.duration = m_music ? m_music->GetTimebase() : 120;
        model.msg = 0x90 | 60 << 8 | 100 << 16;
        model.type = EVT_CHANNEL;
    } else {
        // Copies the event at the index, or the last one when appending. The new event thus gets
        // the model's tick and lands right before it, or after the last.
        model = m_events[index == count ? index - 1 : index];
        // The copy gets a slot of its own; with a shared one, deleting either event would free the
        // payload of both.
        if (OwnsTextSlot(model.type)) {
            const tagTEXTBUFFER* slot = GetTextBuffer(model.msg, nullptr);
            const long copy = AddTextBuffer(slot ? slot->text : nullptr, slot ? slot->kind : 0);
            if (copy < 0)
                return 0;
            model.msg = DWORD(copy);
        } else if (model.type == EVT_UNKNOWN_DATA) {
            const tagUNKNOWDATA* slot = GetUnknowData(model.msg);
            const long copy = slot ? AddUnknowData(slot->data, slot->size, slot->kind)
                                   : AddUnknowData(nullptr, 0, 0);
            if (copy < 0)
                return 0;
            model.msg = DWORD(copy);
        }
    }
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertEvent(index, model.tick, model.duration, model.msg0, model.msg, model.type,
                       model.flags, 1);
}

// ---- Deletes ----

int CTrack::DeleteEvent(DWORD index, int notify) {
    if (m_events == nullptr || index >= DWORD(GetNumEvents()))
        return 0;
    if (!Deselect(long(index)))
        return 0;
    // Copied out because the payload and then the array entry are removed while its values are
    // still needed.
    const tagEVENT e = m_events[index];
    if (!FreePayload(e))
        return 0;
    if (!DeleteEventMemory(index))
        return 0;
    // The indexes still refer to the array before the removal, so they are compared with the old
    // index first and shifted afterwards: with the end at 7, deleting event 3 makes it 6. The
    // rescans follow the shift and read the array as it now stands.
    const bool wasEnd = m_endEvent == index;
    const bool wasLongest = m_maxDurationEvent == index;
    if (m_endEvent > index)
        --m_endEvent;
    if (m_maxDurationEvent > index)
        --m_maxDurationEvent;
    if (wasLongest)
        UpdateMaxDuration();
    MarkChanged();
    if (wasEnd) {
        UpdateMaxLength();
        if (!SongUpdateMaxLength(notify))
            return 0;
    }
    return ReconstructLyric(1);
}

// Rebuilds the selected count and the track's selection bits from the events' flags. trackFollows
// decides whether TRACK_SELECTED goes along with them or is left as it was.
void CTrack::RecountSelection(bool trackFollows) {
    if (m_record == nullptr)
        return;
    const long count = GetNumEvents();
    long selected = 0;
    for (long i = 0; i < count; ++i)
        selected += m_events[i].flags & EVENT_SELECTED;
    std::int32_t bits = TRACK_SOME_SELECTED | (trackFollows ? TRACK_SELECTED : 0);
    m_record->selected = std::int32_t(selected);
    m_record->selection = selected ? m_record->selection | bits : m_record->selection & ~bits;
    // An empty track does not count as fully selected.
    if (selected != 0 && selected == count)
        m_record->selection |= TRACK_ALL_SELECTED;
    else
        m_record->selection &= ~TRACK_ALL_SELECTED;
}

// Common end of the bulk deletes. A failed step is remembered in the result, yet the later ones
// still run, so the end and the longest note match the remaining events either way.
int CTrack::AfterBulkChange(int notify, bool lyric) {
    MarkChanged();
    int result = 1;
    if (lyric && !ReconstructLyric(1))
        result = 0;
    UpdateMaxLength();
    UpdateMaxDuration();
    if (!SongUpdateMaxLength(notify))
        result = 0;
    return result;
}

template <class Removed>
int CTrack::RemoveEvents(Removed removed, DWORD removedCount, bool alwaysReallocate) {
    const DWORD count = DWORD(m_record->count);
    const DWORD remaining = count - removedCount;
    // With capacity 1000 and 200 events remaining, 1000 exceeds 200 + 256, so a block of 328
    // replaces it; below that limit the events are packed in place.
    const bool reallocate =
        alwaysReallocate || DWORD(m_record->capacity) > remaining + 2 * EVENT_BLOCK;
    // Everything that can fail comes before the first payload is freed.
    tagEVENT* block = nullptr;
    tagEVENT* target = m_events;
    if (reallocate) {
        block = AllocEventBlock(remaining + EVENT_BLOCK);
        target = block ? EngineAddress(block) : nullptr;
        if (target == nullptr) {
            if (block != nullptr)
                FreeEventBlock(block);
            return 0;
        }
    }
    // Payloads go from the back, so that change-line entries keep their numbers meanwhile.
    for (DWORD i = count; i-- > 0;) {
        if (removed(i, m_events[i]))
            FreePayload(m_events[i]);
    }
    BusyHold hold;
    DWORD kept = 0;
    std::int32_t playIndex = m_record->playIndex;
    for (DWORD i = 0; i < count; ++i) {
        if (!removed(i, m_events[i]))
            target[kept++] = m_events[i];
        else if (std::int32_t(i) < m_record->playIndex)
            --playIndex; // the next event to play keeps its place
    }
    if (reallocate)
        PublishEvents(block, target, remaining + EVENT_BLOCK);
    m_record->count = std::int32_t(kept);
    m_record->playIndex = playIndex;
    RecountSelection(false);
    return 1;
}

int CTrack::DeleteMultiEvents(DWORD first, DWORD last) {
    // An empty range succeeds. The sum wraps, so the range from 0 to count - 1 of an empty track
    // is accepted here as well.
    if (first == last + 1)
        return 1;
    const DWORD count = DWORD(GetNumEvents());
    if (count == 0 || m_events == nullptr || last >= count || first > last)
        return 0;
    if (first == 0 && last == count - 1) {
        if (!DeleteEvents())
            return 0;
    } else {
        auto inRange = [first, last](DWORD i, const tagEVENT&) { return i >= first && i <= last; };
        if (!RemoveEvents(inRange, last - first + 1, false))
            return 0;
    }
    return AfterBulkChange(1, true);
}

// Removes the events whose flag byte has the given bit set. Flags have eight bits, so a higher bit
// can mark no event and the call succeeds without doing anything.
int CTrack::DeleteSelectEvents(BYTE bit, int notify) {
    if (m_record == nullptr || bit > 7)
        return m_record != nullptr;
    const BYTE mask = BYTE(1u << bit);
    const DWORD count = DWORD(m_record->count);
    DWORD marked = 0;
    for (DWORD i = 0; i < count; ++i)
        marked += (m_events[i].flags & mask) ? 1 : 0;
    m_record->selection &= ~std::int32_t(1u << bit);
    if (marked == 0) {
        RecountSelection(false);
        return 1;
    }
    auto isMarked = [mask](DWORD, const tagEVENT& e) { return (e.flags & mask) != 0; };
    if (!RemoveEvents(isMarked, marked, true))
        return 0;
    return AfterBulkChange(notify, true);
}

// Sets the count and one selection bit as told, without looking at the events; RecountSelection is
// the one that derives them. The limit of 31 keeps the shift inside the 32-bit field.
int CTrack::SetNumSelectEvents(DWORD count, BYTE bit) {
    if (m_record == nullptr || bit > 31)
        return 0;
    m_record->selected = std::int32_t(count);
    const std::int32_t mask = std::int32_t(1u << bit);
    m_record->selection = count ? m_record->selection | mask : m_record->selection & ~mask;
    return 1;
}
