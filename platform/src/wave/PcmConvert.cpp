/*
 * Converts wave samples between PCM bytes and interleaved floats, and floats between channel
 * counts and rates. Decode and Encode are inverse steps at the byte boundary, and Convert works
 * between them on floats alone. It maps channels first and resamples second, so Resample sees the
 * target channel count. No state is kept between calls.
 */
#include "PcmConvert.h"

#include <algorithm>
#include <cmath>

namespace platform::pcm {
namespace {

// Source and target counts must be non-zero. Outside the mono mix, channels are copied by index
// and the last source channel fills any excess: stereo to four gives L, R, R, R, while six to two
// keeps the first two.
std::vector<float> MapChannels(const std::vector<float>& in, unsigned from, unsigned to) {
    const std::size_t frames = in.size() / from;
    std::vector<float> out(frames * to);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* src = &in[f * from];
        float* dst = &out[f * to];
        if (to == 1 && from > 1) {
            float sum = 0;
            for (unsigned c = 0; c < from; ++c)
                sum += src[c];
            dst[0] = sum / float(from);
        } else {
            for (unsigned c = 0; c < to; ++c)
                dst[c] = src[std::min(c, from - 1)];
        }
    }
    return out;
}

std::vector<float> Resample(const std::vector<float>& in, unsigned channels, unsigned from,
                            unsigned to) {
    const std::size_t frames = in.size() / channels;
    if (frames == 0)
        return {};
    // The product is taken in 64 bits before dividing, so long inputs do not overflow; a
    // fractional last frame is dropped.
    const std::size_t outFrames = std::size_t(std::uint64_t(frames) * to / from);
    std::vector<float> out(outFrames * channels);
    const double step = double(from) / double(to);
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double at = double(f) * step;
        // Both neighbours stop at the last frame. Doubling the rate of 3 frames gives 6; the last
        // falls at 2.5, where both are frame 2, so it repeats that frame.
        const std::size_t i = std::min(std::size_t(at), frames - 1);
        const std::size_t j = std::min(i + 1, frames - 1);
        const float t = float(at - double(i));
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] = in[i * channels + c] * (1 - t) + in[j * channels + c] * t;
    }
    return out;
}

} // namespace

void Decode(const std::uint8_t* in, std::size_t samples, unsigned bits, float* out) {
    const unsigned width = bits / 8;
    for (std::size_t i = 0; i < samples; ++i, in += width) {
        switch (bits) {
        case 8:
            out[i] = (float(in[0]) - 128.0f) / 128.0f;
            break;
        case 16:
            out[i] = float(std::int16_t(in[0] | in[1] << 8)) / 32768.0f;
            break;
        case 24: {
            // The three bytes fill the top of the word so that the shift back extends the sign: FF
            // FF FF becomes FFFFFF00, then -1.
            const std::int32_t v =
                std::int32_t(std::uint32_t(in[0]) << 8 | std::uint32_t(in[1]) << 16 |
                             std::uint32_t(in[2]) << 24) >>
                8;
            out[i] = float(v) / 8388608.0f;
            break;
        }
        default: {
            const std::int32_t v =
                std::int32_t(std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                             std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24);
            out[i] = float(double(v) / 2147483648.0);
            break;
        }
        }
    }
}

void Encode(const float* in, std::size_t samples, unsigned bits, std::uint8_t* out) {
    const unsigned width = bits / 8;
    for (std::size_t i = 0; i < samples; ++i, out += width) {
        const double v = std::clamp(double(in[i]), -1.0, 1.0);
        if (bits == 8) {
            out[0] = std::uint8_t(std::clamp(std::lround(v * 128.0) + 128, 0L, 255L));
            continue;
        }
        const double full = std::ldexp(1.0, int(bits) - 1);
        // Full scale has no positive counterpart in two's complement: at 16 bits, 1.0 scales to
        // 32768 and is held at 32767, while -1.0 reaches -32768.
        const long long s =
            std::clamp(std::llround(v * full), -(long long)full, (long long)full - 1);
        for (unsigned b = 0; b < width; ++b)
            out[b] = std::uint8_t(std::uint64_t(s) >> (8 * b));
    }
}

std::vector<float> Convert(const std::vector<float>& frames, unsigned fromChannels,
                           unsigned fromRate, unsigned toChannels, unsigned toRate) {
    std::vector<float> mapped =
        fromChannels == toChannels ? frames : MapChannels(frames, fromChannels, toChannels);
    return fromRate == toRate ? mapped : Resample(mapped, toChannels, fromRate, toRate);
}

} // namespace platform::pcm
