#pragma once
// The per-song notification procedures and the kinds of change they are told of.

#include "records/WinTypes.h"

#include <cstdint>

// The arguments of a procedure are pointer-sized so that a received buffer's address fits;
// signed values (data-update hints, -1 for all tracks) are passed sign-extended.
using MCBPARAM = std::uintptr_t;

// Returning 0 stops the walk for the change that is being reported.
using MusicCallbackProc = BOOL (*)(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2,
                                   MCBPARAM p3);

// Masks; p1, p2 and p3 by mask:
enum MusicCallbackMask : DWORD {
    MCB_MIDI_INPUT = 2,     // 1, short message, time stamp; or 2, buffer address, byte count.
                            // Runs on the MIDI-input thread: touch no window.
    MCB_POSITION = 8,       // current tick, current msec
    MCB_STATUS = 16,        // status byte, or 16 new song, 32 load begins, 64/80 track in/out
    MCB_DATA_UPDATE = 32,   // hint (MusicDataHint or a track number)
    MCB_BACKUP = 64,        // new top of the undo stack
    MCB_FROM_THRU = 256,    // From, Thru
    MCB_ACTIVE_TRACK = 512, // track number
    MCB_LENGTH = 1024,      // end tick
    MCB_BUSY = 2048,        // 1 a long operation begins, 0 it ended
};

// Hints of MCB_DATA_UPDATE beside a track number 0..255; receivers decide what to repaint.
enum MusicDataHint : long {
    MDH_ALL = -1,
    MDH_RECORDED = -2,
    MDH_SELECTION = -3,
    MDH_ACTIVE_TRACK = -4,
    MDH_LYRIC_MARK = -5,
    MDH_TEMPO = -6,
};
