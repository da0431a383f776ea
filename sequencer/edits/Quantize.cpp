/*
 * Pulls a selected note or lyric toward a grid, first its start, then its end. Both are measured
 * as a distance after the preceding grid line; the end is measured from the start as already
 * moved.
 */
#include "Quantize.h"
#include "records/EventFields.h"

#include <algorithm>

namespace {

// Adds a half and truncates, which rounds to nearest for values from 0 up: 2.5 gives 3.
long Round(double x) {
    return long(x + 0.5);
}

// The distance of tick after the grid line at or before it, in 0 .. grid - 1.
long AfterLine(long tick, long origin, long grid) {
    // The remainder is negative for a tick before origin: tick 10, origin 50, grid 120 gives -40,
    // corrected to 80.
    const long r = (tick - origin) % grid;
    return r < 0 ? r + grid : r;
}

} // namespace

// Timebase 480 with 4 notes per quarter gives 120. The minimum of 1 keeps the grid usable as a
// divisor.
long QuantizeRule::GridOf(long timebase, float notesPerQuarter) {
    return std::max(1L, Round(double(timebase) / double(notesPerQuarter)));
}

long QuantizeRule::HalfWindowOf(long grid, unsigned window) {
    return Round(double(std::min(window, 100u)) * double(grid) * 0.01) >> 1;
}

int QuantizeEvent(tagEVENT& e, const QuantizeRule& rule) {
    const bool note = e.type == EVT_CHANNEL && MsgKind(e.msg) == MIDI_NOTE_ON;
    if (!(e.flags & EVENT_SELECTED) || !(note || e.type == EVT_LYRIC))
        return 0;
    const long g = std::max(1L, rule.grid);
    const long a = rule.halfWindow;
    const long r = AfterLine(e.tick, rule.origin, g);
    // Judged on the original start, before it moves. With g 120 and a 60, a start exactly halfway
    // goes back.
    const bool captured = r <= a || r > g - a;
    if (rule.starts) {
        long tick = e.tick;
        if (r <= a)
            tick -= Round(double(r) * rule.startStrength);
        else if (r > g - a)
            tick += Round(double(g - r) * rule.startStrength);
        e.tick = std::int32_t(std::max(0L, tick));
    }
    if (rule.lengths) {
        long d = e.duration;
        const long end = AfterLine(e.tick + d, rule.origin, g);
        // A captured note shorter than the grid is stretched toward the next line, not shortened:
        // start 0, length 30, grid 120 becomes 120 at full strength. Length 0 grows likewise.
        if (captured && d < g) {
            if (end > 0 || d == 0)
                d += Round(double(g - end) * rule.lengthStrength);
        } else if (end <= a) {
            d -= Round(double(end) * rule.lengthStrength);
        } else if (end > g - a) {
            d += Round(double(g - end) * rule.lengthStrength);
        }
        e.duration = std::int32_t(d);
    }
    return 1;
}
