/*
 * Builds and checks the packed DIB that the decoders hand on: a file header, an information
 * header, a colour table of 4-byte entries and rows from the bottom up. A decoder calls Make
 * first, which sizes the block and writes the headers, then fills colours and pixels, and last
 * calls Finish, which moves the bytes into the result. Until Make succeeds there is no block for
 * the other methods to write to. Parse goes the other way and accepts only the form that Make
 * writes.
 */
#include "decoders/Dib.h"

#include <cstring>
#include <new>

namespace dib {

namespace {

// Writing byte by byte gives little-endian order on any host and needs no alignment, as with the
// field at offset 2.
void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

bool ValidBits(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::optional<std::uint16_t> U16(std::span<const std::uint8_t> data, std::size_t at) {
    // The first test keeps the subtraction from wrapping; at + 2 is never formed, so a huge offset
    // is refused too.
    if (at > data.size() || data.size() - at < 2)
        return std::nullopt;
    return std::uint16_t(data[at] | (data[at + 1] << 8));
}

std::optional<std::uint32_t> U32(std::span<const std::uint8_t> data, std::size_t at) {
    if (at > data.size() || data.size() - at < 4)
        return std::nullopt;
    // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int,
    // would reach the sign bit.
    return std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
           (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24);
}

// Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which makes 4 units or 16
// bytes. A result is at least 4, so callers may divide by it.
std::optional<std::size_t> RowLength(std::uint32_t width, std::uint32_t bits) {
    if (width == 0 || width > kMaxSide || bits == 0 || bits > 32)
        return std::nullopt;
    // At most 32768 x 32 + 31 bits: no overflow in 64 bits.
    return std::size_t((std::uint64_t(width) * bits + 31) / 32 * 4);
}

OwnImageResult Refuse(int code, std::string error) {
    OwnImageResult result;
    result.code = code;
    result.error = std::move(error);
    return result;
}

OwnImageResult Builder::Make(std::uint32_t w, std::uint32_t h, std::uint32_t bitCount,
                             std::uint32_t colourCount, bool wholeRows) {
    if (w == 0 || h == 0)
        return Refuse(DECODE_STREAM, "the picture has no pixels");
    if (w > kMaxSide || h > kMaxSide)
        return Refuse(DECODE_MEMORY, "the picture is wider or higher than 32768 pixels");
    if (!ValidBits(bitCount) || colourCount > 256)
        return Refuse(DECODE_DEPTH, "the decoders make no picture of that depth");
    const auto row = RowLength(w, bitCount);
    if (!row)
        return Refuse(DECODE_MEMORY, "the picture's rows are too long");
    // Computed in 64 bits, as 32768 x 32768 pixels of 32 bits come to 4 GiB. The kMaxBytes limit
    // then makes the total fit the 32-bit header fields.
    const std::uint64_t pixels = std::uint64_t(*row) * h;
    const std::uint64_t total = kHeaders + std::uint64_t(colourCount) * 4 + pixels;
    if (total > kMaxBytes)
        return Refuse(DECODE_MEMORY, "the picture is larger than the display takes");
    try {
        // The fields are set only after this succeeds, so a refusal leaves the builder's sizes as
        // they were.
        bytes.resize(std::size_t(total));
    } catch (const std::bad_alloc&) {
        return Refuse(DECODE_MEMORY, "out of memory for the picture");
    }
    const std::size_t tableEnd = kHeaders + std::size_t(colourCount) * 4;
    // The headers are cleared in either case, because the fields not written below rely on being
    // zero. With wholeRows the caller must write each row in full, padding included.
    std::memset(bytes.data(), 0, wholeRows ? tableEnd : bytes.size());
    width = w;
    height = h;
    bits = bitCount;
    colours = colourCount;
    rowLength = *row;
    std::uint8_t* p = bytes.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, std::uint32_t(total));
    // The pixels follow the table directly: with 16 colours they start at 54 + 64 = 118.
    Put32(p + 10, std::uint32_t(kHeaders + std::size_t(colours) * 4));
    Put32(p + 14, kInfoHeader);
    Put32(p + 18, width);
    Put32(p + 22, height);
    Put16(p + 26, 1);
    Put16(p + 28, bits);
    Put32(p + 30, 0);
    Put32(p + 34, std::uint32_t(pixels));
    Put32(p + 46, colours);
    return {};
}

void Builder::SetColour(std::uint32_t i, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* entry = bytes.data() + kHeaders + std::size_t(i) * 4;
    // Table entries are stored blue first, with a zero fourth byte.
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

void Builder::SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t value) {
    std::uint8_t* row = Row(y);
    switch (bits) {
    case 1: {
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 under mask 0x20. The other
        // seven pixels of the byte are kept.
        const auto mask = std::uint8_t(0x80 >> (x & 7));
        row[x >> 3] = std::uint8_t((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case 4: {
        std::uint8_t& byte = row[x >> 1];
        // Even x takes the high nibble and odd x the low one.
        byte = (x & 1) ? std::uint8_t((byte & 0xF0) | (value & 0x0F))
                       : std::uint8_t((byte & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    default:
        // One byte per pixel, which suits 8-bit pictures; DecodePlain fills deeper ones through
        // Row.
        row[x] = std::uint8_t(value);
        break;
    }
}

OwnImageResult Builder::Finish() {
    OwnImageResult result;
    result.dib = std::move(bytes);
    return result;
}

std::optional<Layout> Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaders || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    // The kHeaders test above covers each of these offsets, so the values are dereferenced without
    // further tests.
    const auto offset = U32(bytes, 10), size = U32(bytes, 14), w = U32(bytes, 18),
               h = U32(bytes, 22), compression = U32(bytes, 30), colours = U32(bytes, 46);
    const auto bits = U16(bytes, 28);
    if (*size != kInfoHeader || *compression != 0 || !ValidBits(*bits) || *colours > 256 ||
        *h == 0 || *h > kMaxSide)
        return std::nullopt;
    const auto row = RowLength(*w, *bits);
    if (!row || *offset != kHeaders + std::size_t(*colours) * 4 || *offset > bytes.size())
        return std::nullopt;
    // Dividing avoids an overflowing product. Bytes after the last row are accepted.
    if ((bytes.size() - *offset) / *row < *h)
        return std::nullopt;
    return Layout{*w, *h, *bits, *colours, *row, *offset};
}

} // namespace dib
