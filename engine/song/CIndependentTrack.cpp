// A track with its own record and event memory, for undo copies.

#include "seqcore/CIndependentTrack.h"

#include "platform/LargeBlock.h"

#include <cstdlib>

// Gives a track a zeroed record from the C heap and event blocks from the platform layer, both
// released by the track itself; Create must tie it to a song and a number before use.
CIndependentTrack::CIndependentTrack() {
    m_record = static_cast<tagTRACK*>(std::calloc(1, sizeof(tagTRACK)));
}

CIndependentTrack::~CIndependentTrack() {
    // Delete then runs without a song. It must come before the free, because the event array is
    // reached through the record.
    m_music = nullptr;
    Delete();
    std::free(m_record);
    m_record = nullptr;
}

int CIndependentTrack::Create(CMusic* music, short number) {
    if (m_record == nullptr)
        return 0;
    SetMusic(music);
    SetNumber(number);
    return Create();
}

int CIndependentTrack::DeleteEvents() {
    // Having nothing to free counts as success.
    if (m_record == nullptr || m_record->events == nullptr)
        return 1;
    return ReleaseEventArray();
}

int CIndependentTrack::SetNumEvents(long count) {
    return count == 0 ? DeleteEvents() : ResizeEvents(count);
}

tagEVENT* CIndependentTrack::AllocEventBlock(DWORD count) {
    return static_cast<tagEVENT*>(platform::AllocateZeroed(std::size_t(count) * sizeof(tagEVENT)));
}

int CIndependentTrack::FreeEventBlock(tagEVENT* block) {
    platform::FreeBlock(block);
    return 1;
}
