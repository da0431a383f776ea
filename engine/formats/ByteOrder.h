/*
 * Reads and writes 8-, 16- and 32-bit integers one byte at a time, so the result depends neither
 * on the host's byte order nor on the alignment of the pointer. The functions check no bounds: the
 * caller must have as many bytes at p as the width needs.
 */
#pragma once
// Integers in files by explicit byte code: little-endian for the native formats, big-endian for
// Standard MIDI Files. Never cast a buffer to a wider type.

#include <cstdint>

namespace seqcore {

inline std::uint8_t GetU8(const std::uint8_t* p) {
    return p[0];
}
inline void PutU8(std::uint8_t* p, std::uint8_t v) {
    p[0] = v;
}
// Bytes 34 12 (hex) give 0x1234.
inline std::uint16_t GetLE16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more would overflow
// a signed int.
inline std::uint32_t GetLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// Bytes 12 34 (hex) give 0x1234.
inline std::uint16_t GetBE16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t GetBE32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
inline void PutLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
inline void PutBE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}
inline void PutBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

} // namespace seqcore
