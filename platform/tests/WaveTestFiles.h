#pragma once
// Wave files for tests: RIFF pieces built by hand, and tones made by sox.

#include "platform/WaveFormat.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

// A chunk; `declared` stands in for the real size when given.
inline std::string Chunk(const std::string& id, const std::string& body,
                         std::uint32_t declared = 0) {
    std::string out = id + Le(declared ? declared : std::uint32_t(body.size()), 4) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
    return "RIFF" + Le(std::uint32_t(4 + chunks.size()), 4) + form + chunks;
}

inline std::string FormatBytes(const platform::WaveFormat& f) {
    return Le(f.formatTag, 2) + Le(f.channels, 2) + Le(f.samplesPerSec, 4) +
           Le(f.avgBytesPerSec, 4) + Le(f.blockAlign, 2) + Le(f.bitsPerSample, 2) + Le(0, 2);
}

inline std::string FormatChunk(const platform::WaveFormat& f) {
    return Chunk("fmt ", FormatBytes(f).substr(0, 16));
}

// A sine tone of `seconds` at `hertz`, half scale, without dither so that every width
// rounds the same signal.
inline bool MakeToneWithSox(const std::filesystem::path& path, const std::string& options,
                            const std::string& seconds, const std::string& hertz) {
    const std::string command = "sox -D -n " + options + " '" + path.string() + "' synth " +
                                seconds + " sine " + hertz + " vol 0.5 2>/dev/null";
    return std::system(command.c_str()) == 0;
}
