#pragma once
// What MIDI input hands the engine: a short message, or a system-exclusive buffer that a song
// lent to an input device (its input header).

#include "records/WinTypes.h"

struct MIDIHDR {
    BYTE* data = nullptr;
    DWORD bufferLength = 0;
    DWORD bytesRecorded = 0;
    DWORD flags = 0; // MHDR_*
};
inline constexpr DWORD MHDR_DONE = 1;
inline constexpr DWORD MHDR_PREPARED = 2;
inline constexpr DWORD MHDR_INQUEUE = 4;

// Kinds of what the input procedure is handed.
inline constexpr UINT MIM_DATA = 0x3C3;     // p1 the short message, p2 its time stamp in ms
inline constexpr UINT MIM_LONGDATA = 0x3C4; // p1 the filled MIDIHDR*, p2 the time stamp
