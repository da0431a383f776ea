// BMP files: uncompressed (bottom-up or top-down), RLE8, RLE4 and OS/2 1.x, each made into the
// decoders' packed DIB.

#include "decoders/Dib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kCoreHeader = 12;

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t usedColours = 0;
    std::size_t tableOffset = 0;
    // Four bytes per colour in files with the 40-byte or a longer header; ReadHeader sets 3 for
    // the OS/2 header.
    std::size_t tableEntryBytes = 4;
};

// Reads and checks the file and information headers; an error text when they are refused.
std::string ReadHeader(std::span<const std::uint8_t> file, BmpHeader& h) {
    // A size that can be read at 14 proves at least 18 bytes, so the subtraction of kFileHeader
    // further down cannot wrap.
    const auto offset = dib::U32(file, 10), size = dib::U32(file, 14);
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M' || !offset || !size)
        return "not a BMP file";
    h.pixelOffset = *offset;
    h.headerSize = *size;
    if (h.headerSize == kCoreHeader) {
        const auto w = dib::U16(file, 18), height = dib::U16(file, 20), planes = dib::U16(file, 22),
                   bits = dib::U16(file, 24);
        // The depth is the last field of this header, so if it could be read, the width, height
        // and planes before it could too, and they are dereferenced without tests of their own.
        if (!bits)
            return "the OS/2 bitmap header is cut off";
        if (*planes != 1)
            return "the bitmap has more than one plane";
        h.width = *w;
        h.height = *height;
        h.bits = *bits;
        h.tableEntryBytes = 3;
    } else {
        // With at least 40 header bytes inside the file, every field up to offset 49 is present,
        // which is why the reads below dereference at once. Longer headers pass as well; their
        // extra fields are ignored.
        if (h.headerSize < dib::kInfoHeader || h.headerSize > file.size() - dib::kFileHeader)
            return "the bitmap's information header does not fit the file";
        const std::uint32_t w = *dib::U32(file, 18), height = *dib::U32(file, 22);
        const std::uint16_t planes = *dib::U16(file, 26);
        h.bits = *dib::U16(file, 28);
        h.compression = *dib::U32(file, 30);
        h.usedColours = *dib::U32(file, 46);
        if (planes != 1)
            return "the bitmap has more than one plane";
        const auto signedWidth = std::int32_t(w), signedHeight = std::int32_t(height);
        if (signedWidth <= 0)
            return "the bitmap's width is not positive";
        h.width = std::uint32_t(signedWidth);
        // A negative height marks rows stored from the top: -100 gives topDown and a height of
        // 100.
        h.topDown = signedHeight < 0;
        // The magnitude of the smallest int32 does not fit: such a height is refused below.
        h.height = h.topDown ? (signedHeight == INT32_MIN ? 0u : std::uint32_t(-signedHeight))
                             : std::uint32_t(signedHeight);
    }
    if (h.width == 0 || h.height == 0)
        return "the bitmap has no pixels";
    h.tableOffset = dib::kFileHeader + h.headerSize;
    // CopyTable subtracts tableOffset from pixelOffset, and the decoders subtract pixelOffset from
    // the file size; this check keeps both differences from going below zero.
    if (h.pixelOffset < h.tableOffset || h.pixelOffset > file.size())
        return "the bitmap's pixel offset lies outside the file";
    return {};
}

// The DIB's colour count for a bit depth.
std::uint32_t ColoursFor(std::uint32_t bits) {
    // 4 bits give 16 colours and 8 bits give 256; the deeper pictures hold their colours in the
    // pixels and get no table.
    return bits <= 8 ? 1u << bits : 0u;
}

// Copies the file's colour table (only what lies before the pixels) into the DIB.
void CopyTable(std::span<const std::uint8_t> file, const BmpHeader& h, dib::Builder& out) {
    // The gap between header and pixels limits the table: 1024 bytes of 4-byte entries make 256,
    // and a usedColours of 16 cuts that to 16. DIB entries beyond the copied ones stay black, as
    // Make zeroed them.
    std::size_t available = (h.pixelOffset - h.tableOffset) / h.tableEntryBytes;
    if (h.tableEntryBytes == 4 && h.usedColours != 0)
        available = std::min<std::size_t>(available, h.usedColours);
    const std::size_t count = std::min<std::size_t>(available, out.colours);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = file.data() + h.tableOffset + i * h.tableEntryBytes;
        out.SetColour(std::uint32_t(i), entry[2], entry[1], entry[0]);
    }
}

// File rows and DIB rows have the same layout and padding, so whole rows are copied without
// unpacking pixels. This also lets Make skip clearing the pixel area.
OwnImageResult DecodePlain(std::span<const std::uint8_t> file, const BmpHeader& h) {
    // The file must hold every row before the picture is made.
    const auto rowLength = dib::RowLength(h.width, h.bits);
    // Dividing the bytes left by the row length avoids a product that could overflow. A width too
    // large for RowLength passes here and is refused by Make.
    if (rowLength && (file.size() - h.pixelOffset) / *rowLength < h.height)
        return dib::Refuse(DECODE_STREAM, "the bitmap's pixels are cut off");
    dib::Builder out;
    if (OwnImageResult made = out.Make(h.width, h.height, h.bits, ColoursFor(h.bits), true);
        made.code != DECODE_OK)
        return made;
    CopyTable(file, h, out);
    const std::uint8_t* pixels = file.data() + h.pixelOffset;
    for (std::uint32_t y = 0; y < h.height; ++y) {
        // DIB rows run from the bottom: for a top-down picture 100 rows high, DIB row 0 comes from
        // file row 99.
        const std::uint32_t from = h.topDown ? h.height - 1 - y : y;
        std::memcpy(out.Row(y), pixels + std::size_t(from) * out.rowLength, out.rowLength);
    }
    return out.Finish();
}

// RLE8 and RLE4: runs and absolute runs, escapes 0 (end of row) and 1 (end of picture); a
// delta escape is refused, and pixels beyond a row or the last row are dropped.
OwnImageResult DecodeRle(std::span<const std::uint8_t> file, const BmpHeader& h, bool four) {
    if (h.topDown)
        return dib::Refuse(DECODE_STREAM, "a run-length bitmap cannot be top-down");
    if (!PixelsFitFile(h.width, h.height, file.size()))
        return dib::Refuse(DECODE_MEMORY, kPixelsBeyondFile);
    dib::Builder out;
    // The pixel area is cleared here, because runs may end a row or the picture early; pixels they
    // never reach keep colour 0.
    if (OwnImageResult made = out.Make(h.width, h.height, four ? 4 : 8, four ? 16 : 256);
        made.code != DECODE_OK)
        return made;
    CopyTable(file, h, out);
    std::size_t at = h.pixelOffset;
    std::uint32_t x = 0, y = 0;
    // x moves on even when the pixel is dropped, so the overlong part of a run does not land in
    // the next row; only an end-of-row escape resets x.
    const auto put = [&](std::uint32_t value) {
        if (x < h.width && y < h.height)
            out.SetPixel(x, y, value);
        ++x;
    };
    while (true) {
        // at never passes the end of the file, so this difference cannot wrap. A stream without
        // the end-of-picture escape is refused here, even if all its pixels were set.
        if (file.size() - at < 2)
            return dib::Refuse(DECODE_STREAM, "the bitmap's runs end before the end mark");
        const std::uint8_t count = file[at], value = file[at + 1];
        at += 2;
        if (count != 0) {
            // In RLE4 the two nibbles take turns: the pair 05 3A gives the pixels 3, A, 3, A, 3.
            // Stopping at the right edge loses nothing, since a run takes two bytes whatever its
            // length.
            for (std::uint32_t i = 0; i < count && x < h.width; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            return dib::Refuse(DECODE_STREAM,
                               "the bitmap uses the delta escape, which is not read");
        } else {
            // Values from 3 up announce that many literal pixels, padded to an even number of
            // bytes. Five RLE4 pixels take 3 bytes and are padded to 4.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (file.size() - at < bytes)
                return dib::Refuse(DECODE_STREAM, "an absolute run passes the end of the file");
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint8_t byte = file[at + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? byte & 0x0F : byte >> 4) : byte);
            }
            // The pad byte may be absent at the end of the file, so the step is limited to what is
            // left.
            at += std::min(padded, file.size() - at);
        }
    }
    return out.Finish();
}

} // namespace

// Sorts a file by signature, header size and compression only; depth and sizes are left to
// DecodeBmp and ReadHeader.
BmpKind GetBmpKind(std::span<const std::uint8_t> file) {
    const auto size = dib::U32(file, 14);
    if (!size || file[0] != 'B' || file[1] != 'M')
        return BMP_BAD;
    // The 12-byte header has no compression field, so it must be told apart before offset 30 is
    // read.
    if (*size == kCoreHeader)
        return BMP_CORE;
    const auto compression = dib::U32(file, 30);
    if (!compression)
        return BMP_BAD;
    switch (*compression) {
    case 0:
        return BMP_PLAIN;
    case 1:
        return BMP_RLE8;
    case 2:
        return BMP_RLE4;
    case 3:
        return BMP_BITFIELDS;
    default:
        return BMP_BAD;
    }
}

OwnImageResult DecodeBmp(std::span<const std::uint8_t> file) {
    BmpHeader h;
    if (std::string error = ReadHeader(file, h); !error.empty())
        return dib::Refuse(DECODE_SIGNATURE, std::move(error));
    // ReadHeader has already accepted the signature and the header's extent, so the default case
    // is reached only for an unknown compression value.
    switch (GetBmpKind(file)) {
    case BMP_PLAIN:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
            h.bits != 32)
            return dib::Refuse(DECODE_DEPTH, "the bitmap's bit depth is not 1, 4, 8, 16, 24 or 32");
        return DecodePlain(file, h);
    case BMP_CORE:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24)
            return dib::Refuse(DECODE_DEPTH, "the OS/2 bitmap's bit depth is not 1, 4, 8 or 24");
        return DecodePlain(file, h);
    case BMP_RLE8:
        // DecodeRle makes its picture 8 or 4 bits deep by its flag and not by the header, so a
        // header that says otherwise is refused first.
        if (h.bits != 8)
            return dib::Refuse(DECODE_DEPTH, "an RLE8 bitmap that is not of 8 bits");
        return DecodeRle(file, h, false);
    case BMP_RLE4:
        if (h.bits != 4)
            return dib::Refuse(DECODE_DEPTH, "an RLE4 bitmap that is not of 4 bits");
        return DecodeRle(file, h, true);
    case BMP_BITFIELDS:
        return dib::Refuse(DECODE_STREAM, "bitmaps with bit fields are not read");
    default:
        return dib::Refuse(DECODE_STREAM, "the bitmap's compression is not known");
    }
}
