// The Standard MIDI File reader's walk over one track: decoding events, the counting and the
// converting pass, meta events, system exclusive and the pairing of notes.

#include "formats/CSMFReader.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>

namespace {

// Data bytes after a status byte of a channel or system message.
int DataBytes(BYTE status) {
    if (status < 0xF0) {
        const BYTE kind = status & 0xF0;
        // Program change and channel pressure carry one data byte and the other channel messages
        // two, so 0xC5 gives 1 and 0x93 gives 2.
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

// Status bytes that carry nothing and are passed over.
bool IsIgnored(BYTE status) {
    return status == 0xF4 || status == 0xF5 || status == 0xF9 || status == 0xFD;
}

bool IsNoteOff(const CSMFReader::Event& e) {
    const BYTE kind = e.status & 0xF0;
    // A note-on with velocity 0 also counts as a note-off. Both passes ask this function, so they
    // agree on which messages take no place in the event array.
    return kind == 0x80 || (kind == 0x90 && e.data2 == 0);
}

std::uint32_t BigEndian(const BYTE* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// A variable-length quantity at p, which moves past it; -1 when it runs past `end` or
// exceeds 0x7FFFFFFF.
long VarLen(const BYTE*& p, const BYTE* end) {
    long value = 0;
    while (p < end) {
        const BYTE b = *p++;
        // Seven bits are taken from each byte, high group first, and a clear top bit ends the
        // quantity. The bytes 0x81 0x48 give 1 << 7 | 0x48 = 200.
        value = value << 7 | (b & 0x7F);
        if (value > INT32_MAX)
            return -1;
        if (!(b & 0x80))
            return value;
    }
    return -1;
}

} // namespace

long CSMFReader::ReadVarLen() {
    if (GetBufferLeft() <= 0)
        return -1;
    const BYTE* start = GetBuffer() + GetBufferOffset();
    const BYTE* p = start;
    const long value = VarLen(p, start + GetBufferLeft());
    // The bytes that were read are skipped even when the result is -1, so a failed read still
    // moves the buffer position.
    Skip(int(p - start));
    return value;
}

// Decodes one event at p and returns 1, END_OF_TRACK for meta event 0x2F, or 0 when the data is
// cut short or malformed. After a 0, p, the tick and the running status may already have moved on,
// so the caller should stop there.
inline int CSMFReader::DecodeEvent(Event& e, long* tick, const BYTE*& p, const BYTE* end) {
    const long delta = VarLen(p, end);
    // The running total is kept within 32 bits because Store narrows it to the tick of a tagEVENT.
    // A delta time with no event behind it fails as well.
    if (delta < 0 || *tick > INT32_MAX - delta || p == end)
        return 0;
    *tick += delta;
    e.tick = *tick;
    // A byte with its top bit set is a new status and is remembered. Any other byte is left in
    // place as the first data byte of an event that reuses the last status.
    if (*p & 0x80)
        m_runningStatus = *p++;
    // Decided on the bytes in hand: reading back the event's fields just written, several at
    // once, would stall the walk on every event.
    const BYTE status = m_runningStatus;
    e.status = status;
    // A status taken from the data has its top bit set, so 0 means that there is none to reuse
    // yet.
    if (status == 0)
        return 0;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
        BYTE type = 0;
        if (status == 0xFF) {
            if (p == end)
                return 0;
            type = *p++;
            e.metaType = type;
        }
        const long length = VarLen(p, end);
        // The length is checked against the bytes left before the payload is handed out, so
        // readers of the payload stay inside the buffer.
        if (length < 0 || length > end - p)
            return 0;
        e.length = DWORD(length);
        // The payload points into the track buffer and is not a copy. It holds only as long as the
        // buffer keeps this track.
        e.payload = p;
        p += length;
        return status == 0xFF && type == 0x2F ? END_OF_TRACK : 1;
    }
    const int count = DataBytes(status);
    if (end - p < count)
        return 0;
    // Absent data bytes read as 0, so data2 is defined for one-byte messages too. The check above
    // has made sure that the bytes taken here exist.
    const BYTE data[2] = {count > 0 ? p[0] : BYTE(0), count > 1 ? p[1] : BYTE(0)};
    // A byte with its top bit set in a data position makes the event malformed. It is not taken as
    // the start of a new message.
    if ((data[0] | data[1]) & 0x80)
        return 0;
    p += count;
    e.data1 = data[0];
    e.data2 = data[1];
    return 1;
}

int CSMFReader::NextEvent(Event& e, long* tick) {
    if (GetBufferLeft() <= 0)
        return 0;
    const BYTE* start = GetBuffer() + GetBufferOffset();
    const BYTE* end = start + GetBufferLeft();
    const BYTE* p = start;
    // Decodes through a local pointer and then moves the buffer position by what was used, also
    // when decoding failed.
    const int decoded = DecodeEvent(e, tick, p, end);
    Skip(int(p - start));
    return decoded;
}

// ---- Which events are stored ----

bool CSMFReader::MetaIsStored(BYTE type) const {
    // Outside format 1, and on the conductor track, no meta event takes a place in an event array.
    if (m_format != 1 || m_conductor)
        return false;
    // These types are either handled by their own case in ReadMetaEvent or dropped, as 0x54 is.
    // CountEvent and ReadMetaEvent both rely on this answer, so a type added here changes the
    // array size and the storing together.
    switch (type) {
    case 0x02:
    case 0x03:
    case 0x06:
    case 0x21:
    case 0x2F:
    case 0x51:
    case 0x54:
    case 0x58:
    case 0x59:
        return false;
    default:
        return true;
    }
}

bool CSMFReader::SysExTakesEntry(const Event& e) {
    // An escape carries its bytes as they are; an empty one holds nothing to keep.
    return e.status == 0xF0 || e.length != 0;
}

bool CSMFReader::SysExIsEvent(long tick) const {
    // At tick 0 of a format 1 conductor track a message stays in the bank, marked to be sent
    // automatically, and gets no event. At tick 1 of the same track it would get one.
    return !(m_format == 1 && m_conductor && tick == 0);
}

inline void CSMFReader::CountFor(BYTE status) {
    // Format 1 counts into one array, the other formats into one per channel plus one for system
    // events. Store must pick its array by the same rule, or the sizes no longer fit.
    if (m_format == 1)
        ++m_eventCount;
    else if (status < 0xF0)
        ++m_channelCount[status & 0x0F];
    else
        ++m_systemCount;
}

// A stored event: its tick, type and message, every other field 0.
inline tagEVENT* CSMFReader::Store(const Event& e, BYTE type, DWORD msg, WORD msg0) {
    tagEVENT* array = m_events;
    DWORD* index = &m_eventIndex;
    DWORD count = m_eventCount;
    if (m_format != 1) {
        // Index 16 stands for the system array, which also receives whatever has a status of 0xF0
        // or above.
        const int c = e.status < 0xF0 ? e.status & 0x0F : 16;
        array = c < 16 ? m_channelEvents[c] : m_systemEvents;
        index = c < 16 ? &m_channelIndex[c] : &m_systemIndex;
        count = c < 16 ? m_channelCount[c] : m_systemCount;
    }
    // The counting walk sized the array; a place past it would be a fault of that walk.
    if (*index >= count)
        return nullptr;
    tagEVENT* stored = array + (*index)++;
    // Filled where it stands, the fields the walk does not set cleared with it.
    *stored = tagEVENT{std::int32_t(e.tick), 0, 0, 0, type, 0, msg0, msg};
    // OpenNote keeps this pointer until the note ends, so the array must not move while notes are
    // pending.
    return stored;
}

// ---- Note pairing ----
inline int CSMFReader::LinkNote(int slot) {
    // Each channel and key has its own chain, numbered channel * 128 + key: channel 2, key 60 is
    // chain 316. New notes join at the tail, so the head is the oldest one still sounding.
    const int chain = m_pending[slot].channel * 128 + m_pending[slot].key;
    if (m_pendingTail[chain] < 0)
        m_pendingHead[chain] = slot;
    else
        m_pending[m_pendingTail[chain]].next = slot;
    m_pendingTail[chain] = slot;
    ++m_pendingCount;
    return 1;
}

inline int CSMFReader::OpenNote(BYTE channel, BYTE key, tagEVENT* event, long tick) {
    // A negative m_freeSlot means that every slot is in use.
    if (m_freeSlot < 0)
        return 0;
    const int slot = m_freeSlot;
    PendingNote& note = m_pending[slot];
    // While a slot is free, its next field links the free list, so it has to be read before the
    // line below overwrites the slot.
    m_freeSlot = note.next;
    note = PendingNote{-1, 1, channel, key, event, tick};
    return LinkNote(slot);
}

inline int CSMFReader::CloseNote(int slot, long tick) {
    PendingNote& note = m_pending[slot];
    const int chain = note.channel * 128 + note.key;
    // Only the oldest note of a chain can be closed. Taking one from the middle would need the
    // slot before it, which the single links do not give.
    if (!note.used || m_pendingHead[chain] != slot)
        return 0;
    // The length goes straight into the stored event: a note opened at tick 480 and closed at 960
    // gets 480.
    note.event->duration = std::int32_t(tick - note.tick);
    m_pendingHead[chain] = note.next;
    if (note.next < 0)
        m_pendingTail[chain] = -1;
    // The slot returns to the front of the free list. Its old next field was needed for the new
    // head above, so the reset has to come after that.
    note = PendingNote{m_freeSlot, 0, 0, 0, nullptr, 0};
    m_freeSlot = slot;
    --m_pendingCount;
    return 1;
}

inline int CSMFReader::CloseNotes(BYTE channel, BYTE key, long tick) {
    // A note-off ends the oldest sounding note of its key. With note-ons at 0 and 100 and
    // note-offs at 200 and 300, both notes last 200 ticks. A note-off with nothing open is passed
    // over as a success.
    const int slot = m_pendingHead[channel * 128 + key];
    return slot < 0 ? 1 : CloseNote(slot, tick);
}

// ---- Converting one event ----

inline int CSMFReader::ConvertMessage(const Event& e) {
    const BYTE channel = e.status & 0x0F;
    // Note-offs end here without being stored, which is why CountEvent leaves them out.
    if (e.status < 0xF0 && IsNoteOff(e))
        return CloseNotes(channel, e.data1, e.tick);
    // The status goes in the low byte and the data bytes above it: 0x90, key 60, velocity 100
    // becomes 0x643C90.
    tagEVENT* stored =
        Store(e, EVT_CHANNEL, DWORD(e.status) | DWORD(e.data1) << 8 | DWORD(e.data2) << 16, 0);
    if (stored == nullptr)
        return 0;
    // A full table of pending notes only stops the pairing: the note keeps length 0.
    if ((e.status & 0xF0) == 0x90)
        OpenNote(channel, e.data1, stored, e.tick);
    return 1;
}

int CSMFReader::ConvertEvent(const Event& e) {
    if (e.status == 0xFF)
        return ReadMetaEvent(e);
    if (e.status == 0xF0 || e.status == 0xF7)
        return ReadSysExEvent(e);
    // CountEvent leaves out the same statuses. The system messages that remain are stored like
    // channel messages.
    if (IsIgnored(e.status))
        return 1;
    return ConvertMessage(e);
}

long CSMFReader::Walk() {
    const BYTE* p = GetBuffer();
    const BYTE* end = p + GetBufferSize();
    long tick = 0;
    while (p < end) {
        Event e;
        // The tick is advanced before the end of track is reported, so the value returned includes
        // the delta time of that last event.
        if (DecodeEvent(e, &tick, p, end) != 1)
            break;
        // Channel messages, nearly all of a track, take the short way. Converting ends at an
        // event that fails; the next track starts with the running status found there.
        if (!(e.status < 0xF0 ? ConvertMessage(e) : ConvertEvent(e)))
            break;
    }
    return tick;
}

// Runs the same decoder over the whole track without storing anything, to find how many places the
// converting pass needs. An event that would fail to convert does not stop this walk, so the
// counts can be higher than what is stored.
void CSMFReader::CountEvents() {
    m_eventCount = m_eventIndex = 0;
    m_systemCount = m_systemIndex = 0;
    for (int c = 0; c < 16; ++c)
        m_channelCount[c] = m_channelIndex[c] = 0;
    m_countedSysEx = 0;
    std::fill(std::begin(m_countedMaps), std::end(m_countedMaps), 0);
    // Decoding changes the running status. It is put back at the end so that the converting pass
    // starts from the same state and reads the same events.
    const BYTE status = m_runningStatus;
    const BYTE* p = GetBuffer();
    const BYTE* end = p + GetBufferSize();
    long tick = 0;
    Event e;
    while (p < end && DecodeEvent(e, &tick, p, end) == 1)
        CountEvent(e);
    m_runningStatus = status;
}

int CSMFReader::CountEvent(const Event& e) {
    bool stored = false;
    if (e.status == 0xFF) {
        stored = MetaIsStored(e.metaType);
        CountMapEvent(e.metaType);
    } else if (e.status == 0xF0 || e.status == 0xF7) {
        // The bank entries already filled and those counted in this track together must stay below
        // MAX_SYSEX, as ReadSysExEvent will find when it fills them one by one.
        if (SysExTakesEntry(e) && m_sysExCounter + m_countedSysEx < MAX_SYSEX) {
            // An entry is counted even when it gets no event, since it uses up a place in the bank
            // either way.
            ++m_countedSysEx;
            stored = SysExIsEvent(e.tick);
        }
    } else if (e.status < 0xF0) {
        stored = !IsNoteOff(e);
    } else {
        stored = !IsIgnored(e.status);
    }
    if (stored)
        CountFor(e.status);
    return 1;
}

void CSMFReader::CountMapEvent(BYTE metaType) {
    // Tempo, meter, key and marker, in the order of m_countedMaps.
    static constexpr BYTE MAP_TYPES[] = {0x51, 0x58, 0x59, 0x06};
    // The position in MAP_TYPES is the index of the counter, so 0x59 adds to m_countedMaps[2].
    const BYTE* kind = std::find(std::begin(MAP_TYPES), std::end(MAP_TYPES), metaType);
    if (kind != std::end(MAP_TYPES))
        ++m_countedMaps[kind - MAP_TYPES];
}

// ---- Converting a track ----

int CSMFReader::ConvertEvents() {
    const long end = Walk();
    // Notes without a note-off last until the tick where the walk stopped.
    CloseAllNotes(end);
    // A walk that ended early still succeeds; only m_damaged turns the result into a failure.
    return !m_damaged;
}

int CSMFReader::FinishTracks() {
    if (m_format == 1 && m_trackPort >= 0 && m_track != nullptr)
        m_track->SetPort(BYTE(m_trackPort));
    return TrimTracks();
}

int CSMFReader::ReadMetaEvent(const Event& e) {
    const BYTE* data = e.payload;
    const DWORD length = e.length;
    if (m_format == 0 || m_conductor)
        NoteMark(e);
    switch (e.metaType) {
    case 0x02:
        if (m_format == 0 || m_conductor)
            return m_song->SetText(7, MetaText(e, 256));
        return 1;
    case 0x03:
        if (m_format == 0 || m_conductor)
            return m_song->SetText(0, MetaText(e, 256));
        return m_track->SetName(MetaText(e, 256));
    case 0x06:
        return m_song->InsertMarker(e.tick, MetaText(e, 256), 0);
    case 0x21:
        if (length >= 1) {
            // Each port event changes the port given to later system-exclusive entries, while only
            // the first one in format 1 becomes the port of the track.
            m_port = data[0];
            if (m_format == 1 && m_firstPort) {
                m_trackPort = m_port;
                m_firstPort = 0;
            }
        }
        return 1;
    case 0x51: {
        if (length < 3 || m_smpte)
            return 1;
        // The last three bytes are used if there are more. 07 A1 20 is 500000 microseconds per
        // quarter note, or 120 beats per minute.
        const std::uint32_t microseconds = BigEndian(data + length - 3, 3);
        // A tempo of 0 would divide by zero below. It ends the walk and marks the file as damaged.
        if (microseconds == 0) {
            m_damaged = true;
            return 0;
        }
        return m_song->InsertTempo(e.tick, float(60000000.0 / microseconds), 0);
    }
    case 0x58: {
        if (length < 4)
            return 1;
        // The note value is stored as a power of two: 6 and 3 mean 6/8, since 1 << 3 is 8. A power
        // of 7 gives 128, the highest that fits a BYTE.
        const BYTE numerator = data[length - 4];
        const BYTE power = data[length - 3] & 0x0F;
        // A meter without beats or with a note value past a 128th is passed over.
        if (numerator == 0 || power > 7)
            return 1;
        return m_song->InsertMeter(e.tick, BYTE(1u << power), numerator, data[length - 2],
                                   data[length - 1], 0);
    }
    case 0x59:
        if (length < 2)
            return 1;
        return m_song->InsertKey(e.tick, static_cast<char>(data[length - 2]), data[length - 1], 0);
    default:
        break;
    }
    if (!MetaIsStored(e.metaType))
        return 1;
    long index = 0;
    BYTE type = EVT_UNKNOWN_DATA;
    switch (e.metaType) {
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x07:
        index = m_track->AddTextBuffer(MetaText(e, length), e.metaType);
        type = e.metaType == 0x05 ? EVT_SMF_LYRIC : EVT_SMF_TEXT;
        break;
    default:
        index = m_track->AddUnknowData(data, length, e.metaType);
        break;
    }
    // The event holds the index of the track's buffer, not the bytes. A negative index fails the
    // event before anything is stored.
    return index >= 0 && Store(e, type, DWORD(index), 0) != nullptr;
}

int CSMFReader::ReadSysExEvent(const Event& e) {
    if (!SysExTakesEntry(e) || m_sysExCounter >= MAX_SYSEX)
        return 1;
    const WORD n = m_sysExCounter;
    m_sysExCopy.clear();
    // The decoder leaves the status out of the payload, so 0xF0 is put back in front. An escape is
    // kept without its 0xF7, and the writer tells the two apart by the first byte.
    if (e.status == 0xF0)
        m_sysExCopy.push_back(0xF0);
    m_sysExCopy.insert(m_sysExCopy.end(), e.payload, e.payload + e.length);
    if (!m_song->InsertSysEx(n, 0))
        return 0;
    // Counted as soon as the entry exists, so that a failure further down does not lead to the
    // same number being used again.
    ++m_sysExCounter;
    if (!m_song->SetSysExPort(n, m_port) || !m_song->SetSysExAuto(n, 0) ||
        !m_song->SetSysExData(n, m_sysExCopy.data(), DWORD(m_sysExCopy.size())))
        return 0;
    if (!SysExIsEvent(e.tick))
        return m_song->SetSysExAuto(n, 1);
    return Store(e, EVT_SYSEX, 0, n) != nullptr;
}

void CSMFReader::CloseAllNotes(long tick) {
    for (int chain = 0; chain < 16 * 128 && m_pendingCount > 0; ++chain) {
        // Closing the head moves the chain on to its next note, so the loop ends when the chain is
        // empty.
        while (m_pendingHead[chain] >= 0)
            CloseNote(m_pendingHead[chain], tick);
    }
}
