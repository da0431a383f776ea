/*
 * Finds where the sections of an older song file start by stepping over its leading
 * length-prefixed blocks, each found from the length of the one before.
 */
#include "formats/OlderSections.h"

#include "formats/CFileReader.h"

#include <cstring>

namespace seqcore {

namespace {
constexpr long VERSION_AT = 11; // after "ZENT DATA V"
constexpr long FIRST_BLOCK = 16;
} // namespace

long OlderSectionStart(CFileReader& file) {
    char version[4];
    if (!file.Seek(VERSION_AT, 0) || !file.Read(version, 4, 1))
        return -1;
    const int blocks = std::memcmp(version, "3.00", 4) == 0 ? 5 : 2;
    std::int64_t at = FIRST_BLOCK;
    for (int i = 0; i < blocks; ++i) {
        DWORD length = 0;
        if (!file.Seek(long(at), 0) || !file.ReadU32(&length) ||
            std::int64_t(length) > file.GetRemaining())
            return -1;
        // The length leaves out its own four bytes: 10 at offset 16 leads to 30.
        at += 4 + std::int64_t(length);
    }
    return long(at);
}

} // namespace seqcore
