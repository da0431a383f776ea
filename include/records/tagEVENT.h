#pragma once
// The one 24-byte record in which every timed thing of a track is stored. Its layout is fixed
// to the byte: event arrays are read by the play timer as they are and the same bytes travel
// to the lyric display.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct tagEVENT {
    std::int32_t tick;         // start in ticks of the song's timebase
    std::int32_t msec;         // start in milliseconds, derived from the tempo map
    std::int32_t duration;     // length in ticks (notes)
    std::int32_t durationMsec; // length in milliseconds
    std::uint8_t type;         // one of EventType
    std::uint8_t flags;        // bit 0 selected; for type 19 the display command
    std::uint16_t msg0;
    std::uint32_t msg;
};

// A short MIDI message by value: status in byte 0, data 1 in byte 1, data 2 in byte 2.
union uniQUAD {
    std::uint32_t dw;
    std::uint8_t b[4];
};

#pragma pack(pop)

static_assert(sizeof(tagEVENT) == 24);
static_assert(offsetof(tagEVENT, msec) == 4);
static_assert(offsetof(tagEVENT, duration) == 8);
static_assert(offsetof(tagEVENT, durationMsec) == 12);
static_assert(offsetof(tagEVENT, type) == 16);
static_assert(offsetof(tagEVENT, flags) == 17);
static_assert(offsetof(tagEVENT, msg0) == 18);
static_assert(offsetof(tagEVENT, msg) == 20);
static_assert(sizeof(uniQUAD) == 4);

enum EventType : std::uint8_t {
    EVT_CHANNEL = 0, // short MIDI message in msg; notes carry their duration
    EVT_METER = 1,   // meta track: denominator, numerator, clocks per click, 32nds
    EVT_TEMPO = 2,   // meta track: microseconds per quarter note
    EVT_KEY = 3,     // not played
    EVT_MCI = 11,    // msg: text slot of an MCI command string
    EVT_WAVE = 12,   // msg byte 0: wave slot
    EVT_SYSEX = 13,  // msg0: system-exclusive bank entry
    EVT_MARKER = 14,
    EVT_UNKNOWN_DATA = 15, // msg: unknown-data slot
    EVT_LYRIC = 16,        // msg0: display line; msg: offset (low 16) and length (high 16)
    EVT_LINE_BREAK = 17,   // msg0: the line that starts after it; msg: its change-line entry
    EVT_PREPARE_LINE = 18, // msg0: the line current at its position; msg: a change-line entry
    EVT_DISPLAY = 19,      // flags: display command; msg0: text length; msg: text slot
    EVT_SINGER = 20,
    EVT_SMF_TEXT = 65,  // msg: text slot (kind byte keeps the meta kind)
    EVT_SMF_LYRIC = 69, // msg: text slot
};

inline constexpr std::uint8_t EVENT_SELECTED = 0x01;

// Types 16 to 31 go to the lyric display ahead of time; types below 16 are playable.
inline constexpr bool IsLyricLikeType(std::uint8_t type) {
    return type >= 16 && type <= 31;
}
inline constexpr bool IsPlayableType(std::uint8_t type) {
    return type < 16;
}
