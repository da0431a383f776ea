/*
 * Works out the sizes and durations of PCM formats, checks which formats a device may be opened
 * with, and words the wave error codes. The derived fields that Pcm fills in agree with
 * FrameBytes, which IsDevicePcm later demands.
 */
#include "platform/WaveFormat.h"

#include <algorithm>

namespace platform {

// Stereo, 16 bits at 44100 gives a block of 4 bytes and 176400 bytes per second. Nothing is
// validated here; that is left to IsDevicePcm.
WaveFormat WaveFormat::Pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    format.blockAlign = std::uint16_t(format.FrameBytes());
    format.avgBytesPerSec = rate * format.blockAlign;
    format.extraSize = 0;
    return format;
}

unsigned WaveFormat::FrameBytes() const {
    return unsigned(channels) * bitsPerSample / 8;
}

// A partial frame at the end is not counted, and a format with no frame size yields 0 instead of a
// division by zero.
std::uint64_t WaveFormat::Frames(std::uint64_t bytes) const {
    const unsigned frame = FrameBytes();
    return frame ? bytes / frame : 0;
}

// Rounds down to whole milliseconds: 1000 bytes of that stereo format are 250 frames, or 5 ms.
std::uint64_t WaveFormat::DurationMs(std::uint64_t bytes) const {
    if (samplesPerSec == 0)
        return 0;
    return Frames(bytes) * 1000 / samplesPerSec;
}

// The block size must match the channels and width, since a format read from a file carries its
// own value.
bool WaveFormat::IsDevicePcm() const {
    const bool widthOk =
        bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
    return formatTag == WAVE_FORMAT_PCM && channels >= 1 && channels <= 8 && widthOk &&
           samplesPerSec >= MIN_DEVICE_RATE && samplesPerSec <= MAX_DEVICE_RATE &&
           blockAlign == FrameBytes();
}

bool WaveDeviceCaps::SupportsRate(std::uint32_t rate) const {
    return std::find(sampleRates.begin(), sampleRates.end(), rate) != sampleRates.end();
}

bool WaveDeviceCaps::SupportsBits(std::uint16_t width) const {
    return std::find(bits.begin(), bits.end(), width) != bits.end();
}

std::string WaveErrorText(int result) {
    switch (result) {
    case WAVE_OK:
        return "The command completed successfully.";
    case WAVE_ERROR:
        return "The wave device reported an error.";
    case WAVE_BAD_DEVICE_ID:
        return "There is no wave device of that number.";
    case WAVE_ALLOCATED:
        return "The wave device is already open.";
    case WAVE_NOT_OPEN:
        return "The wave device is not open.";
    case WAVE_INVALID_PARAM:
        return "A wave call was given an invalid parameter.";
    case WAVE_BAD_FORMAT:
        return "The wave device does not support this sample format.";
    case WAVE_STILL_PLAYING:
        return "The wave device is still playing.";
    }
    return "Unknown wave device error.";
}

} // namespace platform
