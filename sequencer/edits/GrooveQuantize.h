#pragma once
// Groove quantize: the selected notes and syllables of the selected tracks move toward the
// onsets, lengths and velocities of a groove, each by a strength; notes farther than the
// capture window from every onset stay, fall back to a plain grid quantize, or follow the
// groove all the same.
//
// GUI thread; safe while the song plays.

#include "dialogs/Groove.h"

#include <records/WinTypes.h>
#include <records/tagEVENT.h>

class CMusic;
class CMusicBackupData;

inline constexpr DWORD UNDO_GROOVE_QUANTIZE = 48;

struct GrooveSettings {
    enum Outside { LEAVE = 0, GRID = 1, NO_WINDOW = 2 };
    bool adjustPosition = true;
    bool adjustLength = false;
    bool adjustVelocity = true;
    // Percentages, held to 0..100.
    int positionStrength = 100;
    int lengthStrength = 100;
    int velocityStrength = 100;
    int window = 100; // capture window in percent of the grid
    long grid = 120;  // ticks of the fallback grid (at least 1)
    Outside outside = LEAVE;
};

// The settings worked out for one run: window in ticks, strengths as fractions, the origin of
// the fallback grid.
struct GrooveRun {
    GrooveRun(const GrooveSettings& settings, long origin);
    const GrooveSettings& settings;
    long window;
    double sp, sl, sv;
    long origin;
    long grid;
};

// Whether the event takes part (selected syllables and note-ons).
bool TakesPartInGroove(const tagEVENT& e);
// Moves one taking-part event by the groove; the fallback grid applies to events outside the
// window with Outside::GRID.
void GrooveQuantizeEvent(tagEVENT& e, const Groove& groove, const GrooveRun& run);
void GridQuantizeEvent(tagEVENT& e, const GrooveRun& run);

// Quantizes the song's selection; returns the undo chain (null when nothing took part), which
// the caller pushes as one step or keeps to take a preview back. *complete becomes false when
// a record could not be made and the tracks after it were left alone.
CMusicBackupData* ApplyGrooveQuantize(CMusic* song, const Groove& groove,
                                      const GrooveSettings& settings, bool* complete = nullptr);
