#pragma once
// A track that owns its play record and its event memory instead of borrowing them from a song
// and the back end. Undo records keep their track copies in it; it is never played.

#include "seqcore/CTrack.h"

class CIndependentTrack : public CTrack {
public:
    CIndependentTrack();
    ~CIndependentTrack() override;

    // Sets the owner and the number on the private record, then empties the track.
    int Create(CMusic* music, short number) override;
    using CTrack::Create;
    // Neither marks the song modified: the copy is not part of the song.
    int DeleteEvents() override;
    int SetNumEvents(long count) override;

protected:
    tagEVENT* AllocEventBlock(DWORD count) override;
    int FreeEventBlock(tagEVENT* block) override;
    tagEVENT* EngineAddress(tagEVENT* block) override { return block; }
    // Never played: freed at once.
    void RetireEventBlock(tagEVENT* block) override { FreeEventBlock(block); }
};
