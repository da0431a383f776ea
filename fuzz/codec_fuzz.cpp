// Unpacks arbitrary bytes with both event-data codecs into an output of a size taken from the
// first bytes (the unpacked size a damaged file might record), then packs the rest and checks
// that it unpacks to itself.
#include "formats/CCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    DWORD dstLen = DWORD(data[0] | (data[1] << 8)) * 4;
    const BYTE* packed = data + 2;
    DWORD packedLen = DWORD(size - 2);
    for (int kind : {COMPRESSION_GZIP, COMPRESSION_LZSS}) {
        std::unique_ptr<CCodec> codec = MakeCodec(kind);
        // An output of exactly dstLen bytes, so that any write past it is caught.
        std::vector<BYTE> out(dstLen);
        int rc = codec->Decompress(out.data(), packed, packedLen, dstLen);
        if (rc != 1 && rc != -1)
            std::abort();

        std::vector<BYTE> repacked(codec->GetMaxResultSize(packedLen));
        if (codec->Compress(repacked.data(), packed, packedLen, DWORD(repacked.size())) != 1)
            std::abort();
        repacked.resize(codec->GetResultSize());
        std::vector<BYTE> back(packedLen);
        std::unique_ptr<CCodec> fresh = MakeCodec(kind);
        if (fresh->Decompress(back.data(), repacked.data(), DWORD(repacked.size()), packedLen) !=
                1 ||
            (packedLen && std::memcmp(back.data(), packed, packedLen) != 0))
            std::abort();
    }
    return 0;
}
