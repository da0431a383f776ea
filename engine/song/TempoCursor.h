#pragma once
// Tick-to-millisecond conversion over a song's tempo map, for ticks that come mostly in order
// (the events of a track, their ends): the entry in force is found by stepping from the one
// the previous conversion used, and only a far jump searches. The result is the map's own
// conversion, CMusic::TickToMSec, for every tick. The map must not change while a cursor
// walks it.

#include "seqcore/SongMaps.h"

#include <algorithm>
#include <cstdint>
#include <limits>

class TempoCursor {
public:
    TempoCursor(const tagTEMPO* entries, std::uint32_t count)
        : m_entries(entries), m_count(count) {}

    long TickToMSec(long tick) {
        // Most ticks fall in the span of the entry the last one used.
        if (tick >= m_from && tick < m_to)
            return MSecAt(m_entries[m_index], tick);
        if (m_count == 0 || tick < long(m_entries[0].tick))
            return 0;
        Seek(tick);
        m_from = m_entries[m_index].tick;
        m_to = m_index + 1 < m_count ? long(m_entries[m_index + 1].tick)
                                     : std::numeric_limits<long>::max();
        return MSecAt(m_entries[m_index], tick);
    }

    // The milliseconds of `tick` under entry q, the entry in force there.
    static long MSecAt(const tagTEMPO& q, long tick) {
        if (long(q.tick) == tick)
            return q.msec;
        return Saturate(double(Saturate((double(tick) - q.tick) * q.msPerTick + 0.5)) + q.msec);
    }

    // Truncated toward zero and held within 32 bits. The conversion itself truncates for every
    // value inside the range, so only the values beyond it are tested.
    static std::int32_t Saturate(double value) {
        if (value >= 2147483648.0)
            return std::numeric_limits<std::int32_t>::max();
        if (value <= -2147483649.0)
            return std::numeric_limits<std::int32_t>::min();
        return std::int32_t(value);
    }

private:
    static constexpr std::uint32_t STEPS = 8; // steps before a search

    // Moves to the last entry starting at or before `tick`, which is not before the first.
    void Seek(long tick) {
        auto startsAfter = [](long t, const tagTEMPO& e) { return t < long(e.tick); };
        for (std::uint32_t step = 0; long(m_entries[m_index].tick) > tick; ++step) {
            if (step == STEPS) {
                m_index = std::uint32_t(
                    std::upper_bound(m_entries, m_entries + m_index, tick, startsAfter) -
                    m_entries - 1);
                return;
            }
            --m_index;
        }
        for (std::uint32_t step = 0;
             m_index + 1 < m_count && long(m_entries[m_index + 1].tick) <= tick; ++step) {
            if (step == STEPS) {
                m_index = std::uint32_t(
                    std::upper_bound(m_entries + m_index, m_entries + m_count, tick, startsAfter) -
                    m_entries - 1);
                return;
            }
            ++m_index;
        }
    }

    const tagTEMPO* m_entries;
    std::uint32_t m_count;
    std::uint32_t m_index = 0;
    // The ticks where entry m_index is in force, [m_from, m_to); empty until the first search.
    long m_from = 0;
    long m_to = 0;
};
