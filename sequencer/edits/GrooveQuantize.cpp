#include "edits/GrooveQuantize.h"

#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>

namespace {

double Fraction(int percent) {
    return std::clamp(percent, 0, 100) / 100.0;
}

long Trunc(double v) {
    return long(std::trunc(v));
}

// Modulo that stays in 0..m-1 for events before the origin too.
long FlooredMod(long v, long m) {
    const long r = v % m;
    return r < 0 ? r + m : r;
}

// Moves a value toward a target by a strength, truncated.
long Toward(long value, long target, double strength) {
    return target < value ? value - Trunc((value - target) * strength)
                          : value + Trunc((target - value) * strength);
}

BYTE Velocity(const tagEVENT& e) {
    return MsgData2(e.msg);
}

} // namespace

GrooveRun::GrooveRun(const GrooveSettings& s, long o)
    : settings(s), sp(Fraction(s.positionStrength)), sl(Fraction(s.lengthStrength)),
      sv(Fraction(s.velocityStrength)), origin(o), grid(std::max(s.grid, 1L)) {
    window = Trunc(std::clamp(s.window, 0, 100) * double(grid) / 100 + 0.5) / 2;
}

bool TakesPartInGroove(const tagEVENT& e) {
    if (!(e.flags & EVENT_SELECTED))
        return false;
    return e.type == EVT_LYRIC || (e.type == EVT_CHANNEL && MsgKind(e.msg) == MIDI_NOTE_ON);
}

void GrooveQuantizeEvent(tagEVENT& e, const Groove& groove, const GrooveRun& run) {
    if (groove.IsEmpty() || groove.length <= 0)
        return;
    const GrooveSettings& s = run.settings;
    const long p = FlooredMod(e.tick, groove.length);
    const GrooveEntry& entry = groove.entries[std::size_t(groove.Nearest(p))];
    const long o = entry.offset;
    if (s.outside != GrooveSettings::NO_WINDOW && (p < o - run.window || p > o + run.window)) {
        if (s.outside == GrooveSettings::GRID)
            GridQuantizeEvent(e, run);
        return;
    }
    if (s.adjustPosition)
        e.tick = std::int32_t(std::max(0L, e.tick + (Toward(p, o, run.sp) - p)));
    if (s.adjustLength)
        e.duration = std::int32_t(std::max(0L, Toward(e.duration, entry.length, run.sl)));
    if (s.adjustVelocity && e.type == EVT_CHANNEL) {
        const long v = std::clamp(Toward(Velocity(e), entry.velocity, run.sv), 0L, 127L);
        e.msg = WithData2(e.msg, v);
    }
}

void GridQuantizeEvent(tagEVENT& e, const GrooveRun& run) {
    const GrooveSettings& s = run.settings;
    const long g = run.grid, w = run.window;
    const long r = FlooredMod(e.tick - run.origin, g);
    const bool nearLine = r <= w || r > g - w;
    if (s.adjustPosition) {
        if (r <= w)
            e.tick -= std::int32_t(Trunc(r * run.sp + 0.5));
        else if (r > g - w)
            e.tick += std::int32_t(Trunc((g - r) * run.sp + 0.5));
        e.tick = std::max(e.tick, 0);
    }
    if (!s.adjustLength)
        return;
    long d = e.duration;
    const long q = FlooredMod(e.tick + d - run.origin, g);
    if (nearLine && d < g) {
        if (q > 0 || d == 0)
            d += Trunc((g - q) * run.sl + 0.5);
    } else {
        if (q <= w)
            d -= Trunc(q * run.sl + 0.5);
        else if (q > g - w)
            d += Trunc((g - q) * run.sl + 0.5);
    }
    e.duration = std::int32_t(std::max(d, 0L));
}

CMusicBackupData* ApplyGrooveQuantize(CMusic* song, const Groove& groove,
                                      const GrooveSettings& settings, bool* complete) {
    const long origin = song->MeasureToTick(song->TickToMeasure(song->GetFrom()));
    const GrooveRun run(settings, origin);
    SongEditScope edit(song);
    ChangeTracks(
        edit, UNDO_GROOVE_QUANTIZE, TrackScope::SELECTED,
        [&](CTrack* track) {
            const bool any = edit.EachEvent(track, [&](tagEVENT& e, long) {
                if (!TakesPartInGroove(e))
                    return false;
                GrooveQuantizeEvent(e, groove, run);
                return true;
            });
            if (any)
                ResortTrack(track);
            return any;
        },
        complete);
    return edit.TakeChain();
}
