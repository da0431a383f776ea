#pragma once
// Compression of the native formats' event data, behind one interface: kind 0 is one gzip member
// (deflate with CRC-32 and length trailer), kind 1 is LZSS. Both work from one memory buffer into
// another in a single call. A codec object serves one pack or unpack.

#include <records/WinTypes.h>

#include <memory>

enum CompressionKind : BYTE {
    COMPRESSION_GZIP = 0,
    COMPRESSION_LZSS = 1,
};

class CCodec {
public:
    virtual ~CCodec() = default;
    // Unpacks srcLen bytes of src into dst, which must come out exactly dstLen bytes long.
    // 1 when it does and every check of the packed data passes; -1 (damaged) for bad or
    // truncated data, a checksum or length that does not match, output that would exceed dstLen
    // (nothing is written past it) or output that falls short of it.
    virtual int Decompress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) = 0;
    // Packs srcLen bytes of src into dst, which holds dstLen bytes: 1 when the result fits
    // (GetResultSize gives its length), 0 otherwise. GetMaxResultSize(srcLen) always fits.
    virtual int Compress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) = 0;
    virtual DWORD GetResultSize() = 0;
    // The largest result Compress can produce from srcLen bytes; 0 when it would not fit a DWORD.
    virtual DWORD GetMaxResultSize(DWORD srcLen) = 0;
};

// The codec of a compression kind, or null for a kind that does not exist.
std::unique_ptr<CCodec> MakeCodec(int kind);
