#pragma once
// The display's random numbers for picking media: x <- frac(9821 x + 0.311327), a sequence in
// [0, 1) that starts from a 32-bit seed (the millisecond clock times 294967295, as 32 bits).
//
// Not thread-safe: each owner keeps its own.

#include <cstdint>

class RandomUnit {
public:
    explicit RandomUnit(std::uint32_t seed);
    // The seed of the millisecond clock's reading.
    static std::uint32_t SeedFromClock(std::int64_t ms);
    // The next value, in [0, 1).
    double Next();

private:
    double m_x;
};
