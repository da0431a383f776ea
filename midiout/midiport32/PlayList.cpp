/*
 * Links tracks into the engine block's doubly linked play list and takes them out again. A track's
 * node pointer doubles as its linked flag: it is set when the node joins the list and cleared once
 * the node is freed. Removal comes in two kinds sharing Detach and Free: UnlinkTrack leaves the
 * notes sounding, while _32_DeletePlayTrack cuts them.
 */
#include "PlayList.h"

#include "Backend.h"

#include "midiport32/midiport32.h"

namespace midiport32 {
namespace {

// Takes a linked track's node out of the list; null when the track is not linked.
PlayTrackNode* Detach(EngineBlock& block, tagTRACK& track) {
    PlayTrackNode* node = track.node;
    // The sentinels belong to the block and must never be unlinked or freed; because they stay, a
    // linked node has both neighbours and needs no end cases.
    if (node == nullptr || node == &block.head || node == &block.tail) {
        return nullptr;
    }
    node->previous->next = node->next;
    node->next->previous = node->previous;
    --block.playTracks;
    return node;
}

bool Free(tagTRACK& track, PlayTrackNode* node) {
    if (!_32_MemoryFree(node)) {
        return false;
    }
    track.node = nullptr;
    return true;
}

} // namespace

bool UnlinkTrack(EngineBlock& block, tagTRACK& track) {
    PlayTrackNode* node = Detach(block, track);
    return node != nullptr && Free(track, node);
}

} // namespace midiport32

using namespace midiport32;

BOOL _32_AddPlayTrack(tagTRACK* track) {
    if (track == nullptr || track->node != nullptr) {
        return FALSE;
    }
    EngineBlock& block = TheBackend().block;
    PlayTrackNode* tail = &block.tail;
    if (tail->previous == nullptr) {
        return FALSE; // the engine has not linked the sentinels since the block was zeroed
    }
    const tagMUSIC& song = block.songs[track->song];
    // The last event must not lie behind the song: with the song at tick 960 and a last event at
    // 950 the track is marked ended and reported as a success, without a node.
    const bool playable = track->events != nullptr && track->count > 0 &&
                          track->playIndex < track->count &&
                          track->events[track->count - 1].tick >= song.tick;
    if (!playable) {
        MarkEnded(*track);
        return TRUE;
    }
    auto* node = static_cast<PlayTrackNode*>(_32_MemoryAlloc(sizeof(PlayTrackNode)));
    if (node == nullptr) {
        return FALSE;
    }
    // The node is allocated first, so running out of memory doesn't leave a device newly opened; a
    // refused open gives the node back.
    if (!_32_IsOutDeviceOpen(track->device) && !_32_OutDeviceOpen(track->device)) {
        _32_MemoryFree(node);
        return FALSE;
    }
    node->track = track;
    node->next = tail;
    node->previous = tail->previous;
    tail->previous->next = node;
    tail->previous = node;
    track->node = node;
    ++block.playTracks;
    return TRUE;
}

BOOL _32_DeletePlayTrack(tagTRACK* track) {
    if (track == nullptr) {
        return FALSE;
    }
    Backend& backend = TheBackend();
    PlayTrackNode* node = Detach(backend.block, *track);
    if (node == nullptr) {
        return FALSE;
    }
    // The result is ignored so that a refusing device can't keep the track from being freed.
    backend.devices.AllNotesOff(track->device, track, backend.block);
    return Free(*track, node);
}
