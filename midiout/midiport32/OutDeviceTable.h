#pragma once
// The back end's output devices by number: context 0 is the mapper (-1), context i is device
// i - 1. Built from the platform's device list when the engine block is initialised; without
// devices there is no table and every device operation succeeds without doing anything.

#include "OutDeviceContext.h"

#include <memory>
#include <vector>

namespace midiport32 {

inline constexpr std::int16_t MAPPER = -1;
inline constexpr std::int16_t NULL_DEVICE = -2;

class OutDeviceTable {
public:
    // Turns off and closes the old table's devices, then builds a closed context per device.
    void Build(const platform::MidiOutDeviceList& devices, EngineBlock& block);
    void Clear(EngineBlock& block);

    // Runs op on the context of a valid device (-1 or 0..n-1). Without a table the result is
    // true; for any other number it is true only for the null device.
    template <typename Op>
    bool With(short device, Op op) {
        if (m_contexts.empty()) {
            return true;
        }
        OutDeviceContext* context = Find(device);
        return context != nullptr ? op(*context) : device == NULL_DEVICE;
    }
    OutDeviceContext* Find(short device);

    // Sends a message for the play timer: a note-on (0x9n with a velocity) gets its note-off
    // scheduled at endTick; anything else goes out as it is.
    bool SendEvent(short device, std::uint32_t message, std::int32_t endTick, std::uint8_t song,
                   const tagTRACK* owner);
    // The song's due note-offs on every device. A device that refuses does not hold up the
    // others; false when any refused.
    bool DueNoteOffs(std::uint8_t song, std::int32_t tick, EngineBlock& block);
    // All notes off on one device (only the track's notes when one is given); a number below
    // the null device means every device.
    bool AllNotesOff(short device, const tagTRACK* track, EngineBlock& block);
    // Every note the song still sounds, on every device.
    bool SongNotesOff(std::uint8_t song, EngineBlock& block);

private:
    // Runs op on every context, a refusal holding up none of the others; true when none refused.
    template <typename Op>
    bool OnEvery(Op op);

    std::vector<std::unique_ptr<OutDeviceContext>> m_contexts;
};

} // namespace midiport32
