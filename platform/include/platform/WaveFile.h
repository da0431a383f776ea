#pragma once
// Reading RIFF "WAVE" files: the format record of the "fmt " chunk and the samples of the
// "data" chunk. Every chunk is checked against the file's real size before it is read, so a
// truncated or corrupt file is refused instead of read past its end.

#include "platform/WaveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum WaveFileResult : int {
    WAVE_FILE_OK = 0,
    WAVE_FILE_CANNOT_OPEN = 1,
    WAVE_FILE_READ_FAILED = 2,
    WAVE_FILE_NOT_WAVE = 3,   // no RIFF "WAVE" header
    WAVE_FILE_NO_FORMAT = 4,  // no "fmt " chunk
    WAVE_FILE_BAD_FORMAT = 5, // a "fmt " chunk shorter than 16 bytes
    WAVE_FILE_NO_DATA = 6,    // no "data" chunk
    WAVE_FILE_TRUNCATED = 7,  // a chunk runs past the end of the file
    WAVE_FILE_TOO_LARGE = 8,  // a data chunk that cannot be held in memory
};

struct WaveFileContents {
    WaveFormat format;
    std::vector<std::uint8_t> data;
};

// Reads `path` into `out` (left as it was on failure).
WaveFileResult ReadWaveFile(const std::string& path, WaveFileContents& out);

// The text a user is shown for a result of ReadWaveFile.
std::string WaveFileErrorText(WaveFileResult result);

} // namespace platform
