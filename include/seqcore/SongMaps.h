#pragma once
// The entries of a song's tempo, meter and key maps and of its marker list. Each map is kept
// sorted by tick; the first tempo, meter and key entries stand at tick 0 while the song exists.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct tagTEMPO {
    std::int32_t tick;
    std::int32_t msec; // start from the song start, valid after CMusic::UpdateTempoMSec
    float bpm;
    double msPerTick;  // (60 / BPM) / timebase * 1000
    double ticksPerMs; // BPM / 60 * timebase * 0.001
};

struct tagMETERSIGNATURE {
    std::int32_t tick;
    std::uint32_t measure; // 0-based measure that starts here, valid after CMusic::UpdateMeasure
    std::uint8_t numerator;
    std::uint8_t denominator; // the note value as a number: 4 quarter, 8 eighth
    std::int32_t ticksPerMeasure;
    std::int32_t ticksPerBeat; // timebase * 4 / denominator
    std::uint8_t clocksPerClick;
    std::uint8_t n32ndsPerQuarter;
};

struct tagKEYSIGNATURE {
    std::int32_t tick;
    std::uint32_t measure;
    std::int8_t sharpsFlats; // positive sharps, negative flats
    std::int32_t minor;
};

inline constexpr std::size_t MARKER_TEXT = 257; // at most 256 characters and the zero

struct tagMARKER {
    std::int32_t tick;
    std::int32_t value;
    char text[MARKER_TEXT];
};

#pragma pack(pop)

static_assert(sizeof(tagTEMPO) == 28);
static_assert(offsetof(tagTEMPO, msPerTick) == 12);
static_assert(sizeof(tagMETERSIGNATURE) == 20);
static_assert(offsetof(tagMETERSIGNATURE, ticksPerMeasure) == 10);
static_assert(offsetof(tagMETERSIGNATURE, clocksPerClick) == 18);
static_assert(sizeof(tagKEYSIGNATURE) == 13);
static_assert(sizeof(tagMARKER) == 265);
