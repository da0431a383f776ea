/*
 * Shifts or stretches time, sets the channel, and changes velocity, key and length for the
 * selected events of the selected tracks. Each edit works out its song-wide values first, then
 * lets ChangeTracks call it per track, where EachSelected passes on the selected events. Edits
 * that touch ticks or lengths finish a track by resorting or remeasuring it.
 */
#include "edits/SelectionEdits.h"

#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsSelected(const tagEVENT& e) {
    return (e.flags & EVENT_SELECTED) != 0;
}

bool IsNoteOn(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && MsgKind(e.msg) == MIDI_NOTE_ON;
}

// Byte 0 is the status, 1 and 2 are the data bytes: for 0x643C90, which 1 gives 0x3C.
BYTE DataByte(const tagEVENT& e, int which) {
    return BYTE(e.msg >> (8 * which));
}

// Takes an int so that sums outside 0..127 arrive intact and are clamped here; the other bytes of
// the message stay.
void SetDataByte(tagEVENT& e, int which, int value) {
    const int shift = 8 * which;
    e.msg = (e.msg & ~(0xFFu << shift)) | (DWORD(std::clamp(value, 0, 127)) << shift);
}

// Calls edit on every selected event of the track; true when there was one.
template <typename Edit>
bool EachSelected(SongEditScope& scope, CTrack* track, Edit edit) {
    return scope.EachEvent(track, [&](tagEVENT& e, long i) {
        if (!IsSelected(e))
            return false;
        edit(e, i);
        return true;
    });
}

} // namespace

long ShiftDistance(const CMusic* song, long from, ShiftTimeParams::Unit unit, int offset) {
    switch (unit) {
    case ShiftTimeParams::MEASURES: {
        // Subtracts two measure starts, so measures of different length are counted as they are.
        // From measure 4 with offset -6 the target stops at measure 0.
        const long measure = long(song->TickToMeasure(from));
        return song->MeasureToTick(DWORD(std::max(measure + offset, 0L))) -
               song->MeasureToTick(DWORD(measure));
    }
    case ShiftTimeParams::SECONDS: {
        const long ms = song->TickToMSec(from);
        // The offset is limited to -ms: five seconds back from 2000 ms ends at 0 ms.
        return song->MSecToTick(ms + std::max(long(offset) * 1000, -ms)) - from;
    }
    case ShiftTimeParams::TICKS:
        break;
    }
    // Limits the distance so that From itself cannot pass tick 0: From 100 with offset -240 gives
    // -100.
    return std::max(long(offset), -from);
}

void ShiftTime(CMusic* song, const ShiftTimeParams& params) {
    const long from = song->GetFrom();
    std::function<void(tagEVENT&)> move;
    if (params.mode == ShiftTimeParams::SHIFT) {
        const long delta = ShiftDistance(song, from, params.unit, params.offset);
        // The limit on delta covers From alone; a selected event before From still needs its own
        // stop at 0.
        move = [delta](tagEVENT& e) { e.tick = std::int32_t(std::max(0L, e.tick + delta)); };
    } else {
        const double x = std::clamp(params.percentage, 1, 1000) * 0.01;
        move = [x, from](tagEVENT& e) {
            // Scales the distance from From, which stays fixed: with From 960 and 50 percent, tick
            // 1200 moves to 1080.
            e.tick = std::int32_t(std::max(0L, from + long(std::trunc(x * (e.tick - from)))));
            e.duration = std::int32_t(std::max(0.0, std::trunc(x * e.duration)));
        };
    }
    {
        // The inner block ends the edit scope before UpdateFromThru runs.
        SongEditScope scope(song);
        ChangeTracks(scope, UNDO_SHIFT_TIME, TrackScope::SELECTED, [&](CTrack* track) {
            EachSelected(scope, track, [&](tagEVENT& e, long) { move(e); });
            // Changed ticks can put events out of order, above all where selected and unselected
            // ones mix.
            ResortTrack(track);
            return true;
        });
    }
    song->UpdateFromThru(0, 1);
}

void ChangeChannel(CMusic* song, int channel) {
    // Channels 1 to 16 become 0 to 15; a value outside that range gives 15.
    const DWORD nibble = channel >= 1 && channel <= 16 ? DWORD(channel - 1) : 15;
    SongEditScope scope(song);
    ChangeTracks(scope, UNDO_CHANGE_CHANNEL, TrackScope::SELECTED, [&](CTrack* track) {
        EachSelected(scope, track, [&](tagEVENT& e, long) {
            const DWORD status = MsgStatus(e.msg);
            // Statuses from 0xF0 up are system messages, whose low four bits are not a channel.
            if (e.type == EVT_CHANNEL && status >= 0x80 && status <= 0xEF)
                e.msg = WithChannel(e.msg, int(nibble));
        });
        return true;
    });
}

namespace {

// The ramp's velocity at a tick: start at From, end at Thru.
int RampVelocity(const VelocityParams& p, long from, long span, const tagEVENT& e) {
    // The product is negative on a rising ramp, and subtracting it raises the value: 40 to 100
    // over 480 ticks gives 70 at tick 240.
    const std::int32_t rise = std::int32_t(e.tick - from) * std::int32_t(p.start - p.end);
    long double u = p.start - (long double)rise / span;
    // Here the ramp value is a percentage of the note's own velocity.
    if (p.percentOrMinus)
        u = u * 0.01f * DataByte(e, 2);
    if (u < 0)
        return 0;
    return int(std::trunc(std::min<long double>(u, 127) + 0.5L));
}

} // namespace

void ApplyVelocity(CMusic* song, const VelocityParams& params) {
    VelocityParams p = params;
    // Percentages are left unclamped, as they may well exceed 127; the result is limited in
    // RampVelocity.
    if (p.ramp && !p.percentOrMinus) {
        p.start = std::clamp(p.start, 0, 127);
        p.end = std::clamp(p.end, 0, 127);
    }
    const long from = song->GetFrom();
    // A range of no length would make the ramp divide by zero.
    const long span = song->GetThru() == from ? 1 : song->GetThru() - from;
    SongEditScope scope(song);
    ChangeTracks(scope, UNDO_VELOCITY, TrackScope::SELECTED, [&](CTrack* track) {
        bool any = false;
        bool lengths = false;
        EachSelected(scope, track, [&](tagEVENT& e, long i) {
            if (!IsNoteOn(e))
                return;
            any = true;
            if (p.velocityOn) {
                const int velocity = DataByte(e, 2);
                // percentOrMinus has two meanings: with a ramp it selects percent, without one it
                // subtracts start. SetDataByte limits the result, so 120 plus 20 becomes 127.
                SetDataByte(e, 2,
                            p.ramp             ? RampVelocity(p, from, span, e)
                            : p.percentOrMinus ? velocity - p.start
                                               : velocity + p.start);
            }
            if (p.keyOn)
                SetDataByte(e, 1, DataByte(e, 1) + (p.keyUp ? p.keyAmount : -p.keyAmount));
            if (p.lengthOn) {
                const double u = p.lengthPercent * double(0.01f) * e.duration;
                // Rounds to nearest with a floor of 0: 50 percent of 240 gives 120.
                track->ChangeEventDuration(DWORD(i), u < 0 ? 0 : long(std::trunc(u + 0.5)));
                lengths = true;
            }
        });
        // Done once after the loop, and skipped when no length was changed.
        if (lengths)
            RemeasureTrack(track);
        // EachSelected's own result would not do, since it is true for selected events that are
        // not note-ons as well.
        return any;
    });
}
