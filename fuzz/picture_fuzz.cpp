// One of the lyric display's own picture decoders (PICTURE_DECODER: DecodeBmp, DecodePcx or
// DecodeGif) over arbitrary file bytes: a file is refused with a reason, or it gives a whole
// packed DIB that reads back as a picture of its size.
#include "decoders/Dib.h"
#include "media/DibImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const OwnImageResult result = PICTURE_DECODER(std::span(data, size));
    if (result.code != DECODE_OK) {
        if (result.error.empty() || !result.dib.empty())
            std::abort();
        return 0;
    }
    const auto layout = dib::Parse(result.dib);
    if (!layout)
        std::abort();
    const QImage image = DibToImage(result.dib);
    if (image.width() != int(layout->width) || image.height() != int(layout->height))
        std::abort();
    return 0;
}
