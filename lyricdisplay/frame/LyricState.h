#pragma once
// What the frame keeps of the lyrics for its panes: the line state, the singers of both lines,
// the line being sung and the syllable being wiped. The lyric controller changes it; the words
// pane reads it when it paints. User-interface thread only.

#include <array>

// Which line is sung and where the next line goes.
enum LineState : int {
    LINES_BOTH = 0,       // (for drawing) both lines
    LINES_NONE = 1,       // no line yet
    LINES_LINE1_SUNG = 2, // line 1 is sung; the next line goes to line 2
    LINES_LINE2_SUNG = 3, // line 2 is sung; the next line goes to line 1
};

struct LyricState {
    int lineState = LINES_NONE;
    std::array<int, 2> singers{}; // of line 1 and line 2: 0 default, 1 male, other female
    int currentLine = -1;
    // The syllable being wiped: its offset in the lyric text, where its wipe starts (pixels from
    // the line's x) and its width in pixels.
    int syllableOffset = -1;
    int syllablePrefix = 0;
    int syllableWidth = 0;
    bool playing = false;
    bool lyricsShown = true;
};
