#pragma once
// Humanising the selected notes: each selected note-on of the selected tracks gets a random
// deviation of its velocity, length and start, each between -amount and amount - 1, as one
// undo step.
//
// GUI thread.

#include <cstdint>
#include <functional>

class CMusic;

struct RandomizeParams {
    bool time = true;
    int timeAmount = 5; // ticks
    bool velocity = true;
    int velocityAmount = 10;
    bool length = true;
    int lengthAmount = 10; // ticks
};

// A source of non-negative random integers.
using RandomSource = std::function<std::uint32_t()>;

// False, and no undo step, when no option works (off or an amount of 0). random: null for a
// generator seeded from the clock.
bool Randomize(CMusic* song, const RandomizeParams& params, RandomSource random = nullptr);
