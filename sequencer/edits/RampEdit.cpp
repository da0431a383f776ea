/*
 * Turns a straight line between two ticks into a series of stepped values and writes them as
 * controller, pitch-wheel or tempo events. ControllerRamp and TempoRamp check their parameters,
 * record the old state for undo, then call BuildRamp with a callback that inserts one event per
 * value. The checks also protect BuildRamp, which divides by the tick span and by the slope.
 */
#include "edits/RampEdit.h"

#include "rOstraIds.h"

#include "dialogs/DialogConventions.h"
#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>

// Needs from before thru, start different from end and a positive step; otherwise it would divide
// by zero or the loop might not end.
void BuildRamp(long from, long thru, double start, double end, double step, double low, double high,
               bool singlePrecision, const std::function<void(long, double)>& write) {
    write(from, start);
    const bool rising = end > start;
    const long double slope = ((long double)end - start) / (long double)(thru - from);
    long last = from;
    double value = start;
    for (;;) {
        value = rising ? value + step : value - step;
        // Rounds the running value itself, so the following steps build on the float result.
        if (singlePrecision)
            value = double(float(value));
        if (rising ? value > end : value < end)
            break;
        // Solves the line for the tick of this value. From 0 to 100 with values 0 to 127, the
        // value 10 lies at 7.87 and goes to tick 7.
        const long tick = long(std::trunc(((long double)from * slope + value - start) / slope));
        // On a steep ramp several values fall on one tick; the first one stands.
        if (tick == last)
            continue;
        last = tick;
        if (tick > thru || value < low || value > high)
            break;
        write(tick, value);
    }
    // Adds the end unless a value already landed on Thru. Stepping 0 to 127 by 10 stops after 120,
    // so 127 is written here.
    if (value != end && last != thru)
        write(thru, end);
}

UINT CheckControllerRamp(const ControllerRampParams& params) {
    const UINT refusal = params.wheel ? str::BadWheelRamp : str::BadControllerRamp;
    if (params.start == params.end)
        return refusal;
    if (params.from >= params.thru)
        return str::EndBeforeStart;
    const int low = params.wheel ? -8192 : 0;
    const int high = params.wheel ? 8191 : 127;
    if (params.start < low || params.start > high || params.end < low || params.end > high)
        return refusal;
    return 0;
}

UINT CheckTempoRamp(const TempoRampParams& params) {
    if (params.from >= params.thru)
        return str::EndBeforeStart;
    // A NaN fails both comparisons and is refused as out of range.
    const auto inRange = [](float tempo) { return tempo >= 1.0f && tempo <= 250.0f; };
    if (!inRange(params.start) || !inRange(params.end) || params.start == params.end)
        return str::BadTempoRamp;
    return 0;
}

bool ControllerRamp(CMusic* song, const ControllerRampParams& params) {
    CTrack* track = song->GetTrack(params.track);
    if (track == nullptr || CheckControllerRamp(params) != 0)
        return false;
    SongEditScope edit(song);
    // One record of the whole track covers the many insertions that follow.
    if (!edit.KeepTrack(track, dialogs::UNDO_CONTROLLER_RAMP))
        return false;
    const DWORD channel = DWORD(params.channel & 0x0F);
    const double low = params.wheel ? -8192 : 0;
    const double high = params.wheel ? 8191 : 127;
    // The minimum step of 1 keeps the value advancing when the parameter is 0 or negative.
    BuildRamp(params.from, params.thru, params.start, params.end, std::max(params.step, 1), low,
              high, false, [&](long tick, double v) {
                  const int value = int(v);
                  DWORD msg;
                  if (params.wheel) {
                      // The wheel value is shifted to 0..16383 and split into seven-bit halves,
                      // low half first: 0 becomes 8192, sent as 0 and 64.
                      const DWORD u = DWORD(value + 8192);
                      msg = (0xE0 + channel) | (u % 128) << 8 | (u / 128) << 16;
                  } else {
                      msg = (0xB0 + channel) | DWORD(params.controller & 0x7F) << 8 |
                            DWORD(value) << 16;
                  }
                  track->InsertEvent(std::max(tick, 0L), 0, 0, msg, 0, 0, nullptr, 1);
              });
    edit.Notify(dialogs::HINT_EDIT);
    return true;
}

bool TempoRamp(CMusic* song, const TempoRampParams& params) {
    if (CheckTempoRamp(params) != 0)
        return false;
    SongEditScope edit(song);
    CMusicBackupData* record = edit.NewRecord(dialogs::UNDO_TEMPO_RAMP);
    // The tempo map is packed before the first InsertTempo alters it.
    if (record == nullptr || !record->PackChangeTempos()) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    BuildRamp(params.from, params.thru, params.start, params.end, std::max(params.step, 0.01f), 1,
              250, true, [&](long tick, double value) {
                  song->InsertTempo(std::max(tick, 0L), float(value), 1);
              });
    // Done once after the last insertion, since the milliseconds depend on the finished tempo map.
    song->UpdateTempoMSec(0);
    edit.Notify(dialogs::HINT_EDIT);
    return true;
}
