#pragma once
// PCM sample formats of the wave devices and wave files, and the result codes of wave calls.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
// The sample rates the devices take, in frames per second.
inline constexpr std::uint32_t MIN_DEVICE_RATE = 1000;
inline constexpr std::uint32_t MAX_DEVICE_RATE = 384000;

// The head of a format record as wave files store it (the first 18 bytes of "fmt ").
struct WaveFormat {
    std::uint16_t formatTag = WAVE_FORMAT_PCM;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSec = 11025;
    std::uint32_t avgBytesPerSec = 11025;
    std::uint16_t blockAlign = 1;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t extraSize = 0;

    // A PCM format with block size and bytes per second derived from the three values.
    static WaveFormat Pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);

    // Bytes of one frame (channels x bits / 8); 0 when either is 0.
    unsigned FrameBytes() const;
    // Whole frames in `bytes`; 0 for a format without frame size.
    std::uint64_t Frames(std::uint64_t bytes) const;
    // Playing time of `bytes` in milliseconds; 0 for a format without channels, bits or rate.
    std::uint64_t DurationMs(std::uint64_t bytes) const;
    // True for a format the devices play and capture: PCM, 1 to 8 channels, 8, 16, 24 or 32
    // bits, a rate of 1,000 to 384,000 and a block size that matches channels and bits.
    bool IsDevicePcm() const;

    bool operator==(const WaveFormat&) const = default;
};

// What a device can do. Devices convert the sample width themselves, so `bits` lists what a
// caller may ask for, not what the hardware takes.
struct WaveDeviceCaps {
    std::string name;
    std::uint16_t channels = 0;
    std::vector<std::uint32_t> sampleRates;
    std::vector<std::uint16_t> bits;

    bool SupportsRate(std::uint32_t rate) const;
    bool SupportsBits(std::uint16_t width) const;
};

// Result codes of wave calls; 0 is success.
enum WaveResult : int {
    WAVE_OK = 0,
    WAVE_ERROR = 1,         // the driver refused the call
    WAVE_BAD_DEVICE_ID = 2, // no device of that number
    WAVE_ALLOCATED = 4,     // the device is already open
    WAVE_NOT_OPEN = 5,      // a call that needs an open device
    WAVE_NO_MEMORY = 7,     // the samples cannot be held in memory
    WAVE_INVALID_PARAM = 11,
    WAVE_BAD_FORMAT = 32,    // the device does not take this format
    WAVE_STILL_PLAYING = 33, // a block is still queued
};

// The text a user is shown for a result code.
std::string WaveErrorText(int result);

} // namespace platform
