#pragma once
// What the two bank readers share: the chunk search of the native song files and the walk of
// the SFBANK chunk to one bank's entry. They read a song file only for its banks; they are no
// song readers (Load and LoadTrack know no file).

#include "formats/CFileReader.h"

class CBankReader : public CFileReader {
public:
    long Load(CMusic*, const char*, ResourceModule, const char*) override { return 0; }
    long LoadTrack(CTrack*, const char*, WORD, ResourceModule, const char*) override { return 0; }

    // Where the chunk `name` starts (its length field), searching from `from`; 0 when the file
    // has none, -1 without a disk file.
    virtual long FindChunk(const char* name, long from);

protected:
    // Opens `songPath` and leaves the position at the data of bank `bank`'s entry in its SFBANK
    // chunk (searched from 19 for a native file, after the fixed blocks of an older one). 0 when
    // the file, the chunk or the entry is missing, or the chunk is damaged.
    int FindBankEntry(const char* songPath, BYTE bank, int native, DWORD* length, BYTE* link);
};
