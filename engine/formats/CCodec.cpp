/*
 * Maps a compression kind to a new codec that the caller owns; unknown kinds give null.
 */
#include "formats/CCodec.h"

#include "formats/CGzipCodec.h"
#include "formats/CLzssCodec.h"

std::unique_ptr<CCodec> MakeCodec(int kind) {
    switch (kind) {
    case COMPRESSION_GZIP:
        return std::make_unique<CGzipCodec>();
    case COMPRESSION_LZSS:
        return std::make_unique<CLzssCodec>();
    default:
        return nullptr;
    }
}
