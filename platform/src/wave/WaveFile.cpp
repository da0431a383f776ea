/*
 * Loads a RIFF WAVE file into a format and a block of sample bytes, and puts its result codes into
 * words. ReadWaveFile checks the header, then walks the chunks until it has one format and one
 * data chunk, in either order. Sizes are checked against the file's length before a body is read,
 * and a failure returns at once with its own code.
 */
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// The largest "fmt " body read: WAVEFORMATEXTENSIBLE is 40 bytes.
constexpr std::size_t MAX_FORMAT_BYTES = 40;

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// A zero-length read succeeds without touching the buffer, which may be null for an empty data
// chunk. A short read counts as failure.
bool ReadExact(std::FILE* f, void* into, std::size_t bytes) {
    return bytes == 0 || std::fread(into, 1, bytes, f) == bytes;
}

// Needs at least 16 bytes, which the caller checks. The later fields are read only when the size
// covers them: the extra size ends at byte 18, the sub-format's first two bytes at 26.
WaveFormat ParseFormat(const std::uint8_t* p, std::size_t size) {
    WaveFormat format;
    format.formatTag = U16(p);
    format.channels = U16(p + 2);
    format.samplesPerSec = U32(p + 4);
    format.avgBytesPerSec = U32(p + 8);
    format.blockAlign = U16(p + 12);
    format.bitsPerSample = U16(p + 14);
    format.extraSize = size >= 18 ? U16(p + 16) : 0;
    // An extensible record whose sub-format is integer PCM is plain PCM to the devices.
    if (format.formatTag == WAVE_FORMAT_EXTENSIBLE && size >= 26 && format.extraSize >= 22 &&
        U16(p + 24) == WAVE_FORMAT_PCM) {
        format.formatTag = WAVE_FORMAT_PCM;
        format.extraSize = 0;
    }
    return format;
}

} // namespace

WaveFileResult ReadWaveFile(const std::string& path, WaveFileContents& out) {
    File f(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    // Only a regular file has a size that the chunk walk can rely on, so folders and pipes are
    // turned away here.
    if (!f || fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return WAVE_FILE_CANNOT_OPEN;
    const std::uint64_t fileSize = std::uint64_t(st.st_size);

    std::uint8_t header[12];
    if (fileSize < sizeof header)
        return WAVE_FILE_NOT_WAVE;
    if (!ReadExact(f.get(), header, sizeof header))
        return WAVE_FILE_READ_FAILED;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return WAVE_FILE_NOT_WAVE;

    // The RIFF size is not trusted: writers that stream leave it 0 or wrong. Chunks are walked
    // up to the file's real end instead.
    bool haveFormat = false;
    WaveFormat format;
    std::vector<std::uint8_t> data;
    bool haveData = false;
    std::uint64_t pos = sizeof header;
    // Runs while a whole 8-byte chunk header still fits; fewer stray bytes at the end are ignored.
    // It stops once both chunks are found, so later chunks are not examined.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        std::uint8_t chunk[8];
        if (fseeko(f.get(), off_t(pos), SEEK_SET) != 0 || !ReadExact(f.get(), chunk, 8))
            return WAVE_FILE_READ_FAILED;
        const std::uint64_t size = U32(chunk + 4);
        const std::uint64_t body = pos + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap. Adding
        // size to body instead would need its own thought about overflow.
        if (size > fileSize - body)
            return WAVE_FILE_TRUNCATED;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return WAVE_FILE_BAD_FORMAT;
            std::uint8_t bytes[MAX_FORMAT_BYTES] = {};
            // A longer format chunk is read only in part. The next turn seeks from the chunk's
            // stated size, so the unread rest is skipped.
            const std::size_t take = std::size_t(std::min<std::uint64_t>(size, sizeof bytes));
            if (!ReadExact(f.get(), bytes, take))
                return WAVE_FILE_READ_FAILED;
            format = ParseFormat(bytes, take);
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            if (size > std::numeric_limits<std::size_t>::max() / 2)
                return WAVE_FILE_TOO_LARGE;
            try {
                data.resize(std::size_t(size));
            } catch (const std::bad_alloc&) {
                return WAVE_FILE_TOO_LARGE;
            }
            if (!ReadExact(f.get(), data.data(), data.size()))
                return WAVE_FILE_READ_FAILED;
            haveData = true;
        }
        // A 5-byte body starting at 44 ends at 49, and the next chunk is sought at 50.
        pos = body + size + (size & 1); // chunks are padded to an even length
    }
    if (!haveFormat)
        return WAVE_FILE_NO_FORMAT;
    if (!haveData)
        return WAVE_FILE_NO_DATA;
    // The caller's contents change only here, after everything was read, so a failed load leaves
    // them as they were.
    out.format = format;
    out.data = std::move(data);
    return WAVE_FILE_OK;
}

std::string WaveFileErrorText(WaveFileResult result) {
    switch (result) {
    case WAVE_FILE_OK:
        return "The wave file was read.";
    case WAVE_FILE_CANNOT_OPEN:
        return "The wave file cannot be opened.";
    case WAVE_FILE_READ_FAILED:
        return "The wave file cannot be read.";
    case WAVE_FILE_NOT_WAVE:
        return "The file is not a RIFF WAVE file.";
    case WAVE_FILE_NO_FORMAT:
        return "The wave file has no format chunk.";
    case WAVE_FILE_BAD_FORMAT:
        return "The wave file's format chunk is too short.";
    case WAVE_FILE_NO_DATA:
        return "The wave file has no data chunk.";
    case WAVE_FILE_TRUNCATED:
        return "The wave file is truncated: a chunk runs past its end.";
    case WAVE_FILE_TOO_LARGE:
        return "The wave file's data is too large to be loaded.";
    }
    return "Unknown wave file error.";
}

} // namespace platform
