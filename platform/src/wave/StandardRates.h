#pragma once
// The sample rates that the software devices offer, and the widths callers may ask for.

#include <cstdint>
#include <vector>

namespace platform {

inline const std::vector<std::uint32_t>& StandardSampleRates() {
    static const std::vector<std::uint32_t> rates{8000,  11025, 16000, 22050,
                                                  32000, 44100, 48000, 96000};
    return rates;
}

inline const std::vector<std::uint16_t>& ConvertedSampleWidths() {
    static const std::vector<std::uint16_t> widths{8, 16};
    return widths;
}

// The pace of the software devices: how often they move samples, in milliseconds.
inline constexpr int SOFTWARE_DEVICE_PERIOD_MS = 10;

} // namespace platform
