#pragma once
// Edits of the selected events (flags bit 0) of the selected tracks, in the song's use list
// order: moving or stretching their times, giving channel messages one channel, and changing
// note velocities, keys and lengths. Each is one undo step that restores the song exactly.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>

class CMusic;

// Undo labels of the edits.
inline constexpr DWORD UNDO_SHIFT_TIME = 46;
inline constexpr DWORD UNDO_CHANGE_CHANNEL = 7;
inline constexpr DWORD UNDO_VELOCITY = 54;

struct ShiftTimeParams {
    enum Mode { SCALE = 0, SHIFT = 1 } mode = SHIFT;
    enum Unit { MEASURES = 0, TICKS = 1, SECONDS = 2 } unit = TICKS;
    int percentage = 100; // scale mode; held to 1..1000
    int offset = 0;       // shift mode, in units
};

// Shift mode moves every selected event, of any kind, by one distance worked out at the song's
// From tick (never before tick 0); scale mode stretches ticks from From and lengths by the
// percentage. Every selected track is one record of the step. Ends with From/Thru updated to
// the selection.
void ShiftTime(CMusic* song, const ShiftTimeParams& params);

// The distance in ticks that shift mode moves events, worked out at tick `from`.
long ShiftDistance(const CMusic* song, long from, ShiftTimeParams::Unit unit, int offset);

// Gives every selected channel message the channel (1..16; anything else is 16).
void ChangeChannel(CMusic* song, int channel);

struct VelocityParams {
    bool velocityOn = false;
    bool ramp = true;            // ramp from start to end; else add or subtract `start`
    bool percentOrMinus = false; // ramp: percentages of the velocity; amount: subtract
    int start = 100;             // ramp start, or the amount
    int end = 100;
    bool keyOn = false;
    int keyAmount = 0;
    bool keyUp = true;
    bool lengthOn = false;
    int lengthPercent = 100;
};

// Changes the selected note-ons: velocity ramp (From to Thru, extrapolated beyond) or amount,
// transposition and length scaling, each held to its field's range. Tracks without a selected
// note-on stay out of the undo step.
void ApplyVelocity(CMusic* song, const VelocityParams& params);
