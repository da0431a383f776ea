// ZSoft PCX files with run-length coding: 1 bit, 16 colours (four 1-bit planes or one 4-bit
// plane), 256 colours (palette in the last 769 bytes, after the 0x0C mark) and 24 bits (three
// 8-bit planes).

#include "decoders/Dib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPcxHeader = 128;
constexpr std::size_t kPalette256 = 769; // the 0x0C mark and 256 triplets
constexpr std::uint8_t kPaletteMark = 0x0C;

enum class PcxLayout { Mono, Planar16, Packed16, Indexed256, Rgb24 };

// The header in the decoder's own terms. bytesPerLine counts one plane only, so a whole coded scan
// line is bytesPerLine * planes bytes.
struct PcxHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t planes = 0;
    PcxLayout layout = PcxLayout::Mono;
    std::uint32_t dibBits = 0;
    std::size_t dataEnd = 0; // where the coded scan lines end
};

// Returns an empty string on success, else the reason for the refusal, and then h may be half
// filled. The 128-byte check comes first, so the fixed offsets read below, the last at 67, lie
// inside the file.
std::string ReadPcxHeader(std::span<const std::uint8_t> file, PcxHeader& h) {
    if (file.size() < kPcxHeader || file[0] != 0x0A)
        return "not a PCX file";
    const std::uint32_t bits = file[3];
    h.planes = file[65];
    const std::uint16_t xMin = *dib::U16(file, 4), yMin = *dib::U16(file, 6),
                        xMax = *dib::U16(file, 8), yMax = *dib::U16(file, 10);
    h.bytesPerLine = *dib::U16(file, 66);
    if (xMax < xMin || yMax < yMin)
        return "the PCX picture's window is empty";
    // Both edges belong to the window: xMin 0 and xMax 639 give 640. The widest window, 0 to
    // 65535, gives 65536, which no longer fits in 16 bits.
    h.width = std::uint32_t(xMax - xMin) + 1;
    h.height = std::uint32_t(yMax - yMin) + 1;
    h.dataEnd = file.size();
    if (bits == 1 && h.planes == 1) {
        h.layout = PcxLayout::Mono;
        h.dibBits = 1;
    } else if (bits == 1 && h.planes == 4) {
        h.layout = PcxLayout::Planar16;
        h.dibBits = 4;
    } else if (bits == 4 && h.planes == 1) {
        h.layout = PcxLayout::Packed16;
        h.dibBits = 4;
    } else if (bits == 8 && h.planes == 1) {
        h.layout = PcxLayout::Indexed256;
        h.dibBits = 8;
        // The size test has to come first: it keeps the subtraction from wrapping and the palette
        // from overlapping the header.
        if (file.size() < kPcxHeader + kPalette256 ||
            file[file.size() - kPalette256] != kPaletteMark)
            return "the 256-colour PCX file has no palette at its end";
        // Ends the data at the mark, so that a short picture cannot take palette bytes for pixels.
        h.dataEnd = file.size() - kPalette256;
    } else if (bits == 8 && h.planes == 3) {
        h.layout = PcxLayout::Rgb24;
        h.dibBits = 24;
    } else {
        return "the PCX file's bits per pixel and planes are not read";
    }
    // Rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2. FillRow indexes each
    // plane by the width and relies on this check to stay inside it.
    const std::uint64_t needed = (std::uint64_t(h.width) * bits + 7) / 8;
    if (h.bytesPerLine < needed)
        return "the PCX file's scan lines are shorter than its width";
    return {};
}

// Decodes one coded scan line into line; the position moves on. False when the data ends.
bool DecodeScanLine(std::span<const std::uint8_t> data, std::size_t& at,
                    std::vector<std::uint8_t>& line) {
    // The line holds its planes one after another, so a run may cross from one plane into the
    // next.
    std::size_t filled = 0;
    while (filled < line.size()) {
        if (at >= data.size())
            return false;
        const std::uint8_t byte = data[at++];
        // Two set top bits mark a run: 0xC5 0x07 gives five bytes of 7. A single value of 0xC0 or
        // more must therefore be coded as a run of one, such as 0xC1 0xFF. A run of zero adds
        // nothing but still uses up its two bytes.
        if ((byte & 0xC0) == 0xC0) {
            if (at >= data.size())
                return false;
            const std::uint8_t value = data[at++];
            // A run that passes the end of the scan line is cut there.
            const std::size_t count = std::min<std::size_t>(byte & 0x3F, line.size() - filled);
            std::memset(line.data() + filled, value, count);
            filled += count;
        } else {
            line[filled++] = byte;
        }
    }
    return true;
}

void FillRow(const PcxHeader& h, const std::vector<std::uint8_t>& line, dib::Builder& out,
             std::uint32_t y) {
    std::uint8_t* row = out.Row(y);
    const std::size_t bpl = h.bytesPerLine;
    switch (h.layout) {
    case PcxLayout::Mono:
    case PcxLayout::Packed16:
    case PcxLayout::Indexed256:
        // The two lengths can differ either way, as the file and the DIB pad their rows
        // separately; the shorter one keeps the copy inside both.
        std::memcpy(row, line.data(), std::min(bpl, out.rowLength));
        break;
    case PcxLayout::Planar16:
        for (std::uint32_t x = 0; x < h.width; ++x) {
            std::uint32_t value = 0;
            // Plane 0 gives bit 0 of the colour index and plane 3 gives bit 3. The leftmost pixel
            // is the top bit of its byte, so x = 10 is read from byte 1 with a shift of 5.
            for (std::uint32_t plane = 0; plane < 4; ++plane)
                value |= ((line[plane * bpl + x / 8] >> (7 - x % 8)) & 1u) << plane;
            out.SetPixel(x, y, value);
        }
        break;
    case PcxLayout::Rgb24:
        for (std::uint32_t x = 0; x < h.width; ++x) {
            // The file has red, green and blue as whole planes, the DIB wants blue first in each
            // pixel.
            row[3 * x] = line[2 * bpl + x];
            row[3 * x + 1] = line[bpl + x];
            row[3 * x + 2] = line[x];
        }
        break;
    }
}

} // namespace

OwnImageResult DecodePcx(std::span<const std::uint8_t> file) {
    PcxHeader h;
    // Only a wrong first byte counts as a signature error; a file that starts with 0x0A but is
    // shorter than the header gives DECODE_STREAM.
    if (std::string error = ReadPcxHeader(file, h); !error.empty())
        return dib::Refuse(file.empty() || file[0] != 0x0A ? DECODE_SIGNATURE : DECODE_STREAM,
                           std::move(error));
    dib::Builder out;
    const std::uint32_t colours = h.dibBits == 24 ? 0 : 1u << h.dibBits;
    if (OwnImageResult made = out.Make(h.width, h.height, h.dibBits, colours);
        made.code != DECODE_OK)
        return made;
    // The packed DIB row is at most a little longer than the picture's own; bytes per line is
    // 16 bits, so a scan line holds at most 3 x 65535 bytes.
    std::vector<std::uint8_t> line(std::size_t(h.bytesPerLine) * h.planes);
    switch (h.layout) {
    case PcxLayout::Mono:
        out.SetColour(0, 0, 0, 0);
        out.SetColour(1, 255, 255, 255);
        break;
    case PcxLayout::Planar16:
    case PcxLayout::Packed16:
        // The 16 triplets lie in the header at offsets 16 to 63.
        for (std::uint32_t i = 0; i < 16; ++i)
            out.SetColour(i, file[16 + 3 * i], file[17 + 3 * i], file[18 + 3 * i]);
        break;
    case PcxLayout::Indexed256:
        for (std::uint32_t i = 0; i < 256; ++i) {
            // dataEnd is the place of the mark, so the triplets start one byte later and entry 255
            // ends on the last byte of the file.
            const std::size_t at = h.dataEnd + 1 + 3 * i;
            out.SetColour(i, file[at], file[at + 1], file[at + 2]);
        }
        break;
    case PcxLayout::Rgb24:
        break;
    }
    const std::span<const std::uint8_t> data = file.first(h.dataEnd);
    std::size_t at = kPcxHeader;
    for (std::uint32_t n = 0; n < h.height; ++n) {
        if (!DecodeScanLine(data, at, line))
            return dib::Refuse(DECODE_STREAM, "the PCX file's scan lines end early");
        FillRow(h, line, out, h.height - 1 - n);
    }
    return out.Finish();
}
