/*
 * Maps device numbers to contexts and carries each operation to one context or to the whole row.
 * Build first clears the old table, then adds the mapper and the devices in list order, which is
 * what lets Find turn a number into an index by adding one. The engine's calls come through With,
 * the play timer's messages through SendEvent and its note-offs through OnEvery.
 */
#include "OutDeviceTable.h"

namespace midiport32 {

void OutDeviceTable::Build(const platform::MidiOutDeviceList& devices, EngineBlock& block) {
    Clear(block);
    if (devices.empty()) {
        return;
    }
    // The mapper drives the same port as device 0, but through a context of its own, with separate
    // open state and sounding notes.
    m_contexts.push_back(std::make_unique<OutDeviceContext>(MAPPER, devices[0]));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        m_contexts.push_back(std::make_unique<OutDeviceContext>(std::int16_t(i), devices[i]));
    }
}

void OutDeviceTable::Clear(EngineBlock& block) {
    // -3 lies below the null device and so means every device. This must come before the clear,
    // since the contexts hold the record of what still sounds.
    AllNotesOff(NULL_DEVICE - 1, nullptr, block);
    m_contexts.clear();
}

OutDeviceContext* OutDeviceTable::Find(short device) {
    const int index = device + 1;
    if (index < 0 || index >= int(m_contexts.size())) {
        return nullptr;
    }
    return m_contexts[std::size_t(index)].get();
}

bool OutDeviceTable::SendEvent(short device, std::uint32_t message, std::int32_t endTick,
                               std::uint8_t song, const tagTRACK* owner) {
    return With(device, [&](OutDeviceContext& context) {
        const std::uint8_t velocity = std::uint8_t((message >> 16) & 0x7F);
        // 0x00403C90 is key 60 at velocity 64 on channel 0 and gets scheduled; 0x00003C90 has
        // velocity 0, acts as a note-off and goes out as it is.
        if ((message & 0xF0) != 0x90 || velocity == 0) {
            return context.SendShort(message);
        }
        return context.NoteOn(std::uint8_t(message & 0x0F), std::uint8_t((message >> 8) & 0x7F),
                              velocity, endTick, song, owner);
    });
}

template <typename Op>
bool OutDeviceTable::OnEvery(Op op) {
    bool ok = true;
    for (auto& context : m_contexts) {
        // op stands left of && so that it still runs after an earlier refusal.
        ok = op(*context) && ok;
    }
    return ok;
}

bool OutDeviceTable::DueNoteOffs(std::uint8_t song, std::int32_t tick, EngineBlock& block) {
    return OnEvery([&](OutDeviceContext& c) { return c.DueNoteOffs(song, tick, block); });
}

bool OutDeviceTable::SongNotesOff(std::uint8_t song, EngineBlock& block) {
    return OnEvery([&](OutDeviceContext& c) { return c.SongNotesOff(song, block); });
}

bool OutDeviceTable::AllNotesOff(short device, const tagTRACK* track, EngineBlock& block) {
    if (device >= NULL_DEVICE) {
        OutDeviceContext* context = Find(device);
        return context == nullptr || context->AllNotesOff(track, block);
    }
    return OnEvery([&](OutDeviceContext& c) { return c.AllNotesOff(track, block); });
}

} // namespace midiport32
