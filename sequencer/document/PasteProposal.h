#pragma once
// The paste position a pane proposes to the paste dialog: a tick (-1 for none) and whether the
// dialog rounds it to the start of its measure.

struct PasteProposal {
    long tick = -1;
    bool snap = true;
};
