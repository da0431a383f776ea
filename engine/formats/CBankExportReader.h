#pragma once
// Copies a bank held in a song file's SFBANK chunk out into a file of its own.

#include "formats/CBankReader.h"

class CBankExportReader : public CBankReader {
public:
    // 1 when the bank's bytes were copied to `outPath`; 0 when the bank is missing or linked
    // (no file is made then) or the copy failed (a part-written file is removed).
    virtual int ExportBank(const char* songPath, BYTE bank, const char* outPath, int native);
};
