#pragma once
// Compression kind 1: LZSS with a 4096-byte ring that starts zero-filled, coding from position
// 4078, matches of 3 to 18 bytes found with binary search trees, and groups of one flag byte
// (bit set: literal) and up to eight items. A match is (P & 0xFF, ((P >> 4) & 0xF0) | (L - 3)).

#include "formats/CCodec.h"

#include <array>

class CLzssCodec : public CCodec {
public:
    int Decompress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) override;
    int Compress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) override;
    DWORD GetResultSize() override { return m_resultSize; }
    DWORD GetMaxResultSize(DWORD srcLen) override;

private:
    static constexpr int kRing = 4096;
    static constexpr int kLookahead = 18;
    static constexpr int kThreshold = 2; // matches this long or shorter go as literals
    static constexpr int kNil = kRing;

    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);

    // The ring, with the first kLookahead - 1 bytes mirrored after its end for the comparisons.
    std::array<BYTE, kRing + kLookahead - 1> m_text{};
    std::array<int, kRing + 1> m_left{};
    std::array<int, kRing + 257> m_right{}; // the last 256 are the roots, one per first byte
    std::array<int, kRing + 1> m_parent{};
    int m_matchPosition = 0;
    int m_matchLength = 0;
    DWORD m_resultSize = 0;
};
