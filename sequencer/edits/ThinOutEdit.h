#pragma once
// Thinning out controller or pitch-wheel data among the selected events of the selected
// tracks, as one undo step: by count (every N-th matching event, counted across the tracks,
// goes) or by threshold (an event whose value differs from the last kept one by less than T
// goes).
//
// GUI thread.

class CMusic;

struct ThinOutParams {
    bool wheel = false; // pitch wheel instead of a controller
    int controller = 0;
    bool byCount = true;
    int count = 2;     // N
    int threshold = 5; // T
};

// The number of events removed.
long ThinOut(CMusic* song, const ThinOutParams& params);
