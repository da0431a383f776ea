#pragma once
// The play list: the tracks linked for play, from the head sentinel of the engine block to its
// tail, in the order they were linked.

#include "records/EngineBlock.h"

namespace midiport32 {

// Takes a linked track out of the list and frees its node; its notes sound on to their end.
bool UnlinkTrack(EngineBlock& block, tagTRACK& track);

// Marks a track as having nothing left to play.
inline void MarkEnded(tagTRACK& track) {
    track.ended = 1;
    track.playerState = 8;
}

} // namespace midiport32
