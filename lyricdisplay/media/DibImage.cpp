#include "media/DibImage.h"

#include "decoders/Dib.h"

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
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row =
            bytes.data() + layout->pixelOffset + std::size_t(height - 1 - y) * layout->rowLength;
        uchar* out = image.scanLine(y);
        auto* rgb = reinterpret_cast<QRgb*>(out);
        for (int x = 0; x < width; ++x) {
            switch (layout->bits) {
            case 1:
                out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                out[x] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
                break;
            case 8:
                out[x] = row[x];
                break;
            case 16: {
                const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
                const auto five = [](unsigned c) { return int((c << 3) | (c >> 2)); };
                rgb[x] = qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
                break;
            }
            case 24:
                rgb[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                rgb[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return image;
}
