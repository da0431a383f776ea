/*
 * Replaces or erases the events a graph shows for one kind over a tick range, and overwrites note
 * velocities from a table with one entry per tick. Each public call opens a SongEditScope and
 * records the old state first, returning false with the song untouched when that fails. A stroke
 * then erases its range and only afterwards inserts its points, because the erase would take the
 * new events as well. Tempo strokes go to the song's tempo map and end by recomputing
 * milliseconds; the other kinds work on the events of one track.
 */
#include "edits/ControllerStrokes.h"

#include "edits/SongEditScope.h"

#include "editwindow/EditPane.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/SongMaps.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The status nibble a kind writes, 0 for those that write no channel message.
BYTE StatusOfKind(int kind) {
    // The 0 doubles as a refusal: EraseRange returns on it before it looks at a single event.
    switch (kind) {
    case CK_CONTROL:
        return 0xB0;
    case CK_WHEEL:
        return 0xE0;
    case CK_CHANNEL_AFTER_TOUCH:
        return 0xD0;
    default:
        return 0;
    }
}

// Records the tempo map or the shown track whole; false when there is nothing to record.
bool KeepBefore(SongEditScope& edit, const GraphKind& shown, DWORD label) {
    CMusic* song = edit.Song();
    // The tempo map belongs to the song and not to a track, so it needs a record of its own.
    if (shown.kind != CK_TEMPO)
        return edit.KeepTrack(song->GetTrack(short(shown.track)), label);
    CMusicBackupData* record = edit.NewRecord(label);
    if (record == nullptr || !record->PackChangeTempos()) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

// Works on map indices, not ticks. Entry 0 is out of reach on both paths: the single delete asks
// for a > 0 and the multiple delete starts at a + 1.
void EraseTempos(CMusic* song, long from, long to) {
    // The first tempo entry always stays.
    if (song->GetNumTempos() <= 1)
        return;
    const DWORD a = song->TickToTempoIndex(from);
    const DWORD b = song->TickToTempoIndex(to);
    if (a == b) {
        // Both ends fall on the same entry, so it goes only when it sits exactly at `from`; one
        // that starts elsewhere is kept.
        const tagTEMPO* entry = song->GetTempo(a);
        if (a > 0 && entry != nullptr && entry->tick == from)
            song->DeleteTempo(a, 1);
    } else {
        song->DeleteMultiTempos(a + 1, b, 1);
    }
}

void EraseRange(CMusic* song, const GraphKind& shown, long from, long to, long end) {
    if (shown.kind == CK_TEMPO)
        return EraseTempos(song, from, to);
    const BYTE status = StatusOfKind(shown.kind);
    CTrack* track = song->GetTrack(short(shown.track));
    if (status == 0 || track == nullptr)
        return;
    // A null event list gives a count of 0, so the search and the loop below run over an empty
    // range.
    const tagEVENT* events = track->GetEvents(1);
    const long count = events != nullptr ? track->GetNumEvents() : 0;
    // The binary search needs the events in tick order and lands on the first of several that
    // share the tick `from`.
    const long first =
        long(std::lower_bound(events, events + count, from,
                              [](const tagEVENT& e, long tick) { return e.tick < tick; }) -
             events);
    // Matching events go run by run from the back, so that no working mark left on another
    // event (or a display command's flags) takes that event along.
    std::vector<std::pair<DWORD, DWORD>> runs;
    // `to` is inclusive and `end` is not: with both at 480, an event at tick 480 stays.
    for (long k = first; k < count && events[k].tick <= to && events[k].tick < end; ++k) {
        const tagEVENT& e = events[k];
        // One comparison covers kind and channel, as 0xB0 on channel 2 is 0xB2. The controller
        // number is tested for controllers only, since the other kinds keep something else in that
        // byte.
        const bool match = e.type == EVT_CHANNEL &&
                           MsgStatus(e.msg) == BYTE(status | shown.channel) &&
                           (shown.kind != CK_CONTROL || MsgKey(e.msg) == shown.controller);
        if (!match)
            continue;
        // Neighbouring matches are joined: indices 4, 5 and 8 become the runs (4, 5) and (8, 8).
        if (!runs.empty() && runs.back().second + 1 == DWORD(k))
            runs.back().second = DWORD(k);
        else
            runs.emplace_back(DWORD(k), DWORD(k));
    }
    // Going backwards also keeps the stored indices valid; deleting (4, 5) first would move event
    // 8 down to 6.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        track->DeleteMultiEvents(run->first, run->second);
}

// The channel message a point writes; nullopt for a kind without one.
std::optional<DWORD> MessageAt(const GraphKind& shown, int value) {
    switch (shown.kind) {
    case CK_CONTROL:
        return DWORD(0xB0 | shown.channel) | DWORD(shown.controller & 0x7F) << 8 |
               DWORD(value) << 16;
    // The signed value is shifted up by 8192 and split into two 7-bit halves, low half first: 0
    // becomes 0 and 64, -1 becomes 127 and 63.
    case CK_WHEEL:
        return DWORD(0xE0 | shown.channel) | DWORD((value + 8192) & 127) << 8 |
               DWORD((value + 8192) >> 7) << 16;
    case CK_CHANNEL_AFTER_TOUCH:
        return DWORD(0xD0 | shown.channel) | DWORD(value) << 8;
    default:
        return std::nullopt;
    }
}

// Each point is compared with the point before it, not with what the song holds. The first is
// always written, because the previous value starts out empty: 64, 64, 70 makes two events.
void InsertPoints(CMusic* song, const GraphKind& shown, const std::vector<StrokePoint>& points) {
    std::optional<DWORD> previousMessage;
    std::optional<int> previousTempo;
    for (const StrokePoint& point : points) {
        if (shown.kind == CK_TEMPO) {
            if (previousTempo != point.value)
                song->InsertTempo(point.tick, float(point.value), 1);
            previousTempo = point.value;
            continue;
        }
        const std::optional<DWORD> message = MessageAt(shown, point.value);
        // The kind is the same for all points, so the first one without a message ends the whole
        // insertion.
        if (!message)
            return;
        if (previousMessage != message)
            song->InsertEvent(BYTE(shown.track), point.tick, 0, 0, *message, EVT_CHANNEL, 0,
                              nullptr);
        previousMessage = message;
    }
}

// Brings the map's milliseconds up to date after the tempo map changed.
void AfterStroke(CMusic* song, const GraphKind& shown) {
    if (shown.kind == CK_TEMPO)
        song->UpdateTempoMSec(0);
}

} // namespace

// With no points this comes down to a plain erase that still makes its undo step.
bool DrawStroke(CMusic* song, const GraphKind& shown, long from, long to, long end,
                const std::vector<StrokePoint>& points, DWORD label) {
    SongEditScope edit(song);
    if (!KeepBefore(edit, shown, label))
        return false;
    EraseRange(song, shown, from, to, end);
    InsertPoints(song, shown, points);
    AfterStroke(song, shown);
    return true;
}

bool EraseStroke(CMusic* song, const GraphKind& shown, long from, long to, long end, DWORD label) {
    SongEditScope edit(song);
    if (!KeepBefore(edit, shown, label))
        return false;
    EraseRange(song, shown, from, to, end);
    AfterStroke(song, shown);
    return true;
}

// The table is indexed by distance from `start`: with start 960, a note at tick 970 takes
// velocities[10].
bool PaintVelocities(CMusic* song, int track, long start, long last,
                     const std::vector<BYTE>& velocities, DWORD label) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    if (!edit.KeepTrack(target, label))
        return false;
    const tagEVENT* events = target->GetEvents(1);
    const long count = events != nullptr ? target->GetNumEvents() : 0;
    const long first =
        long(std::lower_bound(events, events + count, start,
                              [](const tagEVENT& e, long tick) { return e.tick < tick; }) -
             events);
    for (long k = first; k < count && events[k].tick <= last; ++k) {
        const tagEVENT& e = events[k];
        const long offset = e.tick - start;
        // The offset is never negative because the search began at `start`. The table may be
        // shorter than the span up to `last`; notes beyond its end keep their velocity.
        if (!CTrack::IsNote(e) || offset >= long(velocities.size()) ||
            velocities[std::size_t(offset)] == 255)
            continue;
        target->ChangeEventData2(DWORD(k), velocities[std::size_t(offset)]);
    }
    return true;
}
