#pragma once
// Compression kind 0: one complete gzip member (RFC 1952) made and checked with zlib. The
// unpacker also takes a single deflated entry behind a PKZIP local file header.

#include "formats/CCodec.h"

class CGzipCodec : public CCodec {
public:
    int Decompress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) override;
    int Compress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) override;
    DWORD GetResultSize() override { return m_resultSize; }
    DWORD GetMaxResultSize(DWORD srcLen) override;

private:
    DWORD m_resultSize = 0;
};
