#include "formats/Scramble.h"

#include <cstdint>
#include <cstring>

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
    DWORD i = 0;
    // Eight rounds of the table end on a word bound: the data is XORed a word at a time, in
    // spans of that many bytes.
    constexpr std::size_t WORD_BYTES = sizeof(std::uint64_t);
    constexpr std::size_t MAX_TABLE = 32;
    if (tableSize <= MAX_TABLE) {
        const std::size_t span = tableSize * WORD_BYTES;
        std::uint64_t pattern[MAX_TABLE];
        BYTE bytes[MAX_TABLE * WORD_BYTES];
        for (std::size_t k = 0; k < span; ++k)
            bytes[k] = table[k % tableSize];
        std::memcpy(pattern, bytes, span);
        for (; length - i >= span; i += DWORD(span)) {
            for (std::size_t w = 0; w < tableSize; ++w) {
                std::uint64_t word;
                std::memcpy(&word, data + i + w * WORD_BYTES, WORD_BYTES);
                word ^= pattern[w];
                std::memcpy(data + i + w * WORD_BYTES, &word, WORD_BYTES);
            }
        }
    }
    for (; i < length; ++i)
        data[i] ^= table[i % tableSize];
}

} // namespace seqcore
