/*
 * Packs bytes into groups of eight items behind a flag byte, each item a literal or a two-byte
 * reference into a ring of recent text, and unpacks them. Compress finds references through binary
 * search trees of ring positions, one per first byte: InsertNode adds a position and reports its
 * longest match, DeleteNode removes one before its text is overwritten. Decompress needs no trees
 * but must start and advance the ring exactly as Compress does. The ring is a member, so one
 * object cannot run two calls at once.
 */
#include "formats/CLzssCodec.h"

#include <cstring>

// Tree roots sit above the ring, at kRing + 1 + first byte, and use only their right link. A kNil
// parent marks a position that is in no tree.
void CLzssCodec::InitTree() {
    for (int i = kRing + 1; i <= kRing + 256; ++i)
        m_right[i] = kNil;
    for (int i = 0; i < kRing; ++i)
        m_parent[i] = kNil;
}

// Inserts the string at ring position r into its tree and leaves the longest match found on the
// walk (the first one among equals) in m_matchPosition and m_matchLength. A string equal over
// the whole lookahead replaces the older node.
void CLzssCodec::InsertNode(int r) {
    const BYTE* key = &m_text[r];
    int p = kRing + 1 + key[0];
    // Starting at 1 forces the first step to the right, the only side a root has.
    int cmp = 1;
    m_right[r] = m_left[r] = kNil;
    m_matchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (m_right[p] == kNil) {
                m_right[p] = r;
                m_parent[r] = p;
                return;
            }
            p = m_right[p];
        } else {
            if (m_left[p] == kNil) {
                m_left[p] = r;
                m_parent[r] = p;
                return;
            }
            p = m_left[p];
        }
        // Byte 0 already matches, since the tree was chosen by it.
        int i = 1;
        for (; i < kLookahead; ++i)
            if ((cmp = key[i] - m_text[p + i]) != 0)
                break;
        if (i > m_matchLength) {
            m_matchPosition = p;
            if ((m_matchLength = i) >= kLookahead)
                break;
        }
    }
    m_parent[r] = m_parent[p];
    m_left[r] = m_left[p];
    m_right[r] = m_right[p];
    // A missing child makes this write to m_parent[kNil], so that element must exist.
    m_parent[m_left[p]] = r;
    m_parent[m_right[p]] = r;
    if (m_right[m_parent[p]] == p)
        m_right[m_parent[p]] = r;
    else
        m_left[m_parent[p]] = r;
    m_parent[p] = kNil;
}

void CLzssCodec::DeleteNode(int p) {
    if (m_parent[p] == kNil)
        return;
    int q;
    if (m_right[p] == kNil) {
        q = m_left[p];
    } else if (m_left[p] == kNil) {
        q = m_right[p];
    } else {
        // With two children, the largest node of the left subtree takes p's place, which keeps the
        // order.
        q = m_left[p];
        if (m_right[q] != kNil) {
            do {
                q = m_right[q];
            } while (m_right[q] != kNil);
            m_right[m_parent[q]] = m_left[q];
            m_parent[m_left[q]] = m_parent[q];
            m_left[q] = m_left[p];
            m_parent[m_left[p]] = q;
        }
        m_right[q] = m_right[p];
        m_parent[m_right[p]] = q;
    }
    m_parent[q] = m_parent[p];
    if (m_right[m_parent[p]] == p)
        m_right[m_parent[p]] = q;
    else
        m_left[m_parent[p]] = q;
    m_parent[p] = kNil;
}

int CLzssCodec::Compress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) {
    m_resultSize = 0;
    if ((!src && srcLen) || (!dst && dstLen))
        return 0;
    auto emit = [&](const BYTE* group, int n) {
        if (DWORD(n) > dstLen - m_resultSize)
            return false;
        std::memcpy(dst + m_resultSize, group, std::size_t(n));
        m_resultSize += DWORD(n);
        return true;
    };

    InitTree();
    m_text.fill(0);
    DWORD in = 0;
    int s = 0;
    int r = kRing - kLookahead;
    int len = 0;
    while (len < kLookahead && in < srcLen)
        m_text[r + len++] = src[in++];
    if (len == 0)
        return 1;
    // Strings reaching back into the zero fill go in first; r goes last, so the match fields
    // describe r.
    for (int i = 1; i <= kLookahead; ++i)
        InsertNode(r - i);
    InsertNode(r);

    BYTE group[1 + 2 * 8] = {0};
    int groupLen = 1;
    BYTE mask = 1;
    do {
        // Stale ring bytes past the end of the input can match too, so the length is cut to what
        // remains.
        if (m_matchLength > len)
            m_matchLength = len;
        if (m_matchLength <= kThreshold) {
            m_matchLength = 1;
            group[0] |= mask;
            group[groupLen++] = m_text[r];
        } else {
            // Position 0x123 with length kThreshold + 4 becomes the bytes 0x23, 0x13.
            group[groupLen++] = BYTE(m_matchPosition);
            group[groupLen++] =
                BYTE(((m_matchPosition >> 4) & 0xF0) | (m_matchLength - (kThreshold + 1)));
        }
        mask = BYTE(mask << 1);
        if (mask == 0) {
            if (!emit(group, groupLen))
                return 0;
            group[0] = 0;
            groupLen = 1;
            mask = 1;
        }
        int lastMatchLength = m_matchLength;
        int i = 0;
        for (; i < lastMatchLength && in < srcLen; ++i) {
            // The string at s must leave its tree while its bytes still fit its place there.
            DeleteNode(s);
            BYTE c = src[in++];
            m_text[s] = c;
            // The ring's first bytes are repeated past its end, so comparisons there need no
            // wrapping.
            if (s < kLookahead - 1)
                m_text[s + kRing] = c;
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            InsertNode(r);
        }
        // At the end of the input the lookahead drains without new bytes.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & (kRing - 1);
            r = (r + 1) & (kRing - 1);
            if (--len)
                InsertNode(r);
        }
    } while (len > 0);
    if (groupLen > 1 && !emit(group, groupLen))
        return 0;
    return 1;
}

int CLzssCodec::Decompress(BYTE* dst, const BYTE* src, DWORD srcLen, DWORD dstLen) {
    if ((!src && srcLen) || (!dst && dstLen))
        return -1;
    m_text.fill(0);
    int r = kRing - kLookahead;
    DWORD in = 0;
    DWORD out = 0;
    unsigned flags = 0;
    auto put = [&](BYTE c) {
        if (out >= dstLen)
            return false;
        dst[out++] = c;
        m_text[r] = c;
        r = (r + 1) & (kRing - 1);
        return true;
    };
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in >= srcLen)
                break;
            // The high ones count items: after eight shifts bit 8 is clear and a new flag byte is
            // read.
            flags = src[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= srcLen)
                break;
            if (!put(src[in++]))
                return -1;
        } else {
            if (srcLen - in < 2)
                break;
            int position = src[in] | ((src[in + 1] & 0xF0) << 4);
            int length = (src[in + 1] & 0x0F) + kThreshold + 1;
            in += 2;
            // Copying bytewise lets a reference read what it has just written: position r - 1
            // repeats the last byte.
            for (int k = 0; k < length; ++k)
                if (!put(m_text[(position + k) & (kRing - 1)]))
                    return -1;
        }
    }
    // Truncated input only ends the loop; the output length decides whether it counts as damaged.
    return out == dstLen ? 1 : -1;
}

DWORD CLzssCodec::GetMaxResultSize(DWORD srcLen) {
    // Every item at worst a literal: one flag byte per eight of them.
    std::uint64_t bound = std::uint64_t(srcLen) + (std::uint64_t(srcLen) + 7) / 8;
    // Nine bytes give 9 + 2 = 11; a bound beyond 32 bits is reported as 0.
    return bound > 0xFFFFFFFFu ? 0 : DWORD(bound);
}
