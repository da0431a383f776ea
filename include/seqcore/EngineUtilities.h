#pragma once
// Small functions of the engine library that other parts share.

#include "records/WinTypes.h"

#include <cstdio>

// Exported under their plain names.
extern "C" {

// 1 when text is neither null nor empty and holds only decimal digits and plus or minus signs.
int IsNumberText(const char* text);

// Copies `bytes` bytes from the source stream's position to the destination's through a buffer
// of `block` bytes: whole blocks, then the rest. 1 when every read and write moved the full
// amount; 0 at the first short one, when the buffer cannot be had or `block` is 0.
int FileCopy(std::FILE* destination, std::FILE* source, DWORD bytes, DWORD block);

} // extern "C"
