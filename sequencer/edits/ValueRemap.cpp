/*
 * Events are first tested against the checked source ranges and then have their channel, data
 * bytes or length mapped linearly into the target ranges. ApplyRemap walks the tracks through
 * ChangeTracks, narrows the events by scope, asks RemapMatches and lets RemapEvent rewrite the
 * ones that pass. Both functions switch on the same message kinds and page flags, so a kind added
 * to one needs its counterpart in the other. Ticks are never changed, which is why tracks are
 * remeasured but not sorted again.
 */
#include "edits/ValueRemap.h"

#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Wheel ranges in the settings are offsets from this centre, while messages hold 0 to 16383;
// matching subtracts it and mapping adds it.
constexpr int WHEEL_CENTRE = 8192;

int FirstDataByte(const tagEVENT& e) {
    return int(MsgData1(e.msg));
}
int SecondDataByte(const tagEVENT& e) {
    return int(MsgData2(e.msg));
}
int Wheel(const tagEVENT& e) {
    return FirstDataByte(e) + 128 * SecondDataByte(e);
}

// Byte 0 is the status, 1 and 2 the data bytes. Writing 0x40 to byte 2 of 0x007F3C90 gives
// 0x00403C90; the other bytes stay.
void SetByte(tagEVENT& e, int which, long value) {
    const int shift = 8 * which;
    e.msg = (e.msg & ~(0xFFu << shift)) | (DWORD(value & 0xFF) << shift);
}

// The data byte through the pair when it is checked.
void MapByte(tagEVENT& e, int which, const RemapPair& pair) {
    if (pair.on)
        SetByte(e, which, pair.Map(which == 1 ? FirstDataByte(e) : SecondDataByte(e), 0, 127));
}

// Every checked pair holds its value; at least one is checked.
bool PairsHold(std::initializer_list<std::pair<const RemapPair*, long>> tests) {
    // Stays false when no pair is checked, so a page that is on with nothing checked matches no
    // event.
    bool any = false;
    for (const auto& [pair, value] : tests) {
        if (!pair->on)
            continue;
        any = true;
        if (!pair->Holds(value))
            return false;
    }
    return any;
}

bool BankTest(const tagEVENT& e, const RemapSettings& s) {
    if (!s.programPage)
        return false;
    // Controllers 0 and 32 are MIDI's bank select, coarse and fine; the bank number is in the
    // second data byte.
    if (s.bank.on && FirstDataByte(e) == 0)
        return s.bank.Holds(SecondDataByte(e));
    if (s.bankFine.on && FirstDataByte(e) == 32)
        return s.bankFine.Holds(SecondDataByte(e));
    return false;
}

} // namespace

// Each range is put in ascending order by itself, so a target given as 100 to 50 maps just like 50
// to 100.
RemapPair RemapPair::Make(int sourceA, int sourceB, int targetA, int targetB) {
    RemapPair pair;
    pair.on = true;
    pair.sourceLow = std::min(sourceA, sourceB);
    pair.sourceHigh = std::max(sourceA, sourceB);
    pair.targetLow = std::min(targetA, targetB);
    pair.targetHigh = std::max(targetA, targetB);
    return pair;
}

// Moving source and target together leaves the scale unchanged, so a pair can be shifted to the
// numbering a message uses.
RemapPair RemapPair::Moved(int delta) const {
    RemapPair pair = *this;
    pair.sourceLow += delta;
    pair.sourceHigh += delta;
    pair.targetLow += delta;
    pair.targetHigh += delta;
    return pair;
}

// A source of a single value would divide by zero; scale 0 sends it to the low end of the target
// instead.
float RemapPair::Scale() const {
    if (sourceHigh == sourceLow)
        return 0.0f;
    return float(targetHigh - targetLow) / float(sourceHigh - sourceLow);
}

// Adding a half before truncating rounds to the nearest step from sourceLow upwards. With source 0
// to 100 and target 50 to 100 the scale is 0.5, so 51 gives 25.5 + 0.5 = 26 and the result 76. The
// source range is not checked here; only the final clamp bounds the result.
long RemapPair::Map(long v, long low, long high) const {
    const long double scaled = (long double)(v - sourceLow) * Scale() + 0.5L;
    return std::clamp(long(std::trunc(scaled)) + targetLow, low, high);
}

// Channel, beat and tick are filters: a checked one that fails rejects the event at once. After
// that, a page that is on for the event's kind decides alone. Channels and beats are counted from
// 1 in the settings and from 0 here, hence the added ones.
bool RemapMatches(const tagEVENT& e, const RemapSettings& s, short beat, short tickInBeat) {
    if (e.type != EVT_CHANNEL)
        return false;
    const bool channelOn = s.channelTimePage && s.channel.on;
    const int status = int(MsgKind(e.msg));
    if (channelOn && !s.channel.Holds(long(MsgChannel(e.msg)) + 1))
        return false;
    if (s.channelTimePage && s.beat.on && !s.beat.Holds(beat + 1))
        return false;
    if (s.channelTimePage && s.tickInBeat.on && !s.tickInBeat.Holds(tickInBeat))
        return false;
    switch (status) {
    case 0x90:
        if (s.notePage) {
            // The length's bounds are excluded.
            const bool lengthHolds =
                !s.length.on || (s.length.hasSource && e.duration > s.length.sourceLow &&
                                 e.duration < s.length.sourceHigh);
            return lengthHolds && (s.key.on || s.velocity.on || s.length.on) &&
                   (!s.key.on || s.key.Holds(FirstDataByte(e))) &&
                   (!s.velocity.on || s.velocity.Holds(SecondDataByte(e)));
        }
        break;
    case 0xA0:
        if (s.keyPressurePage)
            return PairsHold(
                {{&s.pressureKey, FirstDataByte(e)}, {&s.pressure, SecondDataByte(e)}});
        break;
    case 0xB0:
        // Either route is enough: a bank select value inside its range, or the controller pairs of
        // the control page.
        if (s.programPage || s.controlPage)
            return BankTest(e, s) ||
                   (s.controlPage && PairsHold({{&s.controller, FirstDataByte(e)},
                                                {&s.controllerValue, SecondDataByte(e)}}));
        break;
    case 0xC0:
        if (s.programPage && s.program.on)
            return s.program.Holds(FirstDataByte(e));
        break;
    case 0xD0:
        if (s.channelPressurePage && s.channelPressure.on)
            return s.channelPressure.Holds(FirstDataByte(e));
        break;
    case 0xE0:
        if (s.wheelPage && s.wheel.on)
            return s.wheel.Holds(Wheel(e) - WHEEL_CENTRE);
        break;
    default:
        break;
    }
    // Reached when no page above claimed the event. It then matches only if the channel is to be
    // remapped, as nothing else in it could change.
    return channelOn;
}

void RemapEvent(tagEVENT& e, const RemapSettings& s) {
    const DWORD status = MsgStatus(e.msg);
    if (status < 0x80 || status > 0xEF)
        return;
    if (s.channelTimePage && s.channel.on) {
        // The pair counts channels from 1 and the message from 0. Channel 1 to 10 becomes 0 to 9
        // after the move, so a channel value of 0 is written as 9.
        const long channel = s.channel.Moved(-1).Map(long(MsgChannel(status)), 0, 15);
        e.msg = WithChannel(e.msg, channel);
    }
    switch (MsgKind(status)) {
    case 0x90:
        if (!s.notePage)
            break;
        MapByte(e, 1, s.key);
        MapByte(e, 2, s.velocity);
        if (s.length.on)
            e.duration = std::int32_t(s.length.Map(e.duration, 0, 0x7FFFFFFF));
        break;
    case 0xA0:
        if (!s.keyPressurePage)
            break;
        MapByte(e, 1, s.pressureKey);
        MapByte(e, 2, s.pressure);
        break;
    case 0xB0:
        // The bank tests read the controller number, so they must come before the control page,
        // which may replace that number.
        if (s.programPage && s.bank.on && FirstDataByte(e) == 0)
            MapByte(e, 2, s.bank);
        else if (s.programPage && s.bankFine.on && FirstDataByte(e) == 32)
            MapByte(e, 2, s.bankFine);
        if (s.controlPage) {
            MapByte(e, 1, s.controller);
            MapByte(e, 2, s.controllerValue);
        }
        break;
    case 0xC0:
        if (s.programPage)
            MapByte(e, 1, s.program);
        break;
    case 0xD0:
        if (s.channelPressurePage)
            MapByte(e, 1, s.channelPressure);
        break;
    case 0xE0:
        if (s.wheelPage && s.wheel.on) {
            // Centred source -8192 to 8191 and target 0 to 8191 become 0 to 16383 and 8192 to
            // 16383. A wheel at 0 then maps to 8192, stored as low byte 0 and high byte 64.
            const long u = s.wheel.Moved(WHEEL_CENTRE).Map(Wheel(e), 0, 16383);
            SetByte(e, 1, u % 128);
            SetByte(e, 2, (u / 128) % 128);
        }
        break;
    default:
        break;
    }
}

void ApplyRemap(CMusic* song, const RemapSettings& settings) {
    const long from = song->GetFrom(), thru = song->GetThru();
    // Only the From/Thru scope depends on track selection. The other two walk all tracks, and the
    // selected scope then tests each event's own flag.
    const auto scope =
        settings.scope == RemapSettings::FROM_THRU ? TrackScope::SELECTED : TrackScope::ALL;
    SongEditScope edit(song);
    ChangeTracks(edit, UNDO_REMAP, scope, [&](CTrack* track) {
        const bool changed = edit.EachEvent(track, [&](tagEVENT& e, long) {
            const bool inScope =
                settings.scope == RemapSettings::ALL ||
                (settings.scope == RemapSettings::SELECTED ? (e.flags & EVENT_SELECTED) != 0
                                                           : e.tick >= from && e.tick <= thru);
            if (!inScope)
                return false;
            short measure = 0, beat = 0, tick = 0;
            // Turns the event's tick into the beat and the tick within it that the two position
            // filters compare.
            song->TickToMeasBeatTick(e.tick, &measure, &beat, &tick);
            if (!RemapMatches(e, settings, beat, tick))
                return false;
            RemapEvent(e, settings);
            return true;
        });
        if (changed)
            RemeasureTrack(track);
        return changed;
    });
}
