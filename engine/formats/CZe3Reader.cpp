// What both native readers share: chunks, events of song and track blocks, and the
// system-exclusive, wave and bank chunks.

#include "formats/CZe3Reader.h"

#include "formats/OlderSections.h"

#include "bank/BankFiles.h"

#include <seqcore/CEngine.h>
#include <seqcore/CMusic.h>
#include <seqcore/COrbManager.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// Finds named chunks in a song file and turns event data, system-exclusive messages, waves and
// bank entries into CMusic and CTrack contents. The chunk readers enter through EnterChunk and
// count a missing chunk as success but a damaged one as failure. Events flow from the general
// buffer through ReadBlockEvents, which adds up ticks and passes each event to ReadSongEvent or
// ReadTrackEvent; these share the cursor, m_eventIndex, m_eventCount and the lyric line fields.
// The caller must first fill the buffer, set m_eventCount and, for a track, m_track and m_events.
// RebuildLyrics and LoadBanksIntoCard belong after the reading.
CZe3Reader::CZe3Reader() = default;
CZe3Reader::~CZe3Reader() = default;

// ---- Chunks ----

long CZe3Reader::FindChunk(const char* name, long /*from*/) {
    // The scan seeks through a disk file, so a song held in a resource or a memory image is
    // refused here.
    if (!HasFile() || IsFileImageMode() || IsResourceMode())
        return -1;
    // The start is looked up once and kept; while it stays negative, the next call tries again.
    if (m_firstChunk < 0)
        m_firstChunk = seqcore::OlderSectionStart(*this);
    std::int64_t size = 0;
    if (m_firstChunk < 0 || !Seek(0, 2) || !GetPosition(&size))
        return -1;
    std::int64_t offset = m_firstChunk;
    for (;;) {
        // The first chunk may start at the very end of the file, never past it.
        if (offset > size || !Seek(long(offset), 0))
            return -1;
        const std::int64_t remaining = size - offset;
        // Landing exactly on the end is a clean finish of the chain. Returning 0 for "missing"
        // cannot clash with a real chunk, as the file's first bytes hold the magic.
        if (remaining == 0)
            return 0;
        DWORD length = 0;
        // Every length must stay inside the file, so that the scan always moves forward.
        if (remaining < 4 || !ReadU32(&length) || std::int64_t(length) > remaining - 4)
            return -1;
        char found[6];
        // A chunk too short to hold a six-byte name is stepped over rather than treated as damage.
        if (length >= 6) {
            if (!Read(found, 1, 6))
                return -1;
            if (std::memcmp(found, name, 6) == 0)
                return long(offset);
        }
        // The length counts the name and the content but not its own four bytes: a chunk at 100
        // with length 20 is followed by the next one at 124.
        offset += std::int64_t(length) + 4;
    }
}

// The end is taken from the position just after the length field, before the name is skipped,
// because the length includes the name. FindChunk matches no chunk shorter than its name, so the
// position left here never lies past *end.
int CZe3Reader::EnterChunk(const char* name, std::int64_t* end) {
    const long at = FindChunk(name, m_firstChunk);
    if (at <= 0)
        return at == 0 ? 0 : -1;
    DWORD length = 0;
    std::int64_t position = 0;
    if (!Seek(at, 0) || !ReadU32(&length) || !GetPosition(&position) || !Seek(6, 1))
        return -1;
    *end = position + length;
    return 1;
}

std::int64_t CZe3Reader::ChunkLeft(std::int64_t end) {
    std::int64_t position = 0;
    // A position past the end gives -1, so a caller's test of the form "length > ChunkLeft(end)"
    // fails even for a length of 0.
    if (!GetPosition(&position) || position > end)
        return -1;
    return end - position;
}

int CZe3Reader::ReadFileText(DWORD length, std::int64_t end) {
    if (std::int64_t(length) > ChunkLeft(end) || std::int64_t(length) > GetRemaining())
        return 0;
    // The text keeps any zero bytes it contains; callers that pass m_text.c_str() on therefore use
    // it up to the first one.
    m_text.assign(length, '\0');
    return length == 0 || Read(m_text.data(), int(length), 1);
}

int CZe3Reader::SkipBytes(DWORD n) {
    return std::int64_t(n) <= std::int64_t(GetBufferLeft()) && Skip(int(n));
}

int CZe3Reader::TakeText(DWORD length) {
    if (std::int64_t(length) > std::int64_t(GetBufferLeft()))
        return 0;
    // The bytes are copied before the cursor moves, so the text outlives the buffer, but only
    // until the next call that fills m_text.
    m_text.assign(reinterpret_cast<const char*>(GetBuffer() + GetBufferOffset()), length);
    return Skip(int(length));
}

bool CZe3Reader::CountFits(DWORD count) const {
    // Delta, duration and type take at least one byte each, so 100 events need 300 bytes. The
    // product is formed in 64 bits, where a huge count cannot wrap round to a small one.
    return std::int64_t(count) * 3 <= std::int64_t(GetBufferLeft());
}

// A file too short for the magic counts as another kind of file (0), while missing or unparsable
// version digits after a matching magic count as damage (-1).
int CZe3Reader::ReadMagic(const char* magic, std::size_t compared, long skip) {
    char head[16] = {};
    if (!Read(head, int(compared), 1) || std::memcmp(head, magic, compared) != 0)
        return 0;
    char digits[5] = {};
    if (!Seek(skip, 1) || !Read(digits, 4, 1))
        return -1;
    char* rest = nullptr;
    const double value = std::strtod(digits, &rest);
    // "3.50" becomes 350. The clamp keeps large values within a short, since four characters such
    // as "9999" would give 999900.
    m_version = WORD(short(std::lround(std::clamp(value * 100.0, -32768.0, 32767.0))));
    return rest == digits ? -1 : 1;
}

// ---- Events ----

int CZe3Reader::ReadMapEvent(BYTE type, long tick, long duration) {
    // Each case takes its payload before looking at m_song. During a track import there is no song
    // to receive the event, yet the cursor must still reach the next one.
    switch (type) {
    case EVT_METER: {
        BYTE b[4];
        if (!TakeBytes(b, 4))
            return 0;
        // A power of two past 7 has no denominator a byte can hold.
        return m_song == nullptr ||
               (b[1] < 8 && m_song->InsertMeter(tick, BYTE(1u << b[1]), b[0], b[2], b[3], 0));
    }
    case EVT_TEMPO: {
        BYTE b[3];
        if (!TakeBytes(b, 3))
            return 0;
        // The three bytes are little-endian microseconds per quarter note: 20 A1 07 is 500000,
        // which gives 120 beats per minute. Zero is refused below because it is the divisor.
        const DWORD microseconds = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16;
        return m_song == nullptr ||
               (microseconds != 0 &&
                m_song->InsertTempo(tick, float(60000000.0 / microseconds), 0));
    }
    case EVT_KEY: {
        BYTE b[2];
        if (!TakeBytes(b, 2))
            return 0;
        return m_song == nullptr || m_song->InsertKey(tick, static_cast<char>(b[1]), b[0], 0);
    }
    default: {
        WORD length = 0;
        if (!TakeU16(&length) || !TakeText(length))
            return 0;
        if (m_song == nullptr)
            return 1;
        // The marker ends at its first zero byte and is cut to 256 bytes.
        m_text.resize(std::min<std::size_t>(strnlen(m_text.c_str(), m_text.size()), 256));
        return m_song->InsertMarker(tick, m_text.c_str(), duration);
    }
    }
}

int CZe3Reader::ReadSongEvent(long tick) {
    const long duration = ReadVarLen();
    BYTE type = 0;
    if (duration < 0 || !TakeU8(&type))
        return 0;
    // Song events go into the maps and not into an event array, so m_eventIndex stays put;
    // lowering the count is what ends a block that is read by count.
    --m_eventCount;
    switch (type) {
    case EVT_METER:
    case EVT_TEMPO:
    case EVT_KEY:
    case EVT_MARKER:
        return ReadMapEvent(type, tick, duration);
    // Events with no place in the song's maps are stepped over by their payload size; a wrong size
    // here would make every later event in the block misread.
    case EVT_UNKNOWN_DATA:
    case EVT_DISPLAY: {
        WORD length = 0;
        return TakeU16(&length) && SkipBytes(length);
    }
    case EVT_LYRIC:
    case EVT_LINE_BREAK:
    case EVT_PREPARE_LINE:
        return SkipBytes(4);
    case EVT_SINGER:
        return SkipBytes(1);
    default:
        if (type >= 65 && type <= 71) {
            WORD length = 0;
            return TakeU16(&length) && SkipBytes(length);
        }
        return 1;
    }
}

int CZe3Reader::ReadTrackEvent(long tick) {
    return DecodeTrackEvent(tick, true);
}

int CZe3Reader::DecodeTrackEvent(long tick, bool older) {
    const long duration = ReadVarLen();
    BYTE type = 0;
    if (duration < 0 || !TakeU8(&type))
        return 0;
    // Dropped events lower m_eventCount, so it always equals the events stored plus those still
    // expected. The test thus refuses an event beyond the declared count before its array slot is
    // touched.
    if (m_eventIndex >= m_eventCount || m_events == nullptr || m_track == nullptr)
        return 0;
    // The change lines start with the first event of the lyric family.
    if (!m_lineStarted && CTrack::LyricRank(type) >= 0 && !StartLyricLines())
        return 0;
    tagEVENT& e = m_events[m_eventIndex];
    // A slot may hold remains of an event that was dropped, because m_eventIndex does not move for
    // those.
    e = tagEVENT{};
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.type = type;
    bool stored = true;

    // The text goes into the track's buffers and the event keeps just the slot index. A negative
    // index means the text was not added and fails the event.
    auto text = [this](BYTE kind, DWORD* slot) {
        WORD length = 0;
        if (!TakeU16(&length) || !TakeText(length))
            return 0;
        const long index = m_track->AddTextBuffer(m_text.c_str(), kind);
        *slot = DWORD(index);
        return index >= 0 ? 1 : 0;
    };

    switch (type) {
    case EVT_CHANNEL: {
        const int status = PeekU8();
        // The status byte is only peeked at, so an event outside 0x90 to 0xEF is dropped with
        // nothing taken after its type.
        if (status < 0x90 || status > 0xEF) {
            stored = false;
            break;
        }
        BYTE b[3] = {};
        const int kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) have one data byte, the other kinds
        // two. Bytes 90 3C 64 are packed as 0x643C90, status lowest.
        if (!TakeBytes(b, kind == 0xC0 || kind == 0xD0 ? 2 : 3))
            return 0;
        e.msg = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16;
        break;
    }
    case EVT_METER:
    case EVT_TEMPO:
    case EVT_KEY:
    case EVT_MARKER:
        if (!ReadMapEvent(type, tick, duration))
            return 0;
        stored = false;
        break;
    case EVT_MCI:
        if (older) {
            stored = false;
            break;
        }
        [[fallthrough]];
    case EVT_DISPLAY:
    case EVT_SMF_TEXT: {
        DWORD slot = 0;
        if (!text(1, &slot))
            return 0;
        e.msg = slot;
        if (type == EVT_DISPLAY)
            e.msg0 = WORD(std::min<std::size_t>(std::strlen(m_text.c_str()), 0xFFFF));
        break;
    }
    case EVT_WAVE: {
        DWORD msg = 0;
        WORD msg0 = 0;
        if (!TakeU32(&msg) || !TakeU16(&msg0))
            return 0;
        e.msg = msg;
        e.msg0 = msg0;
        break;
    }
    case EVT_SYSEX: {
        WORD length = 0;
        if (!TakeU16(&length) || length > GetBufferLeft())
            return 0;
        const BYTE* data = GetBuffer() + GetBufferOffset();
        // Without a leading 0xF0, the second and third bytes form a little-endian number kept in
        // msg0. In the other case msg0 stays 0; the payload itself is skipped either way.
        if (length >= 3 && data[0] != 0xF0)
            e.msg0 = WORD(data[1] | data[2] << 8);
        if (!SkipBytes(length))
            return 0;
        break;
    }
    case EVT_UNKNOWN_DATA: {
        WORD length = 0;
        if (!TakeU16(&length) || !SkipBytes(length))
            return 0;
        stored = false;
        break;
    }
    case EVT_LYRIC:
    case EVT_LINE_BREAK:
    case EVT_PREPARE_LINE: {
        DWORD msg = 0;
        if (!TakeU32(&msg))
            return 0;
        e.msg = msg;
        break;
    }
    case EVT_SINGER: {
        BYTE msg = 0;
        if (!TakeU8(&msg))
            return 0;
        e.msg = msg;
        break;
    }
    default:
        if (type >= 66 && type <= 71) {
            // In the older format this type carries the track's name, so it is applied to the
            // track and takes no place in the event array.
            if (older && type == 67) {
                WORD length = 0;
                if (!TakeU16(&length) || !TakeText(length))
                    return 0;
                m_text.resize(std::min<std::size_t>(m_text.size(), 256));
                if (!m_track->SetName(m_text.c_str()))
                    return 0;
                stored = false;
                break;
            }
            DWORD slot = 0;
            if (!text(type, &slot))
                return 0;
            e.msg = slot;
            break;
        }
        stored = false;
        break;
    }
    // A count of 5 with one tempo event among them ends with m_eventIndex and m_eventCount both at
    // 4.
    if (!stored) {
        --m_eventCount;
        return 1;
    }

    if (!KeepLyricLines(e))
        return 0;
    ++m_eventIndex;
    return 1;
}

int CZe3Reader::StartLyricLines() {
    m_lineStarted = true;
    m_changeLine = 0;
    m_firstLine = 1;
    return m_track->InsertChangeLine(0, 0, 0);
}

int CZe3Reader::KeepLyricLines(tagEVENT& e) {
    // Display lines and the change-line list follow the syllables and breaks.
    switch (e.type) {
    case EVT_LYRIC:
        e.msg0 = WORD(m_changeLine);
        if (m_changeLine == 0) {
            if (m_firstLine) {
                m_track->SetChangeLine(0, long(std::int32_t(e.msg)));
                m_firstLine = 0;
            }
            const DWORD end = ((e.msg & 0xFFFF) + (e.msg >> 16)) & 0xFFFF;
            const DWORD line = DWORD(m_track->GetChangeLine(0));
            m_track->SetChangeLine(0, long(std::int32_t((line & 0xFFFF) | end << 16)));
        }
        return 1;
    case EVT_LINE_BREAK:
        if (m_changeLine == 0 && m_firstLine)
            m_track->SetChangeLine(0, 0);
        // The line number is stored in the 16-bit msg0, so a further break would not fit.
        if (m_changeLine >= 0xFFFF)
            return 0;
        ++m_changeLine;
        e.msg0 = WORD(m_changeLine);
        return m_track->InsertChangeLine(DWORD(m_changeLine), long(std::int32_t(e.msg)), 0);
    case EVT_PREPARE_LINE:
        // This event names the line that follows the current one without opening it; the line
        // itself is added at the next break.
        e.msg0 = WORD(m_changeLine + 1);
        return 1;
    default:
        return 1;
    }
}

int CZe3Reader::ReadBlockEvents(bool songBlock, std::int64_t end) {
    // Each block starts with an empty array position and its own lyric lines.
    m_eventIndex = 0;
    m_lineStarted = false;
    long tick = 0;
    // Native blocks end when every counted event is accounted for, older parts at their length.
    auto more = [this, end] {
        return end < 0 ? m_eventIndex < m_eventCount : GetBufferOffset() < end;
    };
    while (more()) {
        const long delta = ReadVarLen();
        // Ticks are sums of deltas, so 10, 0 and 5 give 10, 10 and 15. The sum is tested before
        // the addition because events store a 32-bit tick.
        if (delta < 0 || tick > INT32_MAX - delta)
            return 0;
        tick += delta;
        if (!(songBlock ? ReadSongEvent(tick) : ReadTrackEvent(tick)))
            return 0;
    }
    // The last event must finish exactly at the end; one that runs over it has read into the next
    // part.
    if (end >= 0 && GetBufferOffset() != end)
        return 0;
    if (songBlock || m_track == nullptr)
        return 1;
    // The array was sized for the declared count, so it is cut to what was really stored when
    // events were dropped.
    return long(m_eventIndex) == m_track->GetNumEvents() ||
           m_track->SetNumEvents(long(m_eventIndex));
}

// ---- Chunks both formats share ----

int CZe3Reader::ReadSysEx() {
    std::int64_t end = 0;
    const int found = EnterChunk("SYSEXC", &end);
    if (found <= 0)
        return found == 0;
    // The whole chunk is loaded into the general buffer, which replaces its former contents; event
    // data must be finished with by then.
    const std::int64_t length = ChunkLeft(end);
    if (length < 0 || length > INT_MAX || !AllocBuffer(int(length)) ||
        (length > 0 && !Read(GetBuffer(), int(length), 1)))
        return 0;
    WORD count = 0;
    if (!SkipBytes(4) || !TakeU16(&count))
        return 0;
    for (WORD i = 0; i < count; ++i) {
        WORD id = 0;
        if (!TakeU16(&id))
            return 0;
        // Ids past the bank end the list.
        if (id >= SYSEX_SLOTS)
            break;
        BYTE nameLength = 0;
        WORD port = 0;
        WORD productId = 0;
        BYTE automatic = 0;
        WORD extension = 0;
        DWORD size = 0;
        // The terms run in file order and the chain stops at the first failure. The slot is
        // inserted before its name, port and data are set, and the product id is read only to move
        // past it.
        if (!m_song->InsertSysEx(id, 0) || !TakeU8(&nameLength) || !TakeText(nameLength) ||
            !m_song->SetSysExName(id, m_text.c_str()) || !TakeU16(&port) ||
            !m_song->SetSysExPort(id, port) || !TakeU16(&productId) || !TakeU8(&automatic) ||
            !m_song->SetSysExAuto(id, automatic) || !TakeU16(&extension) || !SkipBytes(extension) ||
            !TakeU32(&size) || std::int64_t(size) > GetBufferLeft())
            return 0;
        if (size > 0 && !m_song->SetSysExData(id, GetBuffer() + GetBufferOffset(), size))
            return 0;
        if (!SkipBytes(size))
            return 0;
    }
    return FreeBuffer();
}

int CZe3Reader::ReadWaves() {
    std::int64_t end = 0;
    const int found = EnterChunk("ZEWAVE", &end);
    if (found <= 0)
        return found == 0;
    WORD count = 0;
    DWORD zero = 0;
    if (!ReadU16(&count) || !ReadU32(&zero))
        return 0;
    // Both the number of entries and each entry's own number are limited, since the number selects
    // the slot in the song.
    for (int i = 0; i < std::min<int>(count, MAX_WAVES); ++i) {
        BYTE flag = 0;
        WORD number = 0;
        char name[32];
        BYTE channels = 0;
        BYTE bits = 0;
        DWORD rate = 0;
        DWORD size = 0;
        if (!ReadU8(&flag) || !ReadU16(&number) || number >= MAX_WAVES ||
            !m_song->InsertWave(BYTE(number)) || !Read(name, 32, 1) || !ReadU8(&channels) ||
            !ReadU8(&bits) || !ReadU32(&rate) || !ReadU32(&zero) || !ReadU32(&zero) ||
            !ReadU32(&size) || std::int64_t(size) > ChunkLeft(end))
            return 0;
        tagWAVE* wave = m_song->GetWave(BYTE(number));
        std::memcpy(wave->name, name, sizeof name);
        // The stored name may fill all 32 bytes without a zero, so one is put after them.
        wave->name[sizeof name] = '\0';
        wave->channels = channels;
        wave->bitsPerSample = bits;
        wave->sampleRate = rate;
        if (size > 0) {
            // The block is attached to the wave before it is filled, so a failed read does not
            // lose the pointer. The size is set only once the samples are in.
            wave->data = static_cast<BYTE*>(std::malloc(size));
            if (wave->data == nullptr || !Read(wave->data, int(size), 1))
                return 0;
            wave->size = size;
        }
    }
    return 1;
}

SBANK CZe3Reader::LoadedSynthMode(BYTE stored) {
    // A stored 255 means mode 0, and a stored 0 means that the mode is to be left alone;
    // LoadBanksIntoCard then does not set it.
    return stored == 255 ? 0 : stored == 0 ? SBANK_UNCHANGED : stored;
}

int CZe3Reader::ReadBanks() {
    std::int64_t end = 0;
    const int found = EnterChunk("SFBANK", &end);
    if (found <= 0)
        return found == 0;
    BYTE first = 0;
    BYTE count = 0;
    BYTE mode = 0;
    DWORD zero = 0;
    if (!ReadU8(&first) || !ReadU8(&count) || !m_song->SetNumSoundFonts(count) || !ReadU8(&mode) ||
        !ReadU32(&zero))
        return 0;
    m_song->SetSynthMode(LoadedSynthMode(mode));
    // Entries end with the chunk, whatever the count says.
    for (int entry = 0; entry < count && ChunkLeft(end) >= 10; ++entry) {
        DWORD length = 0;
        BYTE link = 0;
        BYTE bank = 0;
        if (!ReadU32(&length) || !ReadU8(&link) || !ReadU32(&zero) || !ReadU8(&bank) ||
            bank >= MAX_SOUNDFONTS || std::int64_t(length) > ChunkLeft(end))
            return 0;
        m_song->SetSoundFontLoaded(bank, 1);
        m_song->SetSoundFontSBKFile(bank, 0);
        m_song->SetSoundFontFileLink(bank, link == 1);
        if (link == 1) {
            // The linked file's name is kept, so that the link survives the next save.
            if (!ReadFileText(length, end))
                return 0;
            const std::string name = m_text.c_str();
            // The name is resolved with the help of the song's own path, so m_path must be set
            // before banks are read. If nothing is found, the bare name is kept.
            const std::string path = seqcore::LinkedBankPath(m_path, name);
            m_song->SetSoundFontFileName(bank, path.empty() ? name.c_str() : path.c_str());
        } else if (!Seek(long(length), 1)) {
            return 0;
        }
    }
    return 1;
}

int CZe3Reader::RebuildLyrics() {
    for (int n = 0; n < MAX_TRACKS; ++n) {
        CTrack* track = m_song->GetTrack(n);
        // Runs over each track with lyrics, so both the events and the texts must be in place.
        if (track != nullptr && track->HasLyric() && !track->ReconstructLyric(1))
            return 0;
    }
    return 1;
}

void CZe3Reader::LoadBanksIntoCard(int native) {
    COrbManager* manager = GetEngine()->GetOrbManager();
    // A song without banks leaves the card as it is.
    if (manager == nullptr || m_song->GetNumSoundFonts() == 0)
        return;
    manager->Open();
    if (m_song->GetSynthMode() != SBANK_UNCHANGED)
        manager->SetSynthMode(m_song->GetSynthMode());
    // Each slot is freed even if this song has no bank for it, so that none stays from an earlier
    // song. Slot 0 is left out, and results of the loading are not passed back.
    for (int bank = 1; bank < MAX_SOUNDFONTS; ++bank) {
        manager->FreeUserBank(bank);
        if (m_song->IsSoundFontLoaded(BYTE(bank)))
            manager->LoadSoundFontIntoOrb(m_song, BYTE(bank), native);
    }
    manager->Close();
}
