/*
 * Drives one MIDI output port and remembers which notes sound on it, so that each can be ended
 * later. NoteOn takes a node from a fixed pool, appends it to the list of sounding notes and files
 * its end tick under channel and key. The walks for due, track and song notes pick nodes from that
 * list, and NoteOff sends the message and returns the node to the pool. Sends are refused until
 * Open has succeeded, and the port's latest result is kept. A busy flag makes the walk for due
 * notes skip its turn while another walk runs.
 */
#include "OutDeviceContext.h"

namespace midiport32 {

using platform::MIDI_OK;

OutDeviceContext::OutDeviceContext(std::int16_t device,
                                   std::shared_ptr<platform::MidiOutDevice> port)
    : m_device(device), m_port(std::move(port)) {
    ResetNotes();
}

OutDeviceContext::~OutDeviceContext() {
    Close();
}

// Forgets the notes without sending anything. The head and tail nodes are never notes themselves;
// they spare linking and unlinking any null test. The pool is chained backwards so that m_pool[0]
// is handed out first.
void OutDeviceContext::ResetNotes() {
    m_head = SoundingNote{};
    m_tail = SoundingNote{};
    m_head.next = &m_tail;
    m_tail.previous = &m_head;
    m_free = nullptr;
    for (int i = MAX_NOTES - 1; i >= 0; --i) {
        m_pool[i] = SoundingNote{};
        m_pool[i].next = m_free;
        m_free = &m_pool[i];
    }
    for (auto& row : m_endTicks) {
        for (auto& end : row) {
            end = 0;
        }
    }
    for (auto& row : m_nodes) {
        for (auto& node : row) {
            node = nullptr;
        }
    }
    m_sounding = 0;
}

bool OutDeviceContext::Keep(int result) {
    m_lastResult = result;
    return result == MIDI_OK;
}

bool OutDeviceContext::Open() {
    // Opening an open device reopens it; if the old port refuses to close, it stays open and false
    // is returned.
    if (!Close()) {
        return false;
    }
    if (!Keep(m_port->Open())) {
        return false;
    }
    m_open = true;
    return true;
}

bool OutDeviceContext::Close() {
    if (!m_open) {
        return true;
    }
    // Cleared first, so that sends are refused while the port closes, and set again if the port
    // refuses.
    m_open = false;
    if (!Keep(m_port->Close())) {
        m_open = true;
        return false;
    }
    return true;
}

bool OutDeviceContext::SendShort(std::uint32_t message) {
    if (!m_open) {
        return Keep(platform::MIDI_NOT_OPEN);
    }
    return Keep(m_port->SendShort(message));
}

bool OutDeviceContext::SendLong(const std::uint8_t* data, std::size_t length) {
    if (!m_open) {
        return Keep(platform::MIDI_NOT_OPEN);
    }
    return Keep(m_port->SendLong(data, length));
}

bool OutDeviceContext::NoteOn(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                              std::int32_t endTick, std::uint8_t song, const tagTRACK* owner) {
    // Status, key and velocity from the low byte up: channel 0, key 60, velocity 100 gives
    // 0x643C90. The channel must be 0 to 15, or it would spill into the status bits.
    const std::uint32_t message =
        0x90u | channel | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
    if ((m_flags & DEVICE_RETRIGGER) != 0 && m_nodes[channel][key] != nullptr) {
        // The key already sounds: it is struck again only when the new note outlasts it. A
        // shorter note is covered by the sounding one and counts as played.
        if (m_endTicks[channel][key] >= endTick) {
            return true;
        }
        if (!SendShort(message)) {
            return false;
        }
        // The key keeps its one node, with the song and owner of the first strike. With an end
        // tick of 480, a note until 960 moves it there, and a single note-off follows.
        m_endTicks[channel][key] = endTick;
        return true;
    }
    // Checked before sending, so that no note sounds without a node to end it.
    if (m_free == nullptr || m_sounding >= MAX_NOTES) {
        return false;
    }
    if (!SendShort(message)) {
        return false;
    }
    SoundingNote* note = m_free;
    m_free = note->next;
    note->previous = m_tail.previous;
    note->next = &m_tail;
    m_tail.previous->next = note;
    m_tail.previous = note;
    note->inUse = true;
    note->song = song;
    note->channel = channel;
    note->key = key;
    note->owner = owner;
    m_endTicks[channel][key] = endTick;
    m_nodes[channel][key] = note;
    ++m_sounding;
    return true;
}

// Sends first: if the device refuses, the node stays linked and can be tried again.
bool OutDeviceContext::NoteOff(SoundingNote& note, EngineBlock& block) {
    if (!SendShort(0x80u | note.channel | std::uint32_t(note.key) << 8)) {
        return false;
    }
    note.previous->next = note.next;
    note.next->previous = note.previous;
    // Without DEVICE_RETRIGGER a key can have two nodes; ending the older must not clear the entry
    // of the newer.
    if (m_nodes[note.channel][note.key] == &note) {
        m_nodes[note.channel][note.key] = nullptr;
    }
    note = SoundingNote{};
    note.next = m_free;
    m_free = &note;
    block.bytesThisTick += 3;
    --m_sounding;
    return true;
}

template <typename Pick>
bool OutDeviceContext::NotesOff(Pick off, bool limited, EngineBlock& block) {
    for (SoundingNote* note = m_head.next; note != &m_tail;) {
        // Tested before each note, so the last one may pass the limit: with a limit of 10 and 9
        // bytes sent, one more note makes 12 and the walk stops. That still counts as success.
        if (limited && block.bytesThisTick > block.byteLimit) {
            break;
        }
        // Read before NoteOff, which relinks the node into the free list.
        SoundingNote* next = note->next;
        if (note->inUse && off(*note) && !NoteOff(*note, block)) {
            return false; // the device refuses: its notes wait for a later walk
        }
        note = next;
    }
    return true;
}

bool OutDeviceContext::DueNoteOffs(std::uint8_t song, std::int32_t tick, EngineBlock& block) {
    // A skipped turn is no failure: the test below is "at or before the tick", so a later call
    // still finds the notes.
    if (m_busy.exchange(1, std::memory_order_acquire) != 0) {
        return true;
    }
    const bool ok = NotesOff(
        [&](const SoundingNote& note) {
            return note.song == song && m_endTicks[note.channel][note.key] <= tick;
        },
        true, block);
    m_busy.store(0, std::memory_order_release);
    return ok;
}

bool OutDeviceContext::AllNotesOff(const tagTRACK* track, EngineBlock& block) {
    m_busy.store(1, std::memory_order_release);
    const bool ok =
        NotesOff([&](const SoundingNote& note) { return track == nullptr || note.owner == track; },
                 false, block);
    // Only after every note-off went out; otherwise the refused notes would lose the nodes needed
    // to end them.
    if (ok && track == nullptr) {
        ResetNotes();
    }
    m_busy.store(0, std::memory_order_release);
    return ok;
}

// Ignores the byte limit, yet its bytes still count towards the tick's total.
bool OutDeviceContext::SongNotesOff(std::uint8_t song, EngineBlock& block) {
    m_busy.store(1, std::memory_order_release);
    const bool ok =
        NotesOff([&](const SoundingNote& note) { return note.song == song; }, false, block);
    m_busy.store(0, std::memory_order_release);
    return ok;
}

} // namespace midiport32
