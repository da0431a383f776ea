#pragma once
// The block of memory that the output back end owns and the engine shares: the per-song play
// records, the play list and the busy byte. Field order and one-byte packing follow the
// back end's contract; pointers and handles take their natural 64-bit size, so the offsets
// pinned below are our own.

#include "records/WinTypes.h"
#include "records/tagEVENT.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct tagTRACK;

#pragma pack(push, 1)

// One entry of a song's system-exclusive bank on the player's side.
struct tagSYSEX {
    std::uint8_t used;
    std::uint16_t id;
    std::int16_t device; // -1 mapper, -2 null device
    std::uint32_t autoSend;
    std::uint32_t reserved;
    std::uint32_t size;
    std::uint8_t* data; // in back-end memory
};

// A node of the play list; the list runs from the head to the tail sentinel of EngineBlock.
struct PlayTrackNode {
    PlayTrackNode* next;
    PlayTrackNode* previous;
    tagTRACK* track;
};

struct tagTRACK {
    std::int16_t number; // 0..255, -1 for the meta track
    std::uint8_t song;
    std::uint8_t mute;
    std::uint8_t ended;
    std::uint8_t reserved;
    std::uint8_t playerState; // 8 after the track ended
    std::int16_t device;      // -2 none
    std::uint8_t melody;
    std::uint8_t channel; // 0..15 overrides; 16 or more keeps each event's channel
    std::int8_t transpose;
    std::int8_t velocityOffset;
    std::uint32_t category; // bits 0..11 language, 0x1000 minor lyric, 0x2000 lyric track
    std::int32_t endMsec;
    std::int32_t endTick;
    std::int32_t playIndex;
    std::int32_t capacity;
    std::int32_t count;
    std::int32_t selection; // 1 some selected, 0x10000 all, 0x20000 the track itself
    std::int32_t selected;
    tagEVENT* events;
    tagSYSEX* bank;
    PlayTrackNode* node; // null while not linked for play
};

struct tagMETRONOME {
    std::uint32_t flags; // 1 accent first beat, 2 click while recording, 4 click always
    std::int32_t ticksPerBeat;
    std::int32_t nextBeat;
    std::int32_t beatsPerMeasure;
    std::int32_t beatInMeasure; // 1..beatsPerMeasure
    std::int16_t beatPort;
    std::int16_t accentPort;
    std::int16_t beatDevice;   // -2 none
    std::int16_t accentDevice; // -2 none
    tagEVENT beatClick;
    tagEVENT accentClick;
};

struct tagMUSIC {
    std::uint8_t number;
    std::uint8_t atEnd;
    std::uint8_t status; // MusicStatus bits
    std::uint16_t timebase;
    std::uint32_t unused5;
    double ticksPerPeriod;
    double tickAccumulator;
    double unused25;
    double msecAccumulator;
    tagMETRONOME metronome;
    std::int16_t defaultDevice;
    std::int16_t leadTicks;
    std::int32_t endTick;
    std::int32_t endMsec;
    std::int32_t tick;
    std::int32_t msec;
    tagTRACK* tracks; // 256 records in back-end memory
    tagTRACK* metaTrack;
    std::uint16_t sysExCount;
    std::uint16_t sysExCapacity;
    tagSYSEX* sysExs;
    std::uint8_t sync; // 1 follow external clock, 2 send clock
    std::int16_t clockDevice;
    std::int32_t ticksPerClock;
    std::int32_t lastClockTick;
};

struct EngineBlock {
    HWND notifyWindow;
    std::uint32_t unused8;
    std::uint16_t stateMessage;
    std::uint16_t eventMessage;
    std::uint16_t stopCode;
    std::uint16_t positionCode;
    std::uint16_t progCode;
    std::uint8_t songCount;
    std::uint8_t songList[256];
    tagMUSIC songs[256];
    std::uint8_t songsPlaying;
    std::int16_t playTracks;
    std::uint8_t activeSong;
    std::uint8_t stoppedByItself;
    std::uint8_t busy; // taken by an atomic exchange of 1, released by a store of 0
    std::int32_t playTime;
    std::int16_t lyricLead;
    std::int32_t missedTicks;
    std::uint32_t timerSetting;
    std::uint32_t timerId;
    std::uint32_t resolution;
    std::uint32_t period;
    std::uint32_t reportInterval;
    std::uint32_t bytesThisTick;
    std::uint32_t byteLimit;
    PlayTrackNode head;
    PlayTrackNode tail;
};

#pragma pack(pop)

enum MusicStatus : std::uint8_t {
    MS_PLAY = 1,
    MS_RECORD = 2,
    MS_PAUSE = 4,
    MS_STOPPED = 8,
};

// Notices the back end posts to the engine's message window.
enum SubModuleNotify : std::uint16_t {
    SMN_PROG = 1281,
    SMN_POSITION = 1282,
    SMN_STOP = 1283,
};

// The busy byte: taken by one atomic exchange of 1 (held when it was 0), released by a store of 0.
// Both sides touch it only through these.
inline bool TryTakeBusy(EngineBlock& block) {
    return std::atomic_ref<std::uint8_t>(block.busy).exchange(1, std::memory_order_acquire) == 0;
}
inline void ReleaseBusy(EngineBlock& block) {
    std::atomic_ref<std::uint8_t>(block.busy).store(0, std::memory_order_release);
}
inline bool IsBusy(EngineBlock& block) {
    return std::atomic_ref<std::uint8_t>(block.busy).load(std::memory_order_acquire) != 0;
}

inline constexpr int MAX_SONGS = 256;
inline constexpr int MAX_TRACKS = 256;
inline constexpr int CLIPBOARD_SONG = 255;

static_assert(sizeof(tagSYSEX) == 25);
static_assert(offsetof(tagSYSEX, data) == 17);
static_assert(sizeof(PlayTrackNode) == 24);
static_assert(sizeof(tagTRACK) == 69);
static_assert(offsetof(tagTRACK, device) == 7);
static_assert(offsetof(tagTRACK, category) == 13);
static_assert(offsetof(tagTRACK, playIndex) == 25);
static_assert(offsetof(tagTRACK, selected) == 41);
static_assert(offsetof(tagTRACK, events) == 45);
static_assert(offsetof(tagTRACK, bank) == 53);
static_assert(offsetof(tagTRACK, node) == 61);
static_assert(sizeof(tagMETRONOME) == 76);
static_assert(offsetof(tagMETRONOME, beatClick) == 28);
static_assert(offsetof(tagMETRONOME, accentClick) == 52);
static_assert(sizeof(tagMUSIC) == 176);
static_assert(offsetof(tagMUSIC, ticksPerPeriod) == 9);
static_assert(offsetof(tagMUSIC, metronome) == 41);
static_assert(offsetof(tagMUSIC, defaultDevice) == 117);
static_assert(offsetof(tagMUSIC, msecAccumulator) == 33);
static_assert(offsetof(tagMUSIC, endTick) == 121);
static_assert(offsetof(tagMUSIC, tick) == 129);
static_assert(offsetof(tagMUSIC, tracks) == 137);
static_assert(offsetof(tagMUSIC, metaTrack) == 145);
static_assert(offsetof(tagMUSIC, sysExCount) == 153);
static_assert(offsetof(tagMUSIC, sysExs) == 157);
static_assert(offsetof(tagMUSIC, sync) == 165);
static_assert(offsetof(tagMUSIC, ticksPerClock) == 168);
static_assert(offsetof(tagMUSIC, lastClockTick) == 172);
static_assert(offsetof(EngineBlock, songCount) == 22);
static_assert(offsetof(EngineBlock, songs) == 279);
static_assert(offsetof(EngineBlock, songsPlaying) == 279 + 176 * 256);
static_assert(offsetof(EngineBlock, playTracks) == 45336);
static_assert(offsetof(EngineBlock, busy) == 45340);
static_assert(offsetof(EngineBlock, playTime) == 45341);
static_assert(offsetof(EngineBlock, missedTicks) == 45347);
static_assert(offsetof(EngineBlock, period) == 45363);
static_assert(offsetof(EngineBlock, byteLimit) == 45375);
static_assert(offsetof(EngineBlock, head) == 45379);
static_assert(offsetof(EngineBlock, tail) == 45403);
static_assert(sizeof(EngineBlock) == 45427);
