#pragma once
// Where the paste dialog proposes to paste and how far apart its copies go.
//
// GUI thread.

#include <QString>

class CMusic;

// The first copy's tick: the proposal (-1 for none: the song's Thru); with snap, the start of
// the proposal's measure, or without a proposal the start of the measure after Thru's.
long PasteStart(const CMusic& song, long proposed, bool snap);

// Whole measures of song that cover the clipboard's range.
long PasteInterval(const CMusic& song, const CMusic& clipboard);

// An interval typed as a position rounded up to whole measures of song (a text that is not a
// position counts as 2:1:0).
long RoundIntervalToMeasures(const CMusic& song, const QString& text);
