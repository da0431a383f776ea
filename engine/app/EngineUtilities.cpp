/*
 * Checks whether a text consists of digits and signs, and copies a given number of bytes between
 * two open files.
 */
#include "seqcore/EngineUtilities.h"

#include <memory>
#include <new>

int IsNumberText(const char* text) {
    if (!text || !*text)
        return 0;
    for (; *text; ++text) {
        if (!(*text >= '0' && *text <= '9') && *text != '+' && *text != '-')
            return 0;
    }
    return 1;
}

int FileCopy(std::FILE* destination, std::FILE* source, DWORD bytes, DWORD block) {
    if (!destination || !source || block == 0)
        return 0;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[block]);
    if (!buffer)
        return 0;
    auto move = [&](std::size_t n) {
        return std::fread(buffer.get(), 1, n, source) == n &&
               std::fwrite(buffer.get(), 1, n, destination) == n;
    };
    for (DWORD i = 0; i < bytes / block; ++i) {
        if (!move(block))
            return 0;
    }
    // Copies the remainder: 10 bytes in blocks of 4 leave 2. An exact multiple leaves 0, which
    // counts as success.
    return move(bytes % block) ? 1 : 0;
}
