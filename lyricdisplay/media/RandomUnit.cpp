/*
 * Keeps one fraction as its whole state, so equal seeds give equal sequences: seed 0 gives
 * 0.311327, then about 0.853794.
 */
#include "media/RandomUnit.h"

#include <cmath>

RandomUnit::RandomUnit(std::uint32_t seed) : m_x(double(seed) / 4294967296.0) {}

std::uint32_t RandomUnit::SeedFromClock(std::int64_t ms) {
    return std::uint32_t(std::uint64_t(ms) * 294967295ULL);
}

double RandomUnit::Next() {
    const double next = 9821.0 * m_x + 0.311327;
    m_x = next - std::floor(next);
    if (m_x >= 1.0) // rounding of a value just below an integer
        m_x = 0.0;
    return m_x;
}
