#pragma once
// Ramps of controller, pitch-wheel and tempo values between two ticks, as edits of a song with
// one undo step each. The values step by a fixed amount from the start toward the end; each
// lands at the tick where the straight line from (from, start) to (thru, end) reaches it, a
// value whose tick repeats the previous one is skipped, and the end value always ends the ramp
// at Thru.
//
// GUI thread.

#include <records/WinTypes.h>

#include <functional>

class CMusic;

struct ControllerRampParams {
    int track = 0;      // track number
    int channel = 0;    // 0..15
    bool wheel = false; // pitch wheel instead of a controller
    int controller = 0;
    int step = 10;
    int start = 0, end = 127; // controller 0..127, wheel -8192..8191
    long from = 0, thru = 0;  // ticks
};

struct TempoRampParams {
    float start = 120, end = 120, step = 1;
    long from = 0, thru = 0;
};

// Calls write(tick, value) for each value of the ramp in order; values outside low..high end
// the ramp early (before the end value).
void BuildRamp(long from, long thru, double start, double end, double step, double low, double high,
               bool singlePrecision, const std::function<void(long, double)>& write);

// 0 when the parameters make a ramp, else the message to show (the values are equal or out of
// range, or Thru is not after From).
UINT CheckControllerRamp(const ControllerRampParams& params);
UINT CheckTempoRamp(const TempoRampParams& params);

// Adds the ramp's events to the track (one undo step of code 55); false when there is no such
// track or the parameters fail their check.
bool ControllerRamp(CMusic* song, const ControllerRampParams& params);
// Writes the ramp into the tempo map (one undo step of code 56) and recomputes the events'
// milliseconds.
bool TempoRamp(CMusic* song, const TempoRampParams& params);
