/*
 * Walks the chunks of a song file to SFBANK, then its entries to the wanted bank. FindBankEntry
 * leaves the file open at the bank's data, and possibly open on failure too, so callers must
 * Close.
 */
#include "formats/CBankReader.h"

#include "formats/OlderSections.h"

#include <cstring>

long CBankReader::FindChunk(const char* name, long from) {
    if (!HasFile() || IsFileImageMode() || IsResourceMode())
        return -1;
    std::int64_t offset = from;
    for (;;) {
        DWORD length = 0;
        char found[6];
        if (!Seek(long(offset), 0) || !ReadU32(&length) || !Read(found, 1, 6))
            return 0;
        if (std::memcmp(found, name, 6) == 0)
            return long(offset);
        // The length leaves out its own four bytes: a chunk at 19 with length 100 is followed by
        // one at 123. Past the last chunk a read fails and ends the loop.
        offset += std::int64_t(length) + 4;
    }
}

int CBankReader::FindBankEntry(const char* songPath, BYTE bank, int native, DWORD* length,
                               BYTE* link) {
    if (!songPath || !Open(songPath, nullptr, 0, nullptr))
        return 0;
    const long sections = native ? 19 : seqcore::OlderSectionStart(*this);
    const long chunk = sections < 0 ? 0 : FindChunk("SFBANK", sections);
    BYTE first = 0, count = 0, mode = 0;
    DWORD zero = 0;
    // Skips the length and the 6-byte name; the entries begin 17 bytes into the chunk.
    if (chunk <= 0 || !Seek(chunk, 0) || !ReadU32(&zero) || !Seek(6, 1) || !ReadU8(&first) ||
        !ReadU8(&count) || !ReadU8(&mode) || !ReadU32(&zero))
        return 0;
    for (int entry = 0; entry < count; ++entry) {
        DWORD size = 0, reserved = 0;
        BYTE flag = 0, number = 0;
        if (!ReadU32(&size) || !ReadU8(&flag) || !ReadU32(&reserved) || !ReadU8(&number))
            return 0;
        // An entry longer than the rest of the file is damage, not a bank.
        if (std::int64_t(size) > GetRemaining())
            return 0;
        if (number == bank) {
            *length = size;
            *link = flag;
            return 1;
        }
        if (!Seek(long(size), 1))
            return 0;
    }
    return 0;
}
