#pragma once
// The controller graph's strokes: a drawn curve that replaces the shown kind's events under it
// (controller, pitch wheel, channel after-touch or the tempo map), an erased time range, and
// note velocities painted over a span. Each is one undo step, the shown track or the tempo map
// recorded whole first.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>

#include <vector>

class CMusic;

// What the graph shows: a kind of the edit pane's (CK_CONTROL, CK_WHEEL, CK_TEMPO, ...) in a
// track, with the channel and controller number its events carry.
struct GraphKind {
    int track = 0;
    int kind = 0;
    int channel = 0;
    int controller = 0;
};

// A stroke's point: a tick and the value there in the kind's range (tempo in beats per minute,
// the wheel -8192..8191).
struct StrokePoint {
    long tick = 0;
    int value = 0;
};

// Erases the kind's events from `from` to `to` (ticks before `end` only; the first tempo entry
// stays), then inserts one event per point whose value differs from the point's before. Label
// `label`. False when nothing could be recorded (nothing changed).
bool DrawStroke(CMusic* song, const GraphKind& shown, long from, long to, long end,
                const std::vector<StrokePoint>& points, DWORD label);

// Erases the kind's events from `from` to `to` (ticks before `end` only) as DrawStroke does.
bool EraseStroke(CMusic* song, const GraphKind& shown, long from, long to, long end, DWORD label);

// Gives each note of the track at a tick from `start` on, not past `last`, the velocity
// velocities[tick - start] holds (255: none painted there). False when nothing was recorded.
bool PaintVelocities(CMusic* song, int track, long start, long last,
                     const std::vector<BYTE>& velocities, DWORD label);
