#pragma once
// Little-endian fields for building file images in tests.

#include <string>

inline std::string Le16(int v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

inline std::string Le32(long v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}
