#pragma once
// Building blocks of the own decoders: bounded little-endian reads, checked sizes and the
// packed DIB they all produce.

#include "decoders/OwnImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dib {

inline constexpr std::size_t kFileHeader = 14;
inline constexpr std::size_t kInfoHeader = 40;
inline constexpr std::size_t kHeaders = kFileHeader + kInfoHeader;
// The largest picture side and DIB the decoders make.
inline constexpr std::uint32_t kMaxSide = 32768;
inline constexpr std::uint64_t kMaxBytes = 192ULL << 20;

// Little-endian reads; nothing when the bytes are not all inside data.
std::optional<std::uint16_t> U16(std::span<const std::uint8_t> data, std::size_t at);
std::optional<std::uint32_t> U32(std::span<const std::uint8_t> data, std::size_t at);

// The bytes of one row of width pixels of bits each, padded to four bytes; nothing when the
// width or the row is larger than the decoders take.
std::optional<std::size_t> RowLength(std::uint32_t width, std::uint32_t bits);

// A refusal with its reason.
OwnImageResult Refuse(int code, std::string error);

// A new DIB of width x height pixels of bits each with colours table entries (zero) and a
// zero pixel area. Refuses sizes beyond kMaxSide and kMaxBytes.
struct Builder {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t colours = 0;
    std::size_t rowLength = 0;
    DibBytes bytes;

    // DECODE_OK or a refusal. The pixel area is zero unless the caller will fill every row
    // whole (wholeRows).
    OwnImageResult Make(std::uint32_t w, std::uint32_t h, std::uint32_t bitCount,
                        std::uint32_t colourCount, bool wholeRows = false);
    // Colour table entry i (i < colours).
    void SetColour(std::uint32_t i, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The start of DIB row y, counted from the bottom.
    std::uint8_t* Row(std::uint32_t y) {
        return bytes.data() + kHeaders + std::size_t(colours) * 4 + std::size_t(y) * rowLength;
    }
    // Writes pixel x of bottom-up row y (x < width, y < height); value is cut to bits.
    void SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t value);
    OwnImageResult Finish();
};

// What a packed DIB made by a Builder holds, checked against its size.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t colours = 0;
    std::size_t rowLength = 0;
    std::size_t pixelOffset = 0;
};
// Nothing when the bytes are not a whole packed DIB of that form.
std::optional<Layout> Parse(std::span<const std::uint8_t> bytes);

} // namespace dib
