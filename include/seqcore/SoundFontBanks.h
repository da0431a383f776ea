#pragma once
// The SoundFont bank list's vocabulary: synth modes, bank numbers and the flag bits of a bank.

#include "records/WinTypes.h"

#include <cstddef>

// A synth mode: 0 to 2, or SBANK_UNCHANGED to leave the card as it is.
using SBANK = BYTE;
inline constexpr SBANK SBANK_UNCHANGED = 255;

inline constexpr int MAX_SOUNDFONTS = 128; // banks 0..127 have a slot; 1..127 are user banks

// Flag bits of a bank.
inline constexpr BYTE SF_LOADED = 1;    // in the card (a song file's list: to be loaded)
inline constexpr BYTE SF_BANK_FILE = 2; // a separate bank file, not yet held in the song
inline constexpr BYTE SF_TEMP_FILE = 4; // a temporary copy out of the song file
inline constexpr BYTE SF_FILE_LINK = 8; // the song refers to the file instead of holding it
