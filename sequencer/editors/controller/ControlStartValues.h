#pragma once
// The values that one channel's controllers, pitch wheel and channel after-touch hold before an
// event of a track, found without walking back to the track's first event: a checkpoint every
// STEP events keeps the values in force there. Checkpoints are made forward on first use and
// dropped when the events, their number or the channel change, or on Clear (a track edited in
// place keeps its array and count: its owner clears the values when it learns of an edit).
//
// GUI thread; the events stay the caller's.

#include <records/tagEVENT.h>

#include <array>
#include <cstdint>
#include <vector>

class ControlStartValues {
public:
    static constexpr long STEP = 4096;
    // No such message before the event.
    static constexpr std::int16_t NONE = INT16_MIN;

    struct Values {
        Values() { control.fill(NONE); }
        std::array<std::int16_t, 128> control{}; // the last value of each controller number
        std::int16_t wheel = NONE;               // -8192 to 8191
        std::int16_t afterTouch = NONE;
    };

    // The values in force before events[index], of the channel (0 to 15).
    const Values& Before(const tagEVENT* events, long count, int channel, long index);
    void Clear();

private:
    void Apply(Values& values, const tagEVENT& e) const;

    const tagEVENT* m_events = nullptr;
    long m_count = 0;
    int m_channel = -1;
    // m_checkpoints[c]: the values before event c * STEP.
    std::vector<Values> m_checkpoints;
    Values m_found;
};
