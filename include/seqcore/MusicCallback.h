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

// Masks; p1, p2 and p3 by mask, and the thread that calls. No procedure is called with the
// busy byte held: notices raised under it are delivered, in order, right after its release
// (so a procedure may play, stop, move the position and edit the song). The song's callback
// list is not locked during a call; unregistering waits until other threads have left it.
enum MusicCallbackMask : DWORD {
    MCB_MIDI_INPUT = 2,     // 1, short message, time stamp; or 2, buffer address, byte count.
                            // On the MIDI-input thread, with the input dispatch lock held: touch
                            // no window, add or delete no song, track or port (post instead).
    MCB_POSITION = 8,       // current tick, current msec. On the thread that moved the position.
    MCB_STATUS = 16,        // status byte, or 16 new song, 32 load begins, 64/80 track in/out.
                            // On the thread that changed it; the end of a song on the thread
                            // of the engine's message window (the GUI thread).
    MCB_DATA_UPDATE = 32,   // hint (MusicDataHint or a track number). On the editing thread.
    MCB_BACKUP = 64,        // new top of the undo stack. On the editing thread.
    MCB_FROM_THRU = 256,    // From, Thru. On the editing thread.
    MCB_ACTIVE_TRACK = 512, // track number. On the editing thread.
    MCB_LENGTH = 1024,      // end tick. On the editing thread.
    MCB_BUSY = 2048,        // 1 a long operation begins, 0 it ended. On the thread running it.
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
