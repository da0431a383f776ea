/*
 * Decides event by event whether a set of conditions selects it, and sets or clears its selection
 * flag accordingly. SelectEvents and SelectBeats hand Walk a test; Walk finds the events in scope,
 * works out their position when it is needed and applies the verdict. The tests gather one opinion
 * per condition group and let Passes combine them. SelectRange goes by tick alone and needs no
 * opinions.
 */
#include "EventSelection.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <functional>

namespace {

// Three values are needed because a condition that is off must neither select an event nor rule it
// out.
enum Opinion { NONE, PASS, FAIL };

Opinion Check(bool on, bool holds) {
    return !on ? NONE : holds ? PASS : FAIL;
}

// One FAIL decides at once. A list of nothing but NONE gives false, so a dialog with no condition
// on selects nothing.
bool Passes(std::initializer_list<Opinion> parts) {
    bool any = false;
    for (Opinion part : parts) {
        if (part == FAIL)
            return false;
        any = any || part == PASS;
    }
    return any;
}

// A status of 0xF0 or above is a system message without a channel, so it is kept out of the
// channel and kind tests.
bool IsChannelMessage(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && MsgStatus(e.msg) < 0xF0;
}

bool InLength(long duration, long low, long high) {
    return duration >= low && duration <= high;
}

Opinion KindOpinion(const SelectEventsParams& p, const tagEVENT& e) {
    const int status = int(MsgKind(e.msg));
    const int data1 = int(MsgData1(e.msg));
    const int data2 = int(MsgData2(e.msg));
    switch (status) {
    case 0x90:
        if (!p.notes)
            return NONE;
        // The detail conditions that are on must all hold. With none on, the kind alone is enough
        // and every note-on passes.
        return (p.noteKey && !p.keys.Holds(data1)) ||
                       (p.noteVelocity && !p.velocities.Holds(data2)) ||
                       (p.noteLength && !InLength(e.duration, p.minLength, p.maxLength))
                   ? FAIL
                   : PASS;
    case 0xA0:
        if (!p.aftertouch)
            return NONE;
        return (p.aftertouchKey && !p.aftertouchKeys.Holds(data1)) ||
                       (p.aftertouchPressure && !p.aftertouchPressures.Holds(data2))
                   ? FAIL
                   : PASS;
    // Bank select travels as controllers 0 and 32, so the bank and control groups share this case
    // and either may let the event pass. With just bank on and banks 0..10, controller 0 with
    // value 5 passes, while controller 7 fails.
    case 0xB0: {
        if (!p.bank && !p.bankFine && !p.control)
            return NONE;
        bool bankTest = false;
        if (p.bank && data1 == 0)
            bankTest = p.banks.Holds(data2);
        else if (p.bankFine && data1 == 32)
            bankTest = p.bankFines.Holds(data2);
        // The controller conditions count only with their group on, so that a bank condition
        // alone selects by its bank ranges.
        const bool controlTest =
            p.control && !((p.controlNumber && !p.controlNumbers.Holds(data1)) ||
                           (p.controlValue && !p.controlValues.Holds(data2)));
        return bankTest || controlTest ? PASS : FAIL;
    }
    case 0xC0:
        return Check(p.program && p.programNumber, p.programs.Holds(data1));
    case 0xD0:
        return Check(p.pressure, p.pressures.Holds(data1));
    case 0xE0:
        // The wheel value is 14 bits, low seven first, shifted so that the centre is 0: data bytes
        // 0 and 64 give 8192 - 8192 = 0, and 127 and 127 give 8191.
        return Check(p.wheel, p.wheels.Holds(data1 + 128 * data2 - 8192));
    default:
        return NONE;
    }
}

// The listed types give NONE when their flag is off, but the default case gives FAIL. With others
// off, an event of an unlisted type is therefore rejected even if its beat and tick conditions
// hold.
Opinion BeatKindOpinion(const BeatSelectParams& p, const tagEVENT& e) {
    switch (e.type) {
    case 11:
        return p.mci ? PASS : NONE;
    case 12:
        return p.wave ? PASS : NONE;
    case 13:
        return p.sysEx ? PASS : NONE;
    case 16:
        if (!p.syllables)
            return NONE;
        return p.syllableLength && !InLength(e.duration, p.minLength, p.maxLength) ? FAIL : PASS;
    case 17:
        return p.lineBreaks ? PASS : NONE;
    case 18:
        return p.prepareLines ? PASS : NONE;
    case 19:
        return p.displayCommands ? PASS : NONE;
    case 20:
        return p.singers ? PASS : NONE;
    case 65:
        return p.fileTexts ? PASS : NONE;
    case 69:
        return p.fileLyrics ? PASS : NONE;
    default:
        return p.others ? PASS : FAIL;
    }
}

// Walks the events a scope covers and selects those that pass.
void Walk(CMusic* song, SelectScope scope, bool needsPosition,
          const std::function<bool(const tagEVENT&, int, int)>& passes) {
    const long from = song->GetFrom();
    const long thru = song->GetThru();
    for (int number = 0; number < 256; ++number) {
        CTrack* track = song->GetTrack(number);
        // Only the RANGE scope looks at track selection; the other two scopes go through
        // unselected tracks as well.
        if (track == nullptr || (scope == SelectScope::RANGE && !track->IsSelected()))
            continue;
        const tagEVENT* events = track->GetEvents(0);
        const long count = track->GetNumEvents();
        for (long i = 0; i < count; ++i) {
            const tagEVENT& e = events[i];
            // Both bounds are inclusive. Events outside lose their selection, so that an earlier
            // selection in these tracks does not survive beside the new one.
            if (scope == SelectScope::RANGE && (e.tick < from || e.tick > thru)) {
                track->Deselect(i);
                continue;
            }
            // The old flag is read before this event is changed, so the SELECTED scope can only
            // narrow a selection.
            if (scope == SelectScope::SELECTED && !(e.flags & EVENT_SELECTED))
                continue;
            short measure = 0, beat = 0, inBeat = 0;
            // The conversion is skipped when no condition uses it. The test then receives beat 1
            // and tick 0, which have no effect because both conditions are off.
            if (needsPosition)
                song->TickToMeasBeatTick(e.tick, &measure, &beat, &inBeat);
            if (passes(e, beat + 1, inBeat))
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
}

} // namespace

// With no regions nothing is held, so a condition that is on but has an empty range bar fails
// whatever it tests.
bool ValueRegions::Holds(int value) const {
    for (const auto& [low, high] : regions) {
        if (value >= low && value <= high)
            return true;
    }
    return false;
}

bool PassesSelectEvents(const SelectEventsParams& p, const tagEVENT& e, int beat, int tickInBeat) {
    const bool channelMessage = IsChannelMessage(e);
    const int status = int(MsgStatus(e.msg));
    // Note-offs count as other because KindOpinion has no case for them and gives NONE. They
    // remain channel messages, so the channel condition still applies.
    const bool otherKind = !channelMessage || (status >= 0x80 && status <= 0x8F);
    // The low four bits of the status hold the channel from 0, while the regions count from 1:
    // status 0x93 is tested as channel 4.
    return Passes({Check(p.beat, p.beats.Holds(beat)), Check(p.tick, p.ticks.Holds(tickInBeat)),
                   channelMessage ? Check(p.channel, p.channels.Holds((status & 0x0F) + 1)) : NONE,
                   otherKind && p.other ? PASS : NONE, channelMessage ? KindOpinion(p, e) : NONE});
}

bool PassesBeatSelect(const BeatSelectParams& p, const tagEVENT& e, int beat, int tickInBeat) {
    return Passes({Check(p.beat, p.beats.Holds(beat)), Check(p.tick, p.ticks.Holds(tickInBeat)),
                   BeatKindOpinion(p, e)});
}

void SelectEvents(CMusic* song, const SelectEventsParams& params) {
    Walk(song, params.scope, params.beat || params.tick,
         [&params](const tagEVENT& e, int beat, int tickInBeat) {
             return PassesSelectEvents(params, e, beat, tickInBeat);
         });
}

void SelectBeats(CMusic* song, const BeatSelectParams& params) {
    Walk(song, params.scope, params.beat || params.tick,
         [&params](const tagEVENT& e, int beat, int tickInBeat) {
             return PassesBeatSelect(params, e, beat, tickInBeat);
         });
}

void SelectRange(CMusic* song, long from, long thru, bool thruIncluded) {
    for (int number = 0; number < 256; ++number) {
        CTrack* track = song->GetTrack(number);
        if (track == nullptr || !track->IsSelected())
            continue;
        const tagEVENT* events = track->GetEvents(0);
        const long count = track->GetNumEvents();
        for (long i = 0; i < count; ++i) {
            const long tick = events[i].tick;
            // For from 0 and thru 480, an event at 479 is selected in either mode and one at 480
            // only when thruIncluded is set.
            if (tick >= from && (tick < thru || (thruIncluded && tick == thru)))
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
}

// Separators and signs vanish, so "1:02:003" gives 102003 and the result is never negative. Once
// the value has reached 100000000000 further digits are dropped, which keeps the multiplication
// from running away on long input.
long DigitsValue(const char* text) {
    long value = 0;
    for (int i = 0; text != nullptr && text[i] != '\0' && i < 31; ++i) {
        if (text[i] >= '0' && text[i] <= '9' && value < 100000000000L)
            value = value * 10 + (text[i] - '0');
    }
    return value;
}
