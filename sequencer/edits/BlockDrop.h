#pragma once
// The measure grid's block drop: the selected events of every track dropped some tracks and
// measures away, moved or copied, as one undo step.
//
// GUI thread; safe while the song plays.

class CMusic;

struct BlockDropParams {
    enum Mode { MIX = 0, REPLACE = 1, INSERT = 2 };
    int rowDelta = 0;      // tracks to move by
    int measureDelta = 0;  // measures to move by, counted from anchorMeasure
    int anchorMeasure = 0; // the measure the drag started from
    int firstMeasure = 0;  // the measures of the dragged block before the drop
    int lastMeasure = 0;
    bool copy = false; // copies stay selected beside the originals, which lose their selection
    // MIX merges into what is there; REPLACE deletes the target measures' events first; INSERT
    // slides the target's events from the first target measure on by the block's length.
    Mode mode = MIX;
};

// Drops the block: missing target tracks are made; the moved events keep their payload and
// arrive selected. Every undo record is made before the song changes, so a record that cannot
// be made leaves the song as it was (false). False too when nothing moves or nothing is
// selected.
bool DropBlock(CMusic* song, const BlockDropParams& drop);
