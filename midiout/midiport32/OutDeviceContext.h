#pragma once
// One output device as the back end drives it: its open handle, the notes it is sounding with
// the tick at which each must stop, and its flags. Notes are scheduled by the play timer and cut
// by the engine only while it holds the engine block's busy byte; the context's own busy byte
// keeps the timer's walk and the engine's walk apart all the same.

#include "midiport32/midiport32.h"
#include "platform/MidiOutDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace midiport32 {

struct SoundingNote {
    SoundingNote* next = nullptr;
    SoundingNote* previous = nullptr;
    bool inUse = false;
    std::uint8_t song = 0;
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    const tagTRACK* owner = nullptr; // none for metronome clicks
};

class OutDeviceContext {
public:
    static constexpr int MAX_NOTES = 256;

    OutDeviceContext(std::int16_t device, std::shared_ptr<platform::MidiOutDevice> port);
    ~OutDeviceContext();
    OutDeviceContext(const OutDeviceContext&) = delete;
    OutDeviceContext& operator=(const OutDeviceContext&) = delete;

    std::int16_t Device() const { return m_device; }
    std::int32_t LastResult() const { return m_lastResult; }
    DWORD Flags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = std::uint8_t(flags & DEVICE_RETRIGGER); }
    int Sounding() const { return m_sounding; }

    bool IsOpen() const { return m_open; }
    bool Open();  // closes an open device first
    bool Close(); // sounding notes stay scheduled
    bool SendShort(std::uint32_t message);
    bool SendLong(const std::uint8_t* data, std::size_t length);

    // A note-on whose note-off goes out once the song reaches endTick. With the retrigger flag a
    // key that already sounds is extended instead of struck twice.
    bool NoteOn(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::int32_t endTick,
                std::uint8_t song, const tagTRACK* owner);
    // Turns off the song's notes due at tick, while the block's byte count stays within its
    // limit; skips the context while another walk runs. False when a note-off failed.
    bool DueNoteOffs(std::uint8_t song, std::int32_t tick, EngineBlock& block);
    // Turns off the notes of one track, or all notes (and forgets them) when track is null.
    bool AllNotesOff(const tagTRACK* track, EngineBlock& block);
    // Turns off every note the song still sounds (an ended song's clicks and last notes).
    bool SongNotesOff(std::uint8_t song, EngineBlock& block);

private:
    bool Keep(int result);
    bool NoteOff(SoundingNote& note, EngineBlock& block);
    // Turns off the notes that `off` picks, in the order they were struck; stops at the first
    // refusal and, when limited, once the block's byte count passes its limit.
    template <typename Pick>
    bool NotesOff(Pick off, bool limited, EngineBlock& block);
    void ResetNotes();

    std::atomic<std::int32_t> m_lastResult{0};
    const std::int16_t m_device;
    const std::shared_ptr<platform::MidiOutDevice> m_port;
    std::atomic<bool> m_open{false};
    std::atomic<std::uint8_t> m_flags{0};
    std::atomic<std::uint8_t> m_busy{0};
    int m_sounding = 0;
    SoundingNote m_head;
    SoundingNote m_tail;
    SoundingNote* m_free = nullptr; // free nodes of the pool, linked through next
    SoundingNote m_pool[MAX_NOTES];
    std::int32_t m_endTicks[16][128];
    SoundingNote* m_nodes[16][128];
};

} // namespace midiport32
