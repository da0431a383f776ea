#pragma once
// Selecting events by conditions, as the selection dialogs do: each condition that is on gives
// an event pass or fail, one that is off no opinion; an event is selected when at least one
// condition has an opinion and none fails. Only the events' selection flags change.
//
// GUI thread.

#include <utility>
#include <vector>

class CMusic;
struct tagEVENT;

// The regions of a range bar: a value is held when it lies in one of them, bounds included.
struct ValueRegions {
    std::vector<std::pair<int, int>> regions;
    bool Holds(int value) const;
};

// Which events a selection walks: the From/Thru range of the selected tracks (events outside
// it are deselected), the selected events of every track, or every event.
enum class SelectScope { RANGE = 0, SELECTED = 1, ALL = 2 };

struct SelectEventsParams {
    SelectScope scope = SelectScope::RANGE;
    bool other = false; // events that are not channel messages, and note-offs, pass
    // Notes (note-on).
    bool notes = false, noteKey = false, noteVelocity = false, noteLength = false;
    ValueRegions keys, velocities;
    long minLength = 0, maxLength = 0;
    // Polyphonic aftertouch.
    bool aftertouch = false, aftertouchKey = false, aftertouchPressure = false;
    ValueRegions aftertouchKeys, aftertouchPressures;
    // Control change.
    bool control = false, controlNumber = false, controlValue = false;
    ValueRegions controlNumbers, controlValues;
    // Program and bank (bank select is controller 0, its fine part controller 32).
    bool program = false, bank = false, bankFine = false, programNumber = false;
    ValueRegions banks, bankFines, programs;
    bool pressure = false;
    ValueRegions pressures;
    bool wheel = false;
    ValueRegions wheels; // -8192..8191
    bool channel = false;
    ValueRegions channels; // 1..16
    bool beat = false;
    ValueRegions beats; // from 1
    bool tick = false;
    ValueRegions ticks; // within the beat
};

struct BeatSelectParams {
    SelectScope scope = SelectScope::RANGE;
    bool beat = false;
    ValueRegions beats;
    bool tick = false;
    ValueRegions ticks;
    bool mci = false, wave = false, sysEx = false, syllables = false, lineBreaks = false,
         prepareLines = false, displayCommands = false, singers = false, fileTexts = false,
         fileLyrics = false;
    bool others = false; // every other kind passes when on and fails when off
    bool syllableLength = false;
    long minLength = 0, maxLength = 0;
};

// Whether one event passes; beat (from 1) and tickInBeat are its position in the song.
bool PassesSelectEvents(const SelectEventsParams& params, const tagEVENT& e, int beat,
                        int tickInBeat);
bool PassesBeatSelect(const BeatSelectParams& params, const tagEVENT& e, int beat, int tickInBeat);

void SelectEvents(CMusic* song, const SelectEventsParams& params);
void SelectBeats(CMusic* song, const BeatSelectParams& params);

// In every selected track, selects the events from `from` up to `thru` (included when
// thruIncluded) and deselects the others.
void SelectRange(CMusic* song, long from, long thru, bool thruIncluded);

// The digits of text in order, as one decimal number (other characters dropped, at most 31
// characters read); 0 when it has none.
long DigitsValue(const char* text);
