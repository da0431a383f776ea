#pragma once
// The controller graph's axes: ticks to x on the edit window's shared time axis, and values to
// y and back for each kind the graph shows (EditPane.h's ControllerKind). Values read from a
// position always fall inside the kind's range.

#include <QString>

#include <array>

// The range of values a kind writes.
struct ValueRange {
    int low;
    int high;
};
ValueRange KindRange(int kind);
// The name drawn behind the graph.
const char* KindName(int kind);

// y of each value 0..127 for a graph of that height: height - trunc(height x i / 128).
using ValueToYTable = std::array<int, 128>;
ValueToYTable BuildValueToYTable(int height);

// The value at y (0 at the top) of a graph of the height, clamped to the kind's range.
int ValueFromY(int kind, int y, int height);
// y of a value: the table for kinds 0, 2 and 4, its middle for the wheel, the height scaled by
// beats per minute for tempo.
int YOfValue(int kind, int value, const ValueToYTable& table, int height);
int YOfTempo(double bpm, int height);

// Label i (0 at the top) of n on the value scale.
QString ScaleLabel(int kind, int i, int n);

// The horizontal axis: pixels per four quarter notes, the tick at x = margin.
struct GraphAxis {
    long start = 0;
    int margin = 40;
    int zoom = 240;
    long timebase = 120;

    int TickToX(long tick) const;
    // At least 0 and at least the start tick.
    long XToTick(int x) const;
    long LastVisibleTick(int clientWidth) const;
};
