#pragma once
// Linear remapping of channel-message values from a source range onto a target range: channel,
// note key, velocity and length, key pressure, controller number and value, bank select,
// program, channel pressure and pitch wheel. The source ranges are conditions too: only events
// whose values lie in every checked source range change. One undo step, one record per changed
// track.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>
#include <records/tagEVENT.h>

class CMusic;

inline constexpr DWORD UNDO_REMAP = 53;

// One source range mapped onto a target range; both are put in order, so a pair stretches,
// shrinks and moves values but never reverses them. A one-value source maps onto the target's
// low end.
struct RemapPair {
    bool on = false;
    int sourceLow = 0, sourceHigh = 0;
    int targetLow = 0, targetHigh = 0;
    bool hasSource = true; // false: the source bar holds no range, so nothing lies in it

    // A checked pair from the two bars' ranges, in any order.
    static RemapPair Make(int sourceA, int sourceB, int targetA, int targetB);
    // A checked condition without a target.
    static RemapPair Condition(int a, int b) { return Make(a, b, a, b); }
    // The same pair with every bound moved by delta (the channel pair is 0-based inside, the
    // pitch wheel's bounds 0..16383).
    RemapPair Moved(int delta) const;

    bool Holds(long v) const { return hasSource && v >= sourceLow && v <= sourceHigh; }
    // Remaps v: trunc((v - source low) × scale + 0.5) + target low, held to low..high.
    long Map(long v, long low, long high) const;
    float Scale() const;
};

struct RemapSettings {
    enum Scope { FROM_THRU = 0, SELECTED = 1, ALL = 2 } scope = SELECTED;

    // Pages the user opened; a page never opened takes no part.
    bool channelTimePage = false, notePage = false, controlPage = false, wheelPage = false,
         programPage = false, channelPressurePage = false, keyPressurePage = false;

    RemapPair channel;    // 1..16
    RemapPair beat;       // condition, 1..99
    RemapPair tickInBeat; // condition
    RemapPair key, velocity;
    RemapPair length; // bounds excluded when matching
    RemapPair controller, controllerValue;
    RemapPair wheel; // -8192..8191
    RemapPair bank, bankFine, program;
    RemapPair channelPressure;
    RemapPair pressureKey, pressure;
};

// Whether the event matches the settings (its beat and tick within the beat given).
bool RemapMatches(const tagEVENT& e, const RemapSettings& s, short beat, short tickInBeat);
// Remaps a matching event's fields in place.
void RemapEvent(tagEVENT& e, const RemapSettings& s);

void ApplyRemap(CMusic* song, const RemapSettings& settings);
