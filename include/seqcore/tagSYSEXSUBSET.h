#pragma once
// The editor's side of one system-exclusive bank slot of a song: its name, the engine's view of
// the slot's data and its output port. The player's side is tagSYSEX in back-end memory.

#include "records/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr int SYSEX_SLOTS = 256;
inline constexpr std::size_t SYSEX_NAME = 257; // at most 256 characters and the zero

#pragma pack(push, 1)

struct tagSYSEXSUBSET {
    char name[SYSEX_NAME];
    std::uint8_t* data; // the slot's bytes as the engine sees them, or null
    std::uint16_t port;
};

#pragma pack(pop)

static_assert(offsetof(tagSYSEXSUBSET, data) == 257);
static_assert(sizeof(tagSYSEXSUBSET) == 257 + sizeof(void*) + 2);
