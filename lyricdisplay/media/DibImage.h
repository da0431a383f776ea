#pragma once
// The own decoders' packed DIB as a QImage: 1, 4 and 8 bits as an indexed image with the DIB's
// colour table, 16 bits (5-5-5), 24 and 32 bits as RGB32.

#include <QImage>

#include <cstdint>
#include <span>

// A null image when the bytes are not a packed DIB of the decoders' form.
QImage DibToImage(std::span<const std::uint8_t> dib);
