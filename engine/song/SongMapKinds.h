#pragma once
// The tempo, meter and key maps of a song behind one description, so that the clipboard and
// range operations treat the three alike.

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

struct SongMapKind {
    DWORD contentFlag; // CMusic::CLIP_TEMPOS, CLIP_METERS or CLIP_KEYS
    DWORD (CMusic::*count)() const;
    DWORD (CMusic::*indexAt)(long) const; // the entry in force at a tick
    long (*tickOf)(const CMusic& song, DWORD index);
    int (CMusic::*deleteMulti)(DWORD first, DWORD last, int notify);
    int (CMusic::*slide)(DWORD first, DWORD last, long shift);
    int (CMusicBackupData::*packWhole)(); // an undo record of the whole map
    // `to`'s map becomes entries first..last of `from`'s, byte for byte.
    int (*copyRange)(CMusic& to, const CMusic& from, DWORD first, DWORD last);
    // Inserts the values of `from`'s entry at `tick` of `to` (replacing an entry of that tick).
    int (*insert)(CMusic& to, long tick, const CMusic& from, DWORD index);
    // `to`'s entry at toIndex takes the values of `from`'s entry.
    int (*assign)(CMusic& to, DWORD toIndex, const CMusic& from, DWORD index);
};

extern const SongMapKind TEMPO_MAP;
extern const SongMapKind METER_MAP;
extern const SongMapKind KEY_MAP;
inline const SongMapKind* const SONG_MAPS[] = {&TEMPO_MAP, &METER_MAP, &KEY_MAP};
