#pragma once
// Sample conversions between PCM bytes and floats, channel counts and rates, for the wave
// devices. 8-bit PCM is unsigned, wider PCM signed little-endian; floats lie in [-1, 1].

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::pcm {

void Decode(const std::uint8_t* in, std::size_t samples, unsigned bits, float* out);
// Clamps to [-1, 1] before it encodes.
void Encode(const float* in, std::size_t samples, unsigned bits, std::uint8_t* out);

// Interleaved frames in another channel count and rate: several channels mix to mono by their
// mean, mono is copied to every channel, the rate changes by linear interpolation.
std::vector<float> Convert(const std::vector<float>& frames, unsigned fromChannels,
                           unsigned fromRate, unsigned toChannels, unsigned toRate);

} // namespace platform::pcm
