// The older native writer: versions 3.50 (chunks with plain event data, tracks by position and
// set-ups as events) and 3.00 (fixed blocks, lyric records and a packed Standard MIDI File).

#include "formats/CZe3Writer.h"

#include "formats/ByteOrder.h"
#include "formats/CCodec.h"
#include "formats/Scramble.h"

#include <records/EventFields.h>
#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Saves a song in version 3.50 or 3.00. Save settles the version, numbers the tracks by position
// in m_positions and runs that version's writers in file order, where the first failure stops the
// rest. Version 3.50 builds its event data in the general buffer and stores it unpacked, while
// 3.00 writes a fixed header, lyric records and a packed MIDI file image. WriteLyricEvents300
// relies on WriteHeader300 having run, because it goes back to the record count whose place the
// header kept in m_recordCountAt.
constexpr BYTE NOT_SET = 0x80;
// Bytes after the length field: 240 of fixed texts (48 + 6 * 32) and 33 of other fields. A field
// added to WriteHeader350 changes this number.
constexpr WORD HEADER_350 = 273;
// The same 240 bytes of texts and 30 of other fields: five 16-bit values, a 32-bit zero and the 16
// classification bytes.
constexpr DWORD HEADER_300 = 270;
// Keeps a lyric record's duration within its 16-bit field.
constexpr DWORD MAX_RECORD_DURATION = 30000;

// Holds a sum to the 7 bits of a MIDI data byte: key 120 raised by 12 gives 127, not 132.
BYTE Clamp(int value) {
    return BYTE(std::clamp(value, 0, 127));
}

} // namespace

// Also takes the negative numbers that stand for no track; they give 0, as does a number without a
// track.
WORD CZe3Writer::Position(short number) const {
    return number >= 0 && number < 256 ? m_positions[number] : 0;
}

int CZe3Writer::Save(CMusic* song, const char* path, short version) {
    std::string target;
    if (!ResolveSave(song, path, &version, 350, {300, 350}, &target))
        return 0;
    CollectTracks();
    // Cleared for each save, so that positions from an earlier song do not remain.
    std::fill(std::begin(m_positions), std::end(m_positions), 0);
    for (std::size_t i = 0; i < m_tracks.size() && i < 255; ++i)
        m_positions[m_tracks[i]->GetNumber()] = BYTE(i + 1);
    const char* magic = version == 300 ? "ZENT DATA V3.00" : "ZENT DATA V3.50";
    // The 15 letters go out with their terminating zero, hence 16 bytes.
    bool written = PrepareBanks() && Open(target.c_str(), 0) && Write(magic, 16, 1);
    if (version == 300) {
        written = written && WriteHeader300() && WriteKeywords() && WriteLyricEvents300() &&
                  WriteLyricText300() && WritePackedMidi() && WriteBanks();
    } else {
        written = written && WriteHeader350() && WriteKeywords() && WriteEvents() && WriteSysEx() &&
                  WriteWaves() && WriteBanks() && WriteLyrics();
    }
    // Close is part of the result: a file that cannot be closed counts as not written, and the
    // song then keeps its old type, version and path.
    return FinishSave(written && Close(), MFT_OLD_NATIVE, target);
}

int CZe3Writer::WriteFixedTexts() {
    for (BYTE index = 0; index < 7; ++index) {
        char field[48] = {};
        const int width = index == 0 ? 48 : 32;
        const char* text = m_song->GetText(index, nullptr);
        // The rest of the field stays zero. A text that fills its width is cut there and has no
        // terminator.
        std::memcpy(field, text, strnlen(text, std::size_t(width)));
        if (!Write(field, width, 1))
            return 0;
    }
    return 1;
}

int CZe3Writer::WriteHeader350() {
    return WriteU32(HEADER_350) && WriteFixedTexts() && WriteU32(0) && WriteU32(0) &&
           WriteU16(m_song->GetSongType()) && WriteU32(0) &&
           Write(m_song->GetClassificationPointer(), 16, 1) && WriteU16(m_song->GetScoreRating()) &&
           WriteU8(0);
}

int CZe3Writer::WriteKeywords() {
    return WriteText(m_song->GetKeyWords(nullptr), 4);
}

// Since this version has no fields for a track's set-up, name, bank, instrument and controllers
// become events at tick 0 ahead of the track's own. They are included in `count`.
int CZe3Writer::WriteTrackPart(CTrack* track, DWORD* count) {
    m_track = track;
    m_lastTick = 0;
    // Set-up events need a real channel, so a track without one sends them on channel 0, while its
    // own events keep the channels they carry.
    const BYTE channel = track->GetChannel() < 16 ? track->GetChannel() : 0;
    DWORD written = 0;
    auto channelEvent = [this, &written, channel](BYTE status, BYTE data1, BYTE data2) {
        ++written;
        return WriteEvent(0, EVT_CHANNEL,
                          DWORD(status | channel) | DWORD(data1) << 8 | DWORD(data2) << 16, 0, 0);
    };
    // An unset value counts as success without an event, so the chain of set-up events goes on.
    auto control = [&channelEvent](BYTE controller, BYTE value) {
        return value >= NOT_SET || channelEvent(0xB0, controller, value);
    };
    const char* name = track->GetName(nullptr);
    if (*name != '\0') {
        // The name is written by hand as delta 0, duration 0, type 67 and a text with a 2-byte
        // length.
        ++written;
        if (!WriteVarLen(0) || !WriteVarLen(0) || !PutU8(67) || !PutText(name, 2))
            return 0;
    }
    // The high byte goes to controller 0 and the low byte to controller 32. Both come before the
    // program change, because a MIDI device applies a bank select only at the next program change.
    const WORD bank = track->GetBank();
    if (!control(0, BYTE(bank >> 8)) || !control(32, BYTE(bank)) ||
        (track->GetInstrument() < NOT_SET && !channelEvent(0xC0, track->GetInstrument(), 0)) ||
        !control(7, track->GetVolume()) || !control(10, track->GetPan()) ||
        !control(91, track->GetReverb()) || !control(93, track->GetChorus()))
        return 0;
    const tagEVENT* events = track->GetEvents(1);
    const long total = track->GetNumEvents();
    for (long i = 0; i < total; ++i) {
        const tagEVENT& e = events[i];
        if (!IsStoredEvent(e))
            continue;
        // An MCI event makes the whole save fail instead of being dropped silently.
        if (e.type == EVT_MCI)
            return 0;
        DWORD msg = e.msg;
        if (e.type == EVT_CHANNEL) {
            if (track->GetChannel() < 16)
                msg = WithChannel(msg, track->GetChannel());
            // Only note-on messages are shifted. With a transposition of -12 and a velocity offset
            // of 40, key 60 at velocity 100 is stored as key 48 at velocity 127.
            if (MsgKind(msg) == MIDI_NOTE_ON) {
                const BYTE key = Clamp(int(MsgData1(msg)) + track->GetKey());
                const BYTE velocity = Clamp(int(MsgData2(msg)) + track->GetVelocity());
                msg = MsgStatus(msg) | DWORD(key) << 8 | DWORD(velocity) << 16;
            }
        }
        if (!WriteEvent(e.tick, e.type, msg, e.duration, e.msg0))
            return 0;
        ++written;
    }
    *count = written;
    return 1;
}

int CZe3Writer::WriteEventData() {
    // The data opens with a table of 32-bit event counts, the song part first. Track counts start
    // as zeros because each is known only after its part is written.
    const int table = GetBufferUsed();
    if (!PutU32(CountSongEvents()))
        return 0;
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        if (!PutU32(0))
            return 0;
    }
    int offset = GetBufferUsed();
    m_track = nullptr;
    // Deltas are counted from the last tick, so each part has to start again from 0.
    m_lastTick = 0;
    if (!PutU32(0) || !WriteSongEvents())
        return 0;
    PatchBlockLength(offset);
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        DWORD count = 0;
        offset = GetBufferUsed();
        if (!PutU32(0) || !WriteTrackPart(m_tracks[i], &count))
            return 0;
        PatchBlockLength(offset);
        // Entry 0 belongs to the song part, so track i has its count at 4 * (i + 1) bytes into the
        // table.
        seqcore::PutLE32(GetBuffer() + table + 4 * (i + 1), count);
    }
    return 1;
}

int CZe3Writer::WriteEvents() {
    // Counts the header bytes after this field: 18 fixed ones and a 2-byte product id per track,
    // so 24 for three tracks.
    const WORD header = WORD(18 + 2 * m_tracks.size());
    // The first two terms are the count table: one entry for the song part and one per track.
    long estimate = 4 + 4 * long(m_tracks.size()) + EstimateSongBlock();
    for (CTrack* track : m_tracks)
        estimate += EstimateTrackBlock(track);
    if (estimate > INT_MAX || !AllocBuffer(int(estimate)) || !WriteEventData())
        return 0;
    const DWORD size = DWORD(GetBufferUsed());
    std::int64_t start = 0;
    // The part count includes the song part, hence the + 1. The data size goes out twice, with the
    // same value, as nothing is packed here.
    if (!OpenChunk("CEVENT", &start) || !WriteU32(0) || !WriteU16(header) ||
        !WriteU16(m_song->GetTimebase()) || !WriteU16(WORD(m_tracks.size() + 1)) ||
        !WriteU16(Position(m_song->GetMelodyTrack())) ||
        !WriteU16(Position(m_song->GetLyricTrack())) || !WriteU32(size) || !WriteU32(size) ||
        !WriteU16(0))
        return 0;
    for (CTrack* track : m_tracks) {
        if (!WriteU16(ProductId(WORD(track->GetPort()))))
            return 0;
    }
    return Write(GetBuffer(), int(size), 1) && FreeBuffer() && CloseChunk(start);
}

// ---- Version 3.00 ----

int CZe3Writer::WriteHeader300() {
    CTrack* lyric = m_song->GetTrack(m_song->GetLyricTrack());
    // Position 0 means no melody track; the header then names track 1.
    const WORD melody = Position(m_song->GetMelodyTrack());
    // The record count is written as 0 for now, and its place is kept for WriteLyricEvents300.
    return WriteU32(HEADER_300) && WriteFixedTexts() && GetPos(&m_recordCountAt) && WriteU16(0) &&
           WriteU16(WORD(lyric != nullptr && lyric->HasLyric() ? lyric->GetLyricSize() : 0)) &&
           WriteU16(11) && WriteU16(melody == 0 ? 1 : melody) && WriteU16(m_song->GetSongType()) &&
           WriteU32(0) && Write(m_song->GetClassificationPointer(), 16, 1);
}

// Leaves the result in the packed buffer, so that a caller can write the size ahead of the bytes.
// The caller releases it with FreePacked.
long CZe3Writer::PackData(const BYTE* data, DWORD length, int kind, const BYTE* table,
                          std::size_t tableSize) {
    std::unique_ptr<CCodec> codec = MakeCodec(kind);
    // An unknown codec gives capacity 0 and so ends in -1 below.
    const DWORD capacity = codec ? codec->GetMaxResultSize(length) : 0;
    // The codec writes the packed bytes from the start on; only as many as it reports are kept.
    if (capacity == 0 || capacity > DWORD(INT_MAX) || !m_packed.Refill(capacity) ||
        !codec->Compress(GetPacked(), data, length, capacity))
        return -1;
    const DWORD size = codec->GetResultSize();
    seqcore::Scramble(GetPacked(), size, table, tableSize);
    return long(size);
}

long CZe3Writer::WritePacked(const BYTE* data, DWORD length, int kind, const BYTE* table,
                             std::size_t tableSize) {
    const long size = PackData(data, length, kind, table, tableSize);
    // An empty result is a success with nothing to write.
    const int written = size >= 0 && (size == 0 || Write(GetPacked(), int(size), 1));
    FreePacked();
    return written ? size : -1;
}

int CZe3Writer::WriteLyricEvents300() {
    CTrack* lyric = m_song->GetTrack(m_song->GetLyricTrack());
    const long count = lyric != nullptr ? lyric->GetNumEvents() : 0;
    DWORD records = 0;
    const tagEVENT* events = count > 0 ? lyric->GetEvents(1) : nullptr;
    // Counted first, since both the header field and the buffer size depend on the number. The
    // loop below must select the same types.
    for (long i = 0; i < count; ++i)
        records += events[i].type >= EVT_LYRIC && events[i].type <= EVT_DISPLAY ? 1 : 0;
    std::int64_t end = 0;
    // Goes back to fill in the header's count, then returns to the end before anything else is
    // written.
    if (!GetPos(&end) || !SetPos(&m_recordCountAt) || !WriteU16(WORD(records)) || !SetPos(&end))
        return 0;
    if (records == 0)
        return WriteU32(0);
    // A record takes 11 bytes: tick 4, message 4, duration 2 and type 1.
    if (std::int64_t(records) * 11 > INT_MAX || !AllocBuffer(int(records * 11)))
        return 0;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        if (e.type < EVT_LYRIC || e.type > EVT_DISPLAY)
            continue;
        const bool display = e.type == EVT_DISPLAY;
        // A negative duration becomes 0 and 45000 becomes 30000.
        const DWORD duration = std::min<DWORD>(DWORD(std::max(e.duration, 0)), MAX_RECORD_DURATION);
        // Display events keep only their tick and type; message and duration are stored as 0.
        if (!PutU32(DWORD(e.tick)) || !PutU32(display ? 0 : e.msg) ||
            !PutU16(WORD(display ? 0 : duration)) || !PutU8(e.type))
            return 0;
    }
    const DWORD unpacked = DWORD(GetBufferUsed());
    std::int64_t lengthAt = 0;
    if (!GetPos(&lengthAt) || !WriteU32(0) || !WriteU32(unpacked))
        return 0;
    const long packed = WritePacked(GetBuffer(), unpacked, COMPRESSION_LZSS,
                                    seqcore::kOlderScramble, seqcore::kOlderScrambleSize);
    FreeBuffer();
    // The length also covers the 4-byte unpacked size before the data: 500 packed bytes give 504.
    return packed >= 0 && GetPos(&end) && SetPos(&lengthAt) && WriteU32(DWORD(packed + 4)) &&
           SetPos(&end);
}

int CZe3Writer::WriteLyricText300() {
    CTrack* lyric = m_song->GetTrack(m_song->GetLyricTrack());
    const char* text = lyric != nullptr && lyric->HasLyric() ? lyric->GetLyric() : nullptr;
    return WriteText(text, 4);
}

int CZe3Writer::WritePackedMidi() {
    // The whole Standard MIDI File goes to a memory image first.
    long estimate = 14 + 8 + EstimateConductorSize();
    for (CTrack* track : m_tracks) {
        // EstimateTrackSize takes no argument and works on m_track, so it has to be set first.
        m_track = track;
        estimate += 8 + EstimateTrackSize();
    }
    const short kept = m_format;
    m_format = 1;
    if (estimate > INT_MAX || !AllocFileImage(int(estimate)))
        return 0;
    const int midi = WriteMidiFile();
    m_format = kept;
    const DWORD used = DWORD(GetFileImageUsed());
    // Packed without writing, because the length must stand in the file ahead of the bytes.
    const long packed = midi ? PackData(GetFileImage(), used, COMPRESSION_LZSS,
                                        seqcore::kOlderScramble, seqcore::kOlderScrambleSize)
                             : -1;
    FreeFileImage();
    // The length covers a zero byte and the 4-byte unpacked size too: 2000 packed bytes give 2005.
    // An empty result is a failure here.
    const int written = packed > 0 && WriteU32(DWORD(packed + 5)) && WriteU8(0) && WriteU32(used) &&
                        Write(GetPacked(), int(packed), 1);
    FreePacked();
    return written;
}
