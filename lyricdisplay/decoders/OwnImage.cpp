/*
 * Picks the decoder by the first byte alone; the length check before it also keeps file[0] from
 * being read in an empty file.
 */
#include "decoders/Dib.h"

OwnImageResult LoadOwnImage(std::span<const std::uint8_t> file) {
    if (file.size() < kMinPictureFile)
        return dib::Refuse(DECODE_SHORT, "the file is too short to be a picture");
    switch (file[0]) {
    case 'B':
        return DecodeBmp(file);
    case 0x0A:
        return DecodePcx(file);
    case 'G':
        return DecodeGif(file);
    default:
        return dib::Refuse(DECODE_SIGNATURE, "the file is no BMP, PCX or GIF picture");
    }
}
