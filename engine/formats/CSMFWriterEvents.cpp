// The Standard MIDI File writer's events: variable-length quantities, short messages with
// running status, meta and system-exclusive events, map entries, note-offs and the size bounds.

#include "formats/CSMFWriter.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Four bytes of seven bits each hold 28 bits, so this is 2^28 - 1.
constexpr long MAX_VARLEN = 0x0FFFFFFF;

// Bytes of a delta time, a meta event's status, type and length before its data.
constexpr long META_HEADER = 4 + 2 + 4;
// Delta time, status and two data bytes. Running status or a one-byte message only makes it
// shorter.
constexpr long SHORT_MESSAGE = 4 + 3;
constexpr long SLACK = 100;

BYTE Clamp(int value, int low, int high) {
    // Takes an int so that a sum outside the byte range is limited and does not wrap: key 120
    // raised by 12 gives 127, and key 5 lowered by 12 gives 0.
    return BYTE(std::clamp(value, low, high));
}

// Orders the heap of note ends so that the earliest is on top.
constexpr auto EndsLater = [](const auto& a, const auto& b) { return a.tick > b.tick; };

// The type of a meta event that carries a slot's bytes; the end of track is never one.
BYTE SlotMetaType(BYTE kind, BYTE fallback) {
    // A kind of 0, the end of track and values from 0x80 up are replaced. With a fallback of 0 the
    // caller can tell that the slot has no usable type.
    return kind == 0 || kind == 0x2F || kind >= 0x80 ? fallback : kind;
}

} // namespace

// ---- Variable-length quantities ----

int CSMFWriter::PutVarLen(DWORD value) {
    if (value > DWORD(MAX_VARLEN))
        return -1;
    BYTE bytes[4];
    int count = 0;
    // The groups come out lowest first, and the loop body runs at least once so that 0 still
    // yields one byte.
    do {
        bytes[count++] = BYTE(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    BYTE out[4];
    // Reverses the groups and sets the top bit on all but the last: 200 is split into 0x48 and
    // 0x01 and goes out as 0x81 0x48.
    for (int i = 0; i < count; ++i)
        out[i] = BYTE(bytes[count - 1 - i] | (i + 1 < count ? 0x80 : 0));
    return PutBytes(out, count) ? count : -1;
}

int CSMFWriter::WriteVarLen(long value) {
    // The range is checked on the signed value, before the cast could turn a negative delta into a
    // large positive one.
    return value >= 0 && value <= MAX_VARLEN && PutVarLen(DWORD(value)) > 0;
}

// ---- Events ----

int CSMFWriter::WriteShortMessage(long tick, DWORD message) {
    const BYTE status = BYTE(message);
    if (status < 0x80 || status == 0xF0 || status == 0xF4 || status == 0xF5 || status == 0xF9 ||
        status == 0xFD || status == 0xFF)
        return 0;
    // A tick before m_lastTick gives a negative delta and fails, so everything in a chunk has to
    // be written in tick order.
    if (!WriteVarLen(tick - m_lastTick))
        return 0;
    m_lastTick = tick;
    // A channel message with the same status as the one before leaves it out: two note-ons at one
    // tick go out as 00 90 3C 64 and 00 40 64. System messages always write theirs.
    if (status >= 0xF0 || status != m_runningStatus) {
        if (!PutU8(status))
            return 0;
        m_runningStatus = status;
    }
    int count = 0;
    if (status < 0xF0) {
        const BYTE kind = status & 0xF0;
        count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    } else if (status == 0xF1 || status == 0xF3) {
        count = 1;
    } else if (status == 0xF2) {
        count = 2;
    }
    // Data bytes are cut to seven bits, since a set top bit would be read back as a status.
    const BYTE data[2] = {BYTE((message >> 8) & 0x7F), BYTE((message >> 16) & 0x7F)};
    return PutBytes(data, count);
}

int CSMFWriter::WriteMetaEvent(long tick, BYTE type, DWORD value) {
    BYTE data[4] = {};
    DWORD length = 0;
    switch (type) {
    case 0x21:
        data[0] = BYTE(value);
        length = 1;
        break;
    case 0x51:
        // Three bytes hold at most 0xFFFFFF. The lower limit of 1 keeps out a tempo of 0, which
        // the reader treats as damage.
        value = std::clamp<DWORD>(value, 1, 0xFFFFFF);
        data[0] = BYTE(value >> 16);
        data[1] = BYTE(value >> 8);
        data[2] = BYTE(value);
        length = 3;
        break;
    case 0x58:
        // The value carries the four meter bytes with the numerator on top, in the order in which
        // WriteMapEntry packs them.
        data[0] = BYTE(value >> 24);
        data[1] = BYTE(value >> 16);
        data[2] = BYTE(value >> 8);
        data[3] = BYTE(value);
        length = 4;
        break;
    case 0x59:
        data[0] = BYTE(value >> 8);
        data[1] = BYTE(value) ? 1 : 0;
        length = 2;
        break;
    // Other types, such as the end of track 0x2F, go out with a length of 0.
    default:
        break;
    }
    return WriteMetaEvent(tick, type, data, length);
}

int CSMFWriter::WriteMetaEvent(long tick, BYTE type, const void* data, DWORD length) {
    // A meta event ends running status, so the next channel message has to write its status again.
    m_runningStatus = 0;
    if (!WriteVarLen(tick - m_lastTick))
        return 0;
    m_lastTick = tick;
    const BYTE head[2] = {0xFF, type};
    // A length above MAX_VARLEN fails in WriteVarLen before the data is put. Callers without data
    // pass a length of 0.
    return PutBytes(head, 2) && WriteVarLen(long(length)) &&
           PutBytes(data, int(std::min<DWORD>(length, INT_MAX)));
}

int CSMFWriter::WriteSysExEvent(long tick, WORD entry) {
    const DWORD size = m_song->GetSysExSize(entry);
    const BYTE* data = m_song->GetSysExData(entry, 1);
    // An unused or empty entry is a failure here, which is why FillConductorTrack tests for it
    // before calling.
    if (!m_song->IsSysExUsed(entry) || size == 0 || data == nullptr)
        return 0;
    // The port goes first as a meta event of its own. The message follows at the same tick, hence
    // the delta time of 0.
    if (!WriteMetaEvent(tick, 0x21, DWORD(m_song->GetSysExPort(entry))) || !WriteVarLen(0))
        return 0;
    // An entry that does not begin with 0xF0 holds the bytes of an escape.
    const BYTE status = data[0] == 0xF0 ? 0xF0 : 0xF7;
    // A leading 0xF0 is written as the status and is not part of the length: an entry of 6 bytes
    // beginning with 0xF0 gets a length of 5. An escape writes all its bytes after 0xF7.
    const DWORD skip = status == 0xF0 ? 1 : 0;
    m_runningStatus = 0;
    return PutU8(status) && WriteVarLen(long(size - skip)) &&
           PutBytes(data + skip, int(size - skip));
}

int CSMFWriter::WriteTrackEvent(const tagEVENT& e) {
    switch (e.type) {
    case EVT_CHANNEL: {
        DWORD message = e.msg;
        const BYTE channel = m_track->GetChannel();
        // A track channel below 16 replaces the one in the message; with any other value the event
        // keeps its own. System messages have no channel, so their low four bits must stay.
        if ((message & 0xFF) < 0xF0 && channel < 16)
            message = (message & ~DWORD(0x0F)) | channel;
        const BYTE status = BYTE(message);
        const BYTE kind = status & 0xF0;
        if (kind != 0x80 && kind != 0x90)
            return WriteShortMessage(e.tick, message);
        // The transposition of the track is added and the sum limited to 0 to 127, so notes past
        // either end land on the outermost key.
        const BYTE key = Clamp(int((message >> 8) & 0xFF) + m_track->GetKey(), 0, 127);
        if (kind == 0x80)
            return WriteShortMessage(e.tick, DWORD(status) | DWORD(key) << 8);
        // A note-on of velocity 0 would be a note-off.
        const BYTE velocity = Clamp(int((message >> 16) & 0xFF) + m_track->GetVelocity(), 1, 127);
        // A negative length counts as 0. The note-off is only scheduled here and goes out with a
        // later flush.
        return StartNote(e.tick, status & 0x0F, key, velocity,
                         long(e.tick) + std::max<std::int32_t>(e.duration, 0));
    }
    case EVT_MCI:
    case EVT_SMF_TEXT:
    case EVT_SMF_LYRIC: {
        const tagTEXTBUFFER* slot = m_track->GetTextBuffer(e.msg, nullptr);
        // An event whose slot is gone is passed over, and the chunk goes on without it.
        if (slot == nullptr)
            return 1;
        const BYTE type = e.type == EVT_SMF_LYRIC ? 0x05 : SlotMetaType(slot->kind, 0x01);
        return WriteMetaEvent(e.tick, type, slot->text, slot->text ? slot->length : 0);
    }
    case EVT_SYSEX:
        return WriteSysExEvent(e.tick, e.msg0);
    case EVT_UNKNOWN_DATA: {
        const tagUNKNOWDATA* slot = m_track->GetUnknowData(e.msg);
        if (slot == nullptr || SlotMetaType(slot->kind, 0) == 0)
            return 1;
        return WriteMetaEvent(e.tick, slot->kind, slot->data, slot->data ? slot->size : 0);
    }
    default:
        return 1;
    }
}

// ---- Map entries ----

DWORD CSMFWriter::MapCount(int kind) const {
    // Kinds run from 0 to MAP_KINDS - 1; the default branch serves the markers.
    switch (kind) {
    case 0:
        return m_song->GetNumTempos();
    case 1:
        return m_song->GetNumMeters();
    case 2:
        return m_song->GetNumKeys();
    default:
        return m_song->GetNumMarkers();
    }
}

long CSMFWriter::MapTick(int kind, DWORD index) const {
    // The entry is used without a null check, so the index has to be below MapCount(kind).
    switch (kind) {
    case 0:
        return m_song->GetTempo(index)->tick;
    case 1:
        return m_song->GetMeter(index)->tick;
    case 2:
        return m_song->GetKey(index)->tick;
    default:
        return m_song->GetMarker(index)->tick;
    }
}

int CSMFWriter::WriteMapEntry(int kind, DWORD index) {
    const long tick = MapTick(kind, index);
    switch (kind) {
    case 0:
        return WriteMetaEvent(tick, 0x51, m_song->GetMPQNTempo(index));
    case 1: {
        const tagMETERSIGNATURE* meter = m_song->GetMeter(index);
        // __builtin_ctz has no defined result for 0, so such a meter fails the write.
        if (meter->denominator == 0)
            return 0;
        // The file holds the note value as a power of two: a denominator of 8 has three trailing
        // zero bits and gives 3. With numerator 6, 24 clocks and 8 32nds the value is 0x06031808.
        const DWORD power = DWORD(__builtin_ctz(meter->denominator));
        return WriteMetaEvent(tick, 0x58,
                              DWORD(meter->numerator) << 24 | power << 16 |
                                  DWORD(meter->clocksPerClick) << 8 | meter->n32ndsPerQuarter);
    }
    case 2: {
        const tagKEYSIGNATURE* key = m_song->GetKey(index);
        // The cast to BYTE stops a negative count from spreading its sign over the upper bits:
        // three flats, minor, become 0xFD01.
        return WriteMetaEvent(tick, 0x59,
                              DWORD(BYTE(key->sharpsFlats)) << 8 | (key->minor != 0 ? 1 : 0));
    }
    default: {
        const tagMARKER* marker = m_song->GetMarker(index);
        return WriteMetaEvent(tick, 0x06, marker->text, DWORD(strnlen(marker->text, 256)));
    }
    }
}

// ---- Note-offs ----

int CSMFWriter::WriteNoteOn(long tick, BYTE channel, BYTE key, BYTE velocity) {
    return WriteShortMessage(tick, DWORD(0x90 | channel) | DWORD(key) << 8 | DWORD(velocity) << 16);
}

int CSMFWriter::WriteNoteOff(long tick, BYTE channel, BYTE key) {
    return WriteShortMessage(tick, DWORD(0x80 | channel) | DWORD(key) << 8);
}

int CSMFWriter::StartNote(long tick, BYTE channel, BYTE key, BYTE velocity, long endTick) {
    // The limit is tested before the note-on is written, so a note refused for lack of room leaves
    // no sounding note behind.
    if (m_pendingTotal >= PENDING_NOTES || !WriteNoteOn(tick, channel, key, velocity))
        return 0;
    return LinkPendingNote(channel * 128 + key, endTick);
}

int CSMFWriter::LinkPendingNote(int chain, long endTick) {
    ++m_pendingTotal;
    // The note takes the current count as its serial and raises it, so the first note of a key in
    // a chunk has the value that m_ended starts from.
    m_ends.push_back({endTick, chain, m_started[chain]++});
    std::push_heap(m_ends.begin(), m_ends.end(), EndsLater);
    return 1;
}

int CSMFWriter::EndNote(int chain, unsigned serial, long tick) {
    const BYTE channel = BYTE(chain / 128);
    const BYTE key = BYTE(chain % 128);
    // Suppose notes 0 and 1 of a key are due at 500 and 300. When note 1 ends, both note-offs are
    // written at 300 and m_ended becomes 2, which leaves the heap entry of note 0 stale.
    for (; m_ended[chain] <= serial; ++m_ended[chain], --m_pendingTotal) {
        if (!WriteNoteOff(tick, channel, key))
            return 0;
    }
    return 1;
}

long CSMFWriter::NextNoteEnd() {
    while (!m_ends.empty()) {
        const NoteEnd& top = m_ends.front();
        // A serial below m_ended belongs to a note that has already ended, and its entry is
        // dropped. On a return other than -1 the front of the heap is therefore a live entry,
        // which FlushNotesUntil relies on.
        if (top.serial >= m_ended[top.chain])
            return top.tick;
        std::pop_heap(m_ends.begin(), m_ends.end(), EndsLater);
        m_ends.pop_back();
    }
    return -1;
}

int CSMFWriter::FlushNotesUntil(long tick) {
    for (long end = NextNoteEnd(); end >= 0 && end <= tick; end = NextNoteEnd()) {
        // Copied, because the pop moves the front entry away.
        const NoteEnd top = m_ends.front();
        std::pop_heap(m_ends.begin(), m_ends.end(), EndsLater);
        m_ends.pop_back();
        // Written at the note's own end and not at the tick asked for. This needs the flush to
        // come before any event of a later tick, or the delta time would be negative.
        if (!EndNote(top.chain, top.serial, top.tick))
            return 0;
    }
    return 1;
}

int CSMFWriter::FlushAllNotes() {
    // No end tick lies beyond LONG_MAX, so every pending note is written at its own end.
    return FlushNotesUntil(LONG_MAX);
}

// ---- Size bounds ----

long CSMFWriter::TrackAllowance(CTrack* track) {
    if (track == nullptr)
        return -1;
    // Name, port, eight set-up messages and the end of track.
    long bytes = META_HEADER + long(strnlen(track->GetName(nullptr), 260)) + META_HEADER + 1 +
                 8 * SHORT_MESSAGE + META_HEADER;
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    CMusic* song = track->GetMusicObject();
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        switch (e.type) {
        case EVT_CHANNEL:
            // A note counts twice, for its note-on and for the note-off that is scheduled from its
            // length.
            bytes += CTrack::IsNote(e) ? 2 * SHORT_MESSAGE : SHORT_MESSAGE;
            break;
        case EVT_MCI:
        case EVT_SMF_TEXT:
        case EVT_SMF_LYRIC: {
            const tagTEXTBUFFER* slot = track->GetTextBuffer(e.msg, nullptr);
            bytes += META_HEADER + (slot ? long(slot->length) : 0);
            break;
        }
        case EVT_SYSEX:
            // The port prefix, then delta, status, length and the data.
            bytes += META_HEADER + 1 + 4 + 1 + 4 + (song ? long(song->GetSysExSize(e.msg0)) : 0);
            break;
        case EVT_UNKNOWN_DATA: {
            const tagUNKNOWDATA* slot = track->GetUnknowData(e.msg);
            bytes += META_HEADER + (slot ? long(slot->size) : 0);
            break;
        }
        default:
            break;
        }
    }
    return bytes;
}

long CSMFWriter::EstimateTrackSize() {
    const long bytes = TrackAllowance(m_track);
    // The -1 has to pass through unchanged. With SLACK added it would be 99, and BeginChunk would
    // accept it as a size.
    return bytes < 0 ? -1 : bytes + SLACK;
}

long CSMFWriter::EstimateConductorSize() {
    if (m_song == nullptr)
        return -1;
    long bytes = 2 * META_HEADER + m_song->GetTextLength(0) + m_song->GetTextLength(7);
    for (WORD n = 0; n < 256; ++n) {
        // Counts every used slot, although only those marked automatic are written here; the
        // result is an upper bound.
        if (m_song->IsSysExUsed(n))
            bytes += META_HEADER + 1 + 4 + 1 + 4 + long(m_song->GetSysExSize(n));
    }
    // Four data bytes are what a meter needs; a tempo takes three and a key two.
    bytes += long(m_song->GetNumTempos() + m_song->GetNumMeters() + m_song->GetNumKeys()) *
             (META_HEADER + 4);
    for (DWORD i = 0; i < m_song->GetNumMarkers(); ++i)
        bytes += META_HEADER + long(strnlen(m_song->GetMarker(i)->text, 256));
    // The last META_HEADER is for the end of track.
    return bytes + META_HEADER + SLACK;
}
