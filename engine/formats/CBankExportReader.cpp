/*
 * Finds a bank's entry in a song file and copies its bytes from the position the search leaves.
 */
#include "formats/CBankExportReader.h"

#include "seqcore/EngineUtilities.h"

#include <cstdio>

namespace {
constexpr DWORD COPY_BLOCK = 256 * 1024;
}

int CBankExportReader::ExportBank(const char* songPath, BYTE bank, const char* outPath,
                                  int native) {
    DWORD length = 0;
    BYTE link = 0;
    // A linked entry holds a file name, not bank data.
    if (!outPath || !FindBankEntry(songPath, bank, native, &length, &link) || link == 1) {
        Close();
        return 0;
    }
    std::FILE* out = std::fopen(outPath, "w+be");
    if (!out) {
        Close();
        return 0;
    }
    int result = FileCopy(out, m_file, length, COPY_BLOCK);
    // Closing flushes buffered bytes, so a write error may show only here.
    if (std::fclose(out) != 0)
        result = 0;
    if (!Close())
        result = 0;
    if (!result)
        std::remove(outPath);
    return result;
}
