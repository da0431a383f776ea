#pragma once
// The lyric strip's edits of a lyric track: a syllable dragged (moved, an edge moved, or moved
// with everything after it), deleted, fitted to a note, typed text (one syllable, or syllables
// spread over a span), lyric marks inserted, and the automatic timing from a note track. Each
// is one undo step. Text and marks go into the song's lyric track, which a new track at the
// highest free number becomes when the song has none; its undo record is the step's last.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>

#include <string>
#include <vector>

class CMusic;

enum class SyllableDrag {
    MOVE,           // the syllable alone
    LEFT_EDGE,      // its start, its end staying
    RIGHT_EDGE,     // its end
    WITH_FOLLOWING, // the syllable and every event after it
};

// Drags event `index` of track `track` by delta ticks (labelled 4); the lyric is rebuilt. False
// when there is no such event or nothing could be recorded.
bool DragSyllable(CMusic* song, int track, DWORD index, SyllableDrag how, long delta);

// Deletes event `index` of track `track` (labelled 5).
bool DeleteSyllable(CMusic* song, int track, DWORD index);

// Sets syllable `index` of track `track` to start at `start` lasting `length` (labelled 4).
bool FitSyllable(CMusic* song, int track, DWORD index, long start, long length);

// Times the syllables of track `track` from tick `from` on by the notes of `noteTrack`
// (labelled 7).
bool AutoTimeLyrics(CMusic* song, int track, int noteTrack, long from);

// Typed lyric text: into syllable `syllable` (its text, or spread over its span) or, with no
// syllable (-1), at `tick` (one syllable a beat long, or spread up to the next syllable).
struct LyricTextEdit {
    long syllable = -1;
    long tick = 0;
    bool spread = false;
    std::string text;
};

// The lyric track is lyricTrack when it names a track, else the song's lyric track, else a new
// one; lyricTrack is set to it. The edit is labelled 4 on a syllable, else 3. Returns whether the
// song changed (a new track alone counts).
bool EditLyricText(CMusic* song, short& lyricTrack, const LyricTextEdit& edit);

// Inserts the marks (line break, prepare line, display command) at tick, in order, into the
// lyric track found as EditLyricText finds it (labelled 3). A display command gets an empty text
// slot of its own. Returns whether the song changed.
bool InsertLyricMarks(CMusic* song, short& lyricTrack, long tick, const std::vector<BYTE>& marks);
