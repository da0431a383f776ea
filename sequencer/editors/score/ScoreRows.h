#pragma once
// The score pane's layout: its rows of staves (one per shown track, a grand staff for a track
// with two) laid out for the pane's width from the start tick on. Laying out answers the marks
// of every staff, the note area's left edge and the measure map, and paints nothing; the pane
// lays out when its song, rows, start tick, zoom or size change, and paints the last layout.

#include "editors/score/CNotation.h"
#include "editors/score/StaffLayout.h"

#include <QFontMetricsF>

#include <vector>

class CMusic;

struct tagSTAFFROW {
    int origin = 0;  // y of the first staff's origin
    int origin2 = 0; // y of the second staff's origin (grand staff)
    int top = 0;     // first staff's top and bottom lines
    int bottom = 0;
    int top2 = 0; // second staff's lines
    int bottom2 = 0;
    int rowTop = 0;
    int rowBottom = 0;
    int splitUpper = 0; // grand staff: the split key's y on each staff
    int splitLower = 0;
    int kind = 0;
    int track = 0;
    int firstItem = 0;
    int lastItem = -1;
    int firstItem2 = 0;
    int lastItem2 = -1;
    int lyricRow = 0;
};

// What the rows are laid out from besides the rows themselves.
struct ScoreRowsInput {
    CMusic* song = nullptr;
    const CNotation* notation = nullptr;
    const SpellingTable* spelling = nullptr;
    StaffMetrics metrics;
    long startTick = 0;
    int zoom = 240;     // pixels per four quarter notes
    long padding = 20;  // ticks a note on a bar line stands right of it
    int width = 0;      // the pane's width
    int right = 0;      // where the staves end (left of the scroll bar)
    int noteAreaX = 40; // the note area's edge when no staff has items
};

struct ScoreRowsLayout {
    struct Staff {
        ScoreMarks header; // lines, clef and signatures: painted over the whole row
        ScoreMarks items;  // painted inside the note area only
        int track = 0;
    };
    int noteAreaX = 40; // the note area's left edge: the staves' header width
    ScoreMarks frame;   // the grand staves' braces and the line joining the rows
    std::vector<Staff> staves;
    // The measure map of the staff laid out last; invalid while no staff has items.
    std::vector<MeasureMapEntry> map;
    bool mapValid = false;
};

// Lays the rows out; sets each row's first and last visible items (the item lists' entries
// from the one before the start tick to the one after the right edge).
ScoreRowsLayout LayOutScoreRows(const ScoreRowsInput& in, const QFontMetricsF& text,
                                std::vector<tagSTAFFROW>& rows);
