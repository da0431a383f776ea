#pragma once
// One digital audio clip of a song, started by wave events (type 12) naming its slot. Packed
// as the engine's other song records; the data pointer takes its natural size.

#include "records/WinTypes.h"

#include <cstddef>

inline constexpr int MAX_WAVES = 256;
inline constexpr std::size_t WAVE_NAME_LENGTH = 256; // characters, without the terminator

#pragma pack(push, 1)
struct tagWAVE {
    BYTE reserved;
    WORD number; // the slot the wave sits in
    char name[WAVE_NAME_LENGTH + 1];
    BYTE channels; // 1 mono, 2 stereo
    BYTE bitsPerSample;
    DWORD sampleRate;
    DWORD size; // bytes of sample data
    BYTE* data; // the samples: a block from std::malloc, owned (and freed) by the song
};
#pragma pack(pop)

static_assert(sizeof(tagWAVE) == 270 + sizeof(BYTE*));
static_assert(offsetof(tagWAVE, name) == 3);
static_assert(offsetof(tagWAVE, channels) == 260);
static_assert(offsetof(tagWAVE, sampleRate) == 262);
static_assert(offsetof(tagWAVE, data) == 270);
