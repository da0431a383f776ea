#pragma once
// The scrambling step of the native formats: packed event data is XORed with a short repeating
// table, byte i with table[i mod its length]. Applying it twice restores the data.

#include <records/WinTypes.h>

#include <cstddef>

namespace seqcore {

inline constexpr std::size_t kNativeScrambleSize = 24; // the current native format
inline constexpr std::size_t kOlderScrambleSize = 20;  // the older format's version 3.00

extern const BYTE kNativeScramble[kNativeScrambleSize];
extern const BYTE kOlderScramble[kOlderScrambleSize];

void Scramble(BYTE* data, DWORD length, const BYTE* table, std::size_t tableSize);

} // namespace seqcore
