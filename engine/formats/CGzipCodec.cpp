#include "formats/CGzipCodec.h"

#include "formats/ByteOrder.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr BYTE kGzipMagic[2] = {0x1F, 0x8B};
constexpr BYTE kZipLocalMagic[4] = {'P', 'K', 0x03, 0x04};
constexpr DWORD kZipDescriptorMagic = 0x08074B50;
constexpr BYTE kMethodDeflate = 8;
constexpr BYTE kOsByte = 0x0B;
// Song event data packs nearly as well at deflate's fastest level as at its default, at a
// fraction of the time. The extra-flags byte says so (4, fastest) as the gzip format has it;
// readers do not look at it.
constexpr int kLevel = Z_BEST_SPEED;
// Event data of repeated patterns packs tenfold, and fast; that of played music packs by a
// third at best, at twice the cost of writing it. The first kProbe bytes decide: when they do
// not pack to half, the rest is stored as it stands (deflate's level 0), which costs a copy.
constexpr DWORD kProbe = DWORD(256) << 10;
constexpr BYTE kFastestFlag = 4;
constexpr int kHeaderSize = 10;
constexpr int kTrailerSize = 8;

enum GzipFlag : BYTE {
    FHCRC = 0x02,
    FEXTRA = 0x04,
    FNAME = 0x08,
    FCOMMENT = 0x10,
    FRESERVED = 0xE0,
};

// Inflates one raw deflate stream into exactly dstLen bytes. False when the stream is damaged,
// ends early, or would produce more than dstLen. consumed: the stream's packed length.
bool InflateRaw(BYTE* dst, DWORD dstLen, const BYTE* src, DWORD srcLen, DWORD* consumed) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    BYTE none = 0; // zlib wants an output pointer even for an empty output
    zs.next_in = const_cast<Bytef*>(src);
    zs.avail_in = srcLen;
    zs.next_out = dst ? dst : &none;
    zs.avail_out = dst ? dstLen : 0;
    int rc = inflate(&zs, Z_FINISH);
    bool ended = rc == Z_STREAM_END && zs.avail_out == 0;
    *consumed = DWORD(zs.total_in);
    inflateEnd(&zs);
    return ended;
}

// A cursor over the packed bytes that refuses to step outside them.
struct Input {
    const BYTE* data;
    DWORD size;
    DWORD at = 0;
    bool Has(DWORD n) const { return n <= size - at; }
    bool Skip(DWORD n) {
        if (!Has(n))
            return false;
        at += n;
        return true;
    }
    bool SkipText() { // a zero-terminated field
        const void* end = std::memchr(data + at, 0, size - at);
        return end && Skip(DWORD(static_cast<const BYTE*>(end) - (data + at)) + 1);
    }
};

// The unpacked bytes against the CRC-32 and length that the container recorded.
int Verified(const BYTE* dst, DWORD dstLen, DWORD crc, DWORD size) {
    return (crc == DWORD(crc32(0L, dst, dstLen)) && size == dstLen) ? 1 : -1;
}

int DecompressGzip(BYTE* dst, DWORD dstLen, Input in) {
    if (!in.Has(kHeaderSize) || in.data[2] != kMethodDeflate)
        return -1;
    BYTE flags = in.data[3];
    if (flags & FRESERVED)
        return -1;
    in.at = kHeaderSize;
    if (flags & FEXTRA) {
        if (!in.Has(2) || !in.Skip(2 + seqcore::GetLE16(in.data + in.at)))
            return -1;
    }
    if (((flags & FNAME) && !in.SkipText()) || ((flags & FCOMMENT) && !in.SkipText()))
        return -1;
    if (flags & FHCRC) {
        if (!in.Has(2) || seqcore::GetLE16(in.data + in.at) != (crc32(0L, in.data, in.at) & 0xFFFF))
            return -1;
        in.at += 2;
    }
    DWORD consumed = 0;
    if (!InflateRaw(dst, dstLen, in.data + in.at, in.size - in.at, &consumed) ||
        !in.Skip(consumed) || !in.Has(kTrailerSize))
        return -1;
    return Verified(dst, dstLen, seqcore::GetLE32(in.data + in.at),
                    seqcore::GetLE32(in.data + in.at + 4));
}

int DecompressZipEntry(BYTE* dst, DWORD dstLen, Input in) {
    constexpr DWORD kLocalHeaderSize = 30;
    if (!in.Has(kLocalHeaderSize))
        return -1;
    const BYTE* h = in.data;
    WORD flags = seqcore::GetLE16(h + 6);
    if ((flags & 1) || seqcore::GetLE16(h + 8) != kMethodDeflate)
        return -1; // encrypted, or not deflated
    DWORD crc = seqcore::GetLE32(h + 14);
    DWORD size = seqcore::GetLE32(h + 22);
    in.at = kLocalHeaderSize;
    if (!in.Skip(DWORD(seqcore::GetLE16(h + 26)) + seqcore::GetLE16(h + 28)))
        return -1;
    DWORD consumed = 0;
    if (!InflateRaw(dst, dstLen, in.data + in.at, in.size - in.at, &consumed) || !in.Skip(consumed))
        return -1;
    if (flags & 8) { // CRC and sizes follow the data, with or without a signature
        if (in.Has(4) && seqcore::GetLE32(in.data + in.at) == kZipDescriptorMagic)
            in.at += 4;
        if (!in.Has(12))
            return -1;
        crc = seqcore::GetLE32(in.data + in.at);
        size = seqcore::GetLE32(in.data + in.at + 8);
    }
    return Verified(dst, dstLen, crc, size);
}

} // namespace

int CGzipCodec::Decompress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) {
    if (!src || (!dst && dstLen))
        return -1;
    Input in{src, srcLen};
    if (in.Has(2) && std::memcmp(src, kGzipMagic, 2) == 0)
        return DecompressGzip(dst, dstLen, in);
    if (in.Has(4) && std::memcmp(src, kZipLocalMagic, 4) == 0)
        return DecompressZipEntry(dst, dstLen, in);
    return -1;
}

int CGzipCodec::Compress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) {
    m_resultSize = 0;
    if (!dst || (!src && srcLen) || dstLen < kHeaderSize + kTrailerSize)
        return 0;
    const BYTE header[kHeaderSize] = {kGzipMagic[0], kGzipMagic[1], kMethodDeflate, 0, 0, 0, 0, 0,
                                      kFastestFlag,  kOsByte};
    std::memcpy(dst, header, kHeaderSize);

    z_stream zs{};
    if (deflateInit2(&zs, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    zs.next_in = const_cast<Bytef*>(src);
    zs.next_out = dst + kHeaderSize;
    zs.avail_out = dstLen - kHeaderSize - kTrailerSize;
    int rc = Z_OK;
    if (srcLen > kProbe) {
        // The probe's block is ended, so that its packed size is all out.
        zs.avail_in = kProbe;
        rc = deflate(&zs, Z_BLOCK);
        if (rc == Z_OK && zs.total_out * 2 > kProbe)
            rc = deflateParams(&zs, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY);
        zs.avail_in = srcLen - kProbe;
    } else {
        zs.avail_in = srcLen;
    }
    if (rc == Z_OK)
        rc = deflate(&zs, Z_FINISH);
    DWORD packed = DWORD(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return 0; // it does not fit
    BYTE* trailer = dst + kHeaderSize + packed;
    seqcore::PutLE32(trailer, DWORD(crc32(0L, src, srcLen)));
    seqcore::PutLE32(trailer + 4, srcLen);
    m_resultSize = kHeaderSize + packed + kTrailerSize;
    return 1;
}

DWORD CGzipCodec::GetMaxResultSize(DWORD srcLen) {
    // compressBound covers the zlib wrapper too, so it bounds the raw stream.
    std::uint64_t bound = std::uint64_t(compressBound(srcLen)) + kHeaderSize + kTrailerSize;
    return bound > 0xFFFFFFFFu ? 0 : DWORD(bound);
}
