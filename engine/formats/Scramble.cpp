#include "formats/Scramble.h"

namespace seqcore {

// Fixed for ever: files written with these tables must stay readable.
const BYTE kNativeScramble[kNativeScrambleSize] = {0x5A, 0xC3, 0x17, 0x8E, 0x61, 0xF4, 0x2B, 0x9D,
                                                   0x06, 0xB8, 0x73, 0xE1, 0x4C, 0x35, 0xDA, 0x80,
                                                   0x1F, 0x66, 0xA9, 0x52, 0xEC, 0x0B, 0x97, 0x3E};
const BYTE kOlderScramble[kOlderScrambleSize] = {0xA7, 0x1C, 0x69, 0xD2, 0x3B, 0x84, 0xF0,
                                                 0x4E, 0x25, 0xBD, 0x58, 0x93, 0x0E, 0xC6,
                                                 0x71, 0x2A, 0xE5, 0x9F, 0x36, 0x4D};

void Scramble(BYTE* data, DWORD length, const BYTE* table, std::size_t tableSize) {
    if (!data || !table || tableSize == 0)
        return;
    for (DWORD i = 0; i < length; ++i)
        data[i] ^= table[i % tableSize];
}

} // namespace seqcore
