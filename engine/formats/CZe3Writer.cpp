// What both native writers share: chunks, the event encoding, the song's maps as events and the
// system-exclusive, wave, lyric and bank chunks.

#include "formats/CZe3Writer.h"

#include "formats/ByteOrder.h"

#include <seqcore/CEngine.h>
#include <seqcore/CMIDIOutDeviceManager.h>
#include <seqcore/CMusic.h>
#include <seqcore/COrbManager.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Delta, duration and type of one event at most.
constexpr long EVENT_HEAD = 4 + 4 + 1;
// The fixed fields of a track block without its name.
constexpr long TRACK_BLOCK_FIELDS =
    4 + 1 + 2 + 1 + 4 + 2 + 2 + 1 + 4 + 1 + 1 + 1 + 2 + 4 + 4 + 4 + 4 + 2 + 1 + 16;
// Upper bound on the memory used to copy a held bank: a 600 KiB bank goes out as 256, 256 and 88
// KiB.
constexpr std::size_t BANK_COPY_BLOCK = 256 * 1024;

// Reads at most cap bytes, so a text without a terminator inside the cap is cut there. Null counts
// as an empty text.
long CappedLength(const char* text, long cap) {
    return text != nullptr ? long(strnlen(text, std::size_t(cap))) : 0;
}

// The largest length a count field of that width can hold. Capping before the count is stored
// keeps count and bytes in step: a 300-byte text with a one-byte count is stored as 255 and its
// first 255 bytes, where a plain cast would store 44.
long LengthCap(int lengthBytes) {
    return lengthBytes == 1 ? 255 : lengthBytes == 2 ? 65535 : LONG_MAX;
}

} // namespace

CZe3Writer::CZe3Writer() = default;

// Covers a save abandoned between PrepareBanks and FinishSave. Passing false removes the temporary
// files but leaves the song's bank flags alone. The song is used again here, so it must still
// exist.
CZe3Writer::~CZe3Writer() {
    if (m_banksPrepared)
        FinishBanks(false);
}

// Channel events count only with a status from 0x90 to 0xEF, so a separate note-off (0x80) is left
// out. The range must match the one in WriteEvent, which fails on a channel event outside it.
bool CZe3Writer::IsStoredEvent(const tagEVENT& e) {
    const BYTE status = BYTE(e.msg);
    return e.type != EVT_CHANNEL || (status >= 0x90 && status <= 0xEF);
}

// ---- Chunks and texts ----

int CZe3Writer::FinishSave(bool written, BYTE type, const std::string& target) {
    // Runs for a failed save too, so the temporary bank files go away either way.
    FinishBanks(written);
    if (!written)
        return 0;
    // Type, version and path change only after a successful write; a failed save leaves the song
    // with its old ones.
    m_song->SetFileType(type, short(m_version));
    return m_song->SetFilePath(target.c_str());
}

// Settles version and path before anything is written. The members and target are set only when
// every check passes, but *version may already be filled in when 0 is returned.
int CZe3Writer::ResolveSave(CMusic* song, const char* path, short* version, short fallback,
                            std::initializer_list<short> accepted, std::string* target) {
    if (song == nullptr)
        return 0;
    if (*version == -1)
        *version = song->GetFileVersion();
    // Sees the result of the step above, so the fallback applies only when neither the caller nor
    // the song gives a version.
    if (*version == -1)
        *version = fallback;
    if (std::find(accepted.begin(), accepted.end(), *version) == accepted.end())
        return 0;
    if (path == nullptr)
        path = song->GetFilePath(nullptr);
    if (path == nullptr || *path == '\0')
        return 0;
    m_song = song;
    m_version = WORD(*version);
    // Takes a copy, since path may be the pointer the song itself handed out.
    target->assign(path);
    return 1;
}

// Returns in start the position of a zero length field, which CloseChunk fills in later. The name
// is always six bytes, without a terminator.
int CZe3Writer::OpenChunk(const char* name, std::int64_t* start) {
    return GetPos(start) && WriteU32(0) && Write(name, 6, 1);
}

// The stored length covers the name and the body but not the length field: a chunk from 100 to 150
// stores 46, six for the name and 40 for the body. The position goes back to the end afterwards,
// or the next chunk would overwrite this one.
int CZe3Writer::CloseChunk(std::int64_t start) {
    std::int64_t end = 0;
    if (!GetPos(&end) || end - start - 4 > std::int64_t(UINT32_MAX))
        return 0;
    return SetPos(&start) && WriteU32(DWORD(end - start - 4)) && SetPos(&end);
}

// The in-memory counterpart of CloseChunk. The four bytes at offset must already have been put as
// a placeholder; with offset 0 and 120 bytes used, 116 is stored.
void CZe3Writer::PatchBlockLength(int offset) {
    seqcore::PutLE32(GetBuffer() + offset, DWORD(GetBufferUsed() - offset - 4));
}

// Writes straight to the file, while PutText appends the same layout to the buffer. No terminator
// is stored in either case.
int CZe3Writer::WriteText(const char* text, int lengthBytes) {
    const long length = CappedLength(text, LengthCap(lengthBytes));
    const int counted = lengthBytes == 1   ? WriteU8(BYTE(length))
                        : lengthBytes == 2 ? WriteU16(WORD(length))
                                           : WriteU32(DWORD(length));
    return counted && (length == 0 || Write(text, int(length), 1));
}

int CZe3Writer::PutText(const char* text, int lengthBytes) {
    const long length = CappedLength(text, LengthCap(lengthBytes));
    const int counted = lengthBytes == 1   ? PutU8(BYTE(length))
                        : lengthBytes == 2 ? PutU16(WORD(length))
                                           : PutU32(DWORD(length));
    return counted && (length == 0 || PutBytes(text, int(length)));
}

// Without a device manager the id is 0xFFFF.
WORD CZe3Writer::ProductId(WORD port) {
    CMIDIOutDeviceManager* devices = GetEngine()->GetMODM();
    return devices != nullptr ? WORD(devices->GetPID(m_song->OutPortToDevice(port))) : 0xFFFF;
}

// ---- Events ----

int CZe3Writer::WriteEvent(long tick, BYTE type, DWORD msg, long duration, WORD msg0) {
    // Times are stored as the distance from the previous event, so events must arrive in ascending
    // tick order. With m_lastTick at 0, ticks 480, 480 and 960 give 480, 0 and 480. WriteMapEvent
    // shares m_lastTick for its markers.
    if (!WriteVarLen(tick - m_lastTick))
        return 0;
    m_lastTick = tick;
    if (!WriteVarLen(duration) || !PutU8(type))
        return 0;
    switch (type) {
    case EVT_CHANNEL: {
        const BYTE status = BYTE(msg);
        if (status < 0x90 || status > 0xEF)
            return 0;
        const BYTE kind = status & 0xF0;
        const BYTE bytes[3] = {status, BYTE(msg >> 8), BYTE(msg >> 16)};
        // Program change and channel pressure carry one data byte, the other kinds two. A msg of
        // 0x05C1 is stored as C1 05.
        return PutBytes(bytes, kind == 0xC0 || kind == 0xD0 ? 2 : 3);
    }
    case EVT_METER:
        return PutU32(msg);
    // Only the low 24 bits are kept, lowest byte first: 500000 (0x07A120) becomes 20 A1 07.
    case EVT_TEMPO: {
        const BYTE bytes[3] = {BYTE(msg), BYTE(msg >> 8), BYTE(msg >> 16)};
        return PutBytes(bytes, 3);
    }
    case EVT_KEY: {
        const BYTE bytes[2] = {BYTE(msg), BYTE(msg >> 8)};
        return PutBytes(bytes, 2);
    }
    case EVT_MCI:
    case EVT_DISPLAY:
    case EVT_SMF_TEXT: {
        // These types need their text slot; a missing one fails the write, unlike types 66 to 71
        // below, which then get an empty text.
        const tagTEXTBUFFER* slot = m_track ? m_track->GetTextBuffer(msg, nullptr) : nullptr;
        return slot != nullptr && PutText(slot->text, 2);
    }
    case EVT_WAVE:
        return PutU32(msg) && PutU16(msg0);
    case EVT_SYSEX:
        // The count of 3 covers the zero byte and the two bytes of msg0 that follow it.
        return PutU16(3) && PutU8(0) && PutU16(msg0);
    case EVT_MARKER:
    case EVT_UNKNOWN_DATA:
        // A marker in a track's array has no text of its own; unknown data is not kept.
        return PutU16(0);
    case EVT_LYRIC:
    case EVT_LINE_BREAK:
    case EVT_PREPARE_LINE:
        return PutU32(msg);
    case EVT_SINGER:
        return PutU8(BYTE(msg));
    default:
        if (type >= 66 && type <= 71) {
            const tagTEXTBUFFER* slot = m_track ? m_track->GetTextBuffer(msg, nullptr) : nullptr;
            return PutText(slot ? slot->text : nullptr, 2);
        }
        return 0;
    }
}

// This total drives the loop in WriteSongEvents, so it has to equal the sum of MapCount over all
// kinds. A larger total makes that loop fail; a smaller one drops the last events.
DWORD CZe3Writer::CountSongEvents() {
    return m_song->GetNumTempos() + m_song->GetNumMeters() + m_song->GetNumKeys() +
           m_song->GetNumMarkers();
}

int CZe3Writer::WriteMapEvent(int kind, DWORD index) {
    const long tick = MapTick(kind, index);
    switch (kind) {
    case 0:
        return WriteEvent(tick, EVT_TEMPO, m_song->GetMPQNTempo(index), 0, 0);
    case 1: {
        const tagMETERSIGNATURE* meter = m_song->GetMeter(index);
        // The bit count below is undefined for zero.
        if (meter->denominator == 0)
            return 0;
        // The denominator is stored as its power of two, so 8 becomes 3. A 6/8 meter with 24
        // clocks and 8 thirty-seconds packs to 0x08180306.
        const DWORD power = DWORD(__builtin_ctz(meter->denominator));
        return WriteEvent(tick, EVT_METER,
                          DWORD(meter->numerator) | power << 8 |
                              DWORD(meter->clocksPerClick) << 16 |
                              DWORD(meter->n32ndsPerQuarter) << 24,
                          0, 0);
    }
    case 2: {
        const tagKEYSIGNATURE* key = m_song->GetKey(index);
        const std::int32_t minor = key->minor;
        // Any non-zero minor is stored as 1. The cast to BYTE stops a negative count from
        // spreading into the higher bits: three flats (-3) in minor give 0xFD01.
        return WriteEvent(tick, EVT_KEY,
                          DWORD(minor != 0 ? 1 : 0) | DWORD(BYTE(key->sharpsFlats)) << 8, 0, 0);
    }
    default: {
        // Markers bypass WriteEvent, which would store an empty text for them, so this branch has
        // to advance m_lastTick itself. The marker's value takes the place of the duration, and
        // the bounded copy guards against a text field without a terminator.
        const tagMARKER* marker = m_song->GetMarker(index);
        if (!WriteVarLen(tick - m_lastTick))
            return 0;
        m_lastTick = tick;
        return WriteVarLen(marker->value) && PutU8(EVT_MARKER) &&
               PutText(std::string(marker->text, strnlen(marker->text, MARKER_TEXT - 1)).c_str(),
                       2);
    }
    }
}

int CZe3Writer::WriteSongEvents() {
    // Merges the maps by tick, with next holding the first unwritten entry of each. Every map must
    // itself be in tick order, or the deltas would go negative.
    DWORD next[MAP_KINDS] = {};
    const DWORD count = CountSongEvents();
    for (DWORD n = 0; n < count; ++n) {
        int kind = -1;
        // The strict comparison lets the lower kind win a tie, so at the same tick the order is
        // tempo, meter, key, marker.
        for (int k = 0; k < MAP_KINDS; ++k) {
            if (next[k] < MapCount(k) &&
                (kind < 0 || MapTick(k, next[k]) < MapTick(kind, next[kind])))
                kind = k;
        }
        if (kind < 0 || !WriteMapEvent(kind, next[kind]++))
            return 0;
    }
    return 1;
}

// ---- Size bounds of the event data ----

long CZe3Writer::EstimateSongBlock() {
    // Each event is allowed the four bytes of a meter, the largest fixed payload here; marker
    // texts come on top. Three events, one of them a marker "Verse", give 11 + 3 * 13 + 2 + 5 =
    // 57.
    long bytes = 4 + 1 + 4 + 2 + long(CountSongEvents()) * (EVENT_HEAD + 4);
    for (DWORD i = 0; i < m_song->GetNumMarkers(); ++i)
        bytes += 2 + long(strnlen(m_song->GetMarker(i)->text, MARKER_TEXT - 1));
    return bytes;
}

long CZe3Writer::EstimateTrackBlock(CTrack* track) {
    // The name, and the set-up events the older format puts in front (a text and eight
    // short messages).
    long bytes = TRACK_BLOCK_FIELDS + 2 * 260 + 8 * (EVENT_HEAD + 3);
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        // The largest fixed payload is that of a wave event, four bytes plus two.
        long payload = 6;
        // Text is counted with its two-byte length and the same 65535 cap that PutText applies.
        if (CTrack::OwnsTextSlot(e.type) || (e.type >= 66 && e.type <= 71))
            payload = 2 + std::min<long>(track->GetTextBufferLength(e.msg) > 0
                                             ? track->GetTextBufferLength(e.msg)
                                             : 0,
                                         65535);
        bytes += EVENT_HEAD + payload;
    }
    return bytes;
}

// ---- Chunks both formats share ----

int CZe3Writer::WriteSysEx() {
    // The first pass collects the used slots and the exact size, so the whole body can be built in
    // one buffer. With no slot in use the chunk is left out, which counts as success.
    std::vector<WORD> used;
    long bytes = 0;
    for (WORD n = 0; n < SYSEX_SLOTS; ++n) {
        if (m_song->IsSysExUsed(n)) {
            used.push_back(n);
            // The 14 bytes are the fixed fields put below: 2 + 1 + 2 + 2 + 1 + 2 + 4.
            bytes += 14 + CappedLength(m_song->GetSysExName(n, nullptr), 255) +
                     long(m_song->GetSysExSize(n));
        }
    }
    if (used.empty())
        return 1;
    std::int64_t start = 0;
    if (!OpenChunk("SYSEXC", &start) || !WriteU32(0) || !WriteU16(WORD(used.size())) ||
        bytes > INT_MAX || !AllocBuffer(int(bytes)))
        return 0;
    for (WORD n : used) {
        const WORD port = m_song->GetSysExPort(n);
        const DWORD size = m_song->GetSysExSize(n);
        const BYTE* data = m_song->GetSysExData(n, 1);
        if (!PutU16(n) || !PutText(m_song->GetSysExName(n, nullptr), 1) || !PutU16(port) ||
            !PutU16(ProductId(port)) || !PutU8(m_song->IsSysExAuto(n) ? 1 : 0) || !PutU16(0) ||
            !PutU32(size) || (size > 0 && (data == nullptr || !PutBytes(data, int(size)))))
            return 0;
    }
    const int used_bytes = GetBufferUsed();
    return Write(GetBuffer(), used_bytes, 1) && FreeBuffer() && CloseChunk(start);
}

int CZe3Writer::WriteWaves() {
    if (m_song->GetNumWaves() == 0)
        return 1;
    std::int64_t start = 0;
    if (!OpenChunk("ZEWAVE", &start) || !WriteU16(m_song->GetNumWaves()) || !WriteU32(0))
        return 0;
    for (int n = 0; n < MAX_WAVES; ++n) {
        const tagWAVE* wave = m_song->GetWave(BYTE(n));
        if (wave == nullptr)
            continue;
        // A wave without data still gets its entry, with size 0. Its name is a fixed 32-byte field
        // with no count.
        const DWORD size = wave->data != nullptr ? wave->size : 0;
        if (!WriteU8(0) || !WriteU16(WORD(n)) || !Write(wave->name, 32, 1) ||
            !WriteU8(wave->channels) || !WriteU8(wave->bitsPerSample) ||
            !WriteU32(wave->sampleRate) || !WriteU32(0) || !WriteU32(0) || !WriteU32(size) ||
            (size > 0 && !Write(wave->data, int(size), 1)))
            return 0;
    }
    return CloseChunk(start);
}

int CZe3Writer::WriteLyrics() {
    std::int64_t start = 0;
    if (!OpenChunk("LYRICS", &start) || !WriteU32(0) || !WriteU32(0) || !WriteU32(0))
        return 0;
    // Entries carry no track number, so their order is what ties them to tracks: an existing track
    // without a lyric writes a zero length to hold its place, and an empty track slot writes
    // nothing.
    for (int n = 0; n < MAX_TRACKS; ++n) {
        CTrack* track = m_song->GetTrack(n);
        if (track == nullptr)
            continue;
        const char* lyric = track->HasLyric() ? track->GetLyric() : nullptr;
        const DWORD length = lyric ? DWORD(strnlen(lyric, track->GetLyricSize())) : 0;
        if (!WriteU32(length) || (length > 0 && !Write(lyric, int(length), 1)))
            return 0;
    }
    return CloseChunk(start);
}

// Mode 0 is stored as 255, 1 and 2 stay as they are, and anything else becomes 0.
BYTE CZe3Writer::StoredSynthMode() {
    const SBANK mode = m_song->GetSynthMode();
    if (mode == 0)
        return 255;
    return mode == 1 || mode == 2 ? mode : 0;
}

int CZe3Writer::PrepareBanks() {
    m_heldBanks.clear();
    COrbManager* manager = GetEngine()->GetOrbManager();
    // Set before the extraction, so that one that fails halfway is still cleaned up by FinishBanks
    // or the destructor.
    m_banksPrepared = manager != nullptr;
    return manager == nullptr || manager->ExtractSoundFontsToTemp(m_song);
}

void CZe3Writer::FinishBanks(bool saved) {
    if (COrbManager* manager = GetEngine()->GetOrbManager())
        manager->DeleteSoundFontTempFiles(m_song);
    // Keeps the destructor from cleaning up a second time.
    m_banksPrepared = false;
    // Only once the file is in place do its banks stop being separate files.
    if (saved) {
        for (BYTE bank : m_heldBanks)
            m_song->SetSoundFontSBKFile(bank, 0);
    }
    m_heldBanks.clear();
}

int CZe3Writer::WriteHeldBank(BYTE bank, DWORD* length) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // The closer shuts the file on every early return.
    std::unique_ptr<std::FILE, Closer> file(
        std::fopen(m_song->GetSoundFontFileName(bank, nullptr), "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(file.get());
    // The ten bytes left free are the entry's own fields: 4 + 1 + 4 + 1. The stored length counts
    // the bank's contents alone.
    if (size < 0 || size > off_t(UINT32_MAX) - 10 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return 0;
    *length = DWORD(size);
    if (!WriteU32(*length) || !WriteU8(0) || !WriteU32(0) || !WriteU8(bank))
        return 0;
    // An empty file gives an empty block, and the loop below does not run.
    std::vector<BYTE> block(std::min<std::size_t>(BANK_COPY_BLOCK, std::size_t(size)));
    for (off_t left = size; left > 0;) {
        const std::size_t n = std::min<std::size_t>(block.size(), std::size_t(left));
        if (std::fread(block.data(), 1, n, file.get()) != n || !Write(block.data(), int(n), 1))
            return 0;
        left -= off_t(n);
    }
    // Reached only after a complete copy, so FinishBanks clears the flag of no bank that was
    // written in part.
    m_heldBanks.push_back(bank);
    return 1;
}

int CZe3Writer::WriteBanks() {
    if (m_song->GetNumSoundFonts() == 0)
        return 1;
    std::int64_t start = 0;
    if (!OpenChunk("SFBANK", &start) || !WriteU8(0) || !WriteU8(m_song->GetNumSoundFonts()) ||
        !WriteU8(StoredSynthMode()) || !WriteU32(0))
        return 0;
    for (int n = 1; n < MAX_SOUNDFONTS; ++n) {
        const BYTE bank = BYTE(n);
        if (!m_song->IsSoundFontLoaded(bank))
            continue;
        // Tested before the SBK flag, so a bank with both is stored as a link.
        if (m_song->IsSoundFontFileLink(bank)) {
            // A linked bank keeps its link whether or not it was loaded from the file.
            const std::string path = m_song->GetSoundFontFileName(bank, nullptr);
            // Only the file name is kept: "/banks/drums.sf2" gives "drums.sf2". Without a
            // separator, npos + 1 wraps to 0 and the whole string is used.
            const std::string name = path.substr(path.find_last_of("/\\") + 1);
            // The byte after the length tells the two entry kinds apart: 1 means a file name
            // follows, 0 the bank's contents.
            if (!name.empty() && (!WriteU32(DWORD(name.size())) || !WriteU8(1) || !WriteU32(0) ||
                                  !WriteU8(bank) || !Write(name.data(), int(name.size()), 1)))
                return 0;
        } else if (m_song->IsSoundFontSBKFile(bank)) {
            DWORD length = 0;
            if (!WriteHeldBank(bank, &length))
                return 0;
        }
    }
    return CloseChunk(start);
}
