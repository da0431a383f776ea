/*
 * Copies a packed DIB into a QImage that owns its pixels, so the bytes need to live only for the
 * call. The parsed layout gives size, depth, colour count and offsets; they first pick an indexed
 * or an RGB32 image, then the loop that unpacks each row. The DIB's bottom-up rows and its blue,
 * green, red order are turned round on the way.
 */
#include "media/DibImage.h"

#include "decoders/Dib.h"

#include <cstring>

QImage DibToImage(std::span<const std::uint8_t> bytes) {
    const auto layout = dib::Parse(bytes);
    if (!layout)
        return {};
    const int width = int(layout->width), height = int(layout->height);
    const bool indexed = layout->bits <= 8;
    QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (indexed) {
        QList<QRgb> table(qsizetype(layout->colours), qRgb(0, 0, 0));
        for (std::uint32_t i = 0; i < layout->colours; ++i) {
            const std::uint8_t* entry = bytes.data() + dib::kHeaders + std::size_t(i) * 4;
            table[qsizetype(i)] = qRgb(entry[2], entry[1], entry[0]);
        }
        // A pixel value beyond the table shows black.
        table.resize(qsizetype(1) << layout->bits, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    // One loop per depth, so that the inner loops stay simple.
    for (int y = 0; y < height; ++y) {
        // Image row 0 takes the last stored row: with height 3, y = 0 reads row 2. The step is
        // rowLength, not a length worked out from the width, because DIB rows are padded.
        const std::uint8_t* row =
            bytes.data() + layout->pixelOffset + std::size_t(height - 1 - y) * layout->rowLength;
        uchar* out = image.scanLine(y);
        auto* rgb = reinterpret_cast<QRgb*>(out);
        switch (layout->bits) {
        case 1:
            for (int x = 0; x < width; ++x)
                out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                out[x] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
            break;
        case 8:
            std::memcpy(out, row, std::size_t(width));
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
                // Repeats the top bits in the low ones so that full intensity is reached: 31 gives
                // 248 | 7 = 255, 16 gives 128 | 4 = 132.
                const auto five = [](unsigned c) { return int((c << 3) | (c >> 2)); };
                rgb[x] = qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x, row += 3)
                rgb[x] = 0xFF000000u | (QRgb(row[2]) << 16) | (QRgb(row[1]) << 8) | row[0];
            break;
        // The fourth byte of a pixel is skipped; alpha is set to 255 as for 24 bits.
        default:
            for (int x = 0; x < width; ++x, row += 4)
                rgb[x] = 0xFF000000u | (QRgb(row[2]) << 16) | (QRgb(row[1]) << 8) | row[0];
            break;
        }
    }
    return image;
}
