// The older native reader: versions 3.50 (chunks with plain event data, tracks by position) and
// 3.00 (fixed blocks, lyric records and a packed Standard MIDI File).

#include "formats/CZe3Reader.h"

#include "formats/ByteOrder.h"
#include "formats/CCodec.h"
#include "formats/Scramble.h"

#include <seqcore/CEngine.h>
#include <seqcore/CMIDIOutDeviceManager.h>
#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// Loads a whole song, or just its lyric track, from the two older file versions. Load and
// LoadTrack both begin with OpenOlder and then branch on the version. For 3.50, the header and
// keywords are read in sequence, later data is found by chunk name, and the event data passes
// through the general buffer into parts and tracks. For 3.00, blocks follow each other without
// names, so each reader must leave the position at the next block. A null m_song marks an import,
// in which header values are read but not stored; m_conductor and m_partCount tie event, track and
// lyric numbering together.
constexpr char MAGIC[] = "ZENT DATA";
constexpr std::size_t RECORD = 11; // tick, msg, duration, type of a 3.00 lyric record
// ReadHeader300 reads no rating from the file, so each such song gets this one.
constexpr WORD RATING_300 = 5000;

} // namespace

// The packed bytes have a buffer of their own, so dst may point into the general buffer. They are
// unscrambled in place and then unpacked; the order cannot be swapped, because the codec needs the
// plain packed stream.
int CZe3Reader::ReadPacked(DWORD packedSize, int kind, const BYTE* table, std::size_t tableSize,
                           BYTE* dst, DWORD dstSize) {
    std::unique_ptr<CCodec> codec = MakeCodec(kind);
    if (codec == nullptr || std::int64_t(packedSize) > GetRemaining() ||
        packedSize > DWORD(INT_MAX) || !AllocPacked(int(packedSize)) ||
        (packedSize > 0 && !Read(GetPacked(), int(packedSize), 1)))
        return 0;
    seqcore::Scramble(GetPacked(), packedSize, table, tableSize);
    const int result = codec->Decompress(dst, GetPacked(), packedSize, dstSize);
    FreePacked();
    return result == 1;
}

long CZe3Reader::OpenOlder(const char* path, ResourceModule module, const char* resourceType) {
    m_path = path;
    if (!Open(path, module, 0, resourceType))
        return -1;
    // Nine bytes are compared, two skipped and four version digits read, which leaves the position
    // at 15. The header readers seek to 16 themselves.
    const int magic = ReadMagic(MAGIC, 9, 2);
    if (magic != 1)
        return magic;
    const short version = short(m_version);
    // 351 gives 2 and 320 gives -1. A negative number is also reported as newer, not as damage.
    if (version > 350 || version < 0)
        return 2;
    return version == 300 || version == 350 ? 1 : -1;
}

long CZe3Reader::Load(CMusic* song, const char* path, ResourceModule module,
                      const char* resourceType) {
    if (song == nullptr || path == nullptr)
        return -1;
    m_song = song;
    const long opened = OpenOlder(path, module, resourceType);
    if (opened != 1)
        return opened;
    const short version = short(m_version);
    bool read = false;
    if (version == 350) {
        // The header leaves the position at the keyword block, so these two must stay first.
        // ReadLyrics must follow ReadEvents, which creates the tracks and decides whether there is
        // a song part.
        read = ReadHeader350() && ReadKeywords() && ReadEvents() && ReadSysEx() && ReadWaves() &&
               ReadBanks() && ReadLyrics(-1);
    } else {
        DWORD length = 0;
        // Offset of the header block's length field, where the second pass over the blocks begins.
        std::int64_t restart = 16;
        auto skipBlock = [this, &length] {
            return ReadU32(&length) && std::int64_t(length) <= GetRemaining() &&
                   Seek(long(length), 1);
        };
        // The file holds header, keywords, lyric events, lyric text and music in this order. The
        // lyric track is put after the music tracks, so the first pass skips the two lyric blocks
        // and the second returns for them once the music is in.
        read = ReadHeader300() && ReadKeywords() && skipBlock() && skipBlock() &&
               ReadPackedMidi() && ReadBanks() && SetPosition(&restart) && skipBlock() &&
               skipBlock() && ReadLyricEvents300(nullptr) && ReadLyricText300(nullptr);
        // The stored melody position counts from 1: position 3 is track 2, and 0 or less leaves no
        // melody track. It is applied last, when the tracks exist.
        if (read)
            song->SetMelodyTrack(m_melodyPosition > 0 ? short(m_melodyPosition - 1) : -2);
    }
    // Lyrics, measures and tempo times are derived from the complete events, so these steps come
    // after the reading.
    if (!read || !Close() || !RebuildLyrics() || !song->UpdateMeasure() ||
        !song->UpdateTempoMSec(0) || !song->SetAllOutDevice())
        return -1;
    song->SetFileType(MFT_OLD_NATIVE, version);
    if (!song->SetFilePath(path))
        return -1;
    // The song already counts as loaded here; trouble with the card does not change the result.
    LoadBanksIntoCard(0);
    return 1;
}

// ---- Header and keyword blocks ----

int CZe3Reader::ReadFixedTexts() {
    for (BYTE index = 0; index < 7; ++index) {
        // The buffer is zeroed and one byte longer than the widest field, so a text that fills its
        // field still ends. The seven fields take 48 + 6 * 32 = 240 bytes.
        char field[49] = {};
        const int width = index == 0 ? 48 : 32;
        if (!Read(field, width, 1))
            return 0;
        if (m_song != nullptr && !m_song->SetText(index, field))
            return 0;
    }
    return 1;
}

int CZe3Reader::ReadClassification(std::int64_t blockStart, DWORD length) {
    std::int64_t position = 0;
    if (!GetPosition(&position))
        return 0;
    // The classes stay zero when the block has none. In version 3.50 the position here is 274: a
    // length of 254 puts the limit at 270 and nothing is read, a length of 270 puts it at 286 and
    // the 16 bytes are read.
    BYTE classes[16] = {};
    // A short header block has no classification bytes.
    if (position < blockStart + std::int64_t(length) && !Read(classes, 16, 1))
        return 0;
    if (m_song != nullptr) {
        for (BYTE i = 0; i < 16; ++i)
            m_song->SetClassification(i, classes[i]);
    }
    return 1;
}

int CZe3Reader::ReadHeader350() {
    DWORD length = 0;
    WORD zero[4] = {};
    WORD type = 0;
    DWORD reserved = 0;
    if (!Seek(16, 0) || !ReadU32(&length) || std::int64_t(length) > GetRemaining())
        return 0;
    // The block starts at 16 with its four-byte length, so its content runs from 20 to here.
    const std::int64_t end = 20 + std::int64_t(length);
    if (!ReadFixedTexts() || !Read(zero, 8, 1) || !ReadU16(&type) || !ReadU32(&reserved) ||
        !ReadClassification(16, length))
        return 0;
    WORD rating = 0;
    // The rating is optional; a block that ends before it leaves 0.
    if (ChunkLeft(end) >= 2 && !ReadU16(&rating))
        return 0;
    if (m_song != nullptr) {
        m_song->SetSongType(type);
        m_song->SetScoreRating(rating);
    }
    // Fields that ran past the stated length mean damage. Otherwise the position jumps to the
    // block's end, whatever else the block holds, so that the keywords can follow.
    return ChunkLeft(end) >= 0 && SetPosition(&end);
}

int CZe3Reader::ReadHeader300() {
    DWORD length = 0;
    WORD records = 0;
    WORD lyricSize = 0;
    WORD eleven = 0;
    WORD melody = 0;
    WORD type = 0;
    DWORD reserved = 0;
    if (!Seek(16, 0) || !ReadU32(&length) || std::int64_t(length) > GetRemaining())
        return 0;
    const std::int64_t end = 20 + std::int64_t(length);
    if (!ReadFixedTexts() || !ReadU16(&records) || !ReadU16(&lyricSize) || !ReadU16(&eleven) ||
        !ReadU16(&melody) || !ReadU16(&type) || !ReadU32(&reserved) ||
        !ReadClassification(16, length) || ChunkLeft(end) < 0)
        return 0;
    // Kept for Load, because the tracks it refers to are not read yet.
    m_melodyPosition = short(melody);
    if (m_song != nullptr) {
        m_song->SetSongType(type);
        m_song->SetScoreRating(RATING_300);
    }
    return SetPosition(&end);
}

int CZe3Reader::ReadKeywords() {
    DWORD length = 0;
    std::int64_t position = 0;
    // The end passed on is the text's own end, so here the bytes left in the file are the
    // effective limit. An import needs this call too, to get past the block.
    if (!ReadU32(&length) || !GetPosition(&position) ||
        !ReadFileText(length, position + std::int64_t(length)))
        return 0;
    return m_song == nullptr || m_song->SetKeyWords(m_text.c_str());
}

// ---- Version 3.50 ----

int CZe3Reader::ReadEventData(WORD* parts, std::vector<WORD>* ids) {
    std::int64_t end = 0;
    std::int64_t afterName = 0;
    if (EnterChunk("CEVENT", &end) <= 0 || !GetPosition(&afterName))
        return 0;
    DWORD zero = 0;
    WORD header = 0;
    WORD timebase = 0;
    WORD positions[2] = {};
    DWORD size = 0;
    DWORD again = 0;
    // Zero values are refused early: the timebase becomes a divisor in FindLyricBlock, and later
    // steps use the part count minus one. The fields after the header size take 2 + 2 + 4 + 4 + 4
    // = 16 bytes, hence the minimum.
    if (!ReadU32(&zero) || !ReadU16(&header) || header < 16 || !ReadU16(&timebase) ||
        timebase == 0 || !ReadU16(parts) || *parts == 0 || !ReadU16(&positions[0]) ||
        !ReadU16(&positions[1]) || !ReadU32(&size) || !ReadU32(&again) ||
        afterName + 6 + std::int64_t(header) > end)
        return 0;
    m_melodyPosition = short(positions[0]);
    m_lyricPosition = short(positions[1]);
    m_timebase = timebase;
    ids->clear();
    if (header > 16) {
        // The u16 0 of the song part, then the product id of each track's device.
        const int stored = std::min<int>(*parts, (header - 16) / 2);
        for (int i = 0; i < stored; ++i) {
            WORD id = 0;
            if (!ReadU16(&id))
                return 0;
            ids->push_back(id);
        }
    }
    // The event data follows the H header bytes that start after the u32 0 and H itself.
    const std::int64_t data = afterName + 6 + std::int64_t(header);
    // The size is tested against the rest of the chunk before the buffer is allocated for it.
    return size <= DWORD(INT_MAX) && data <= end && std::int64_t(size) <= end - data &&
           SetPosition(&data) && AllocBuffer(int(size)) &&
           (size == 0 || Read(GetBuffer(), int(size), 1));
}

int CZe3Reader::PeekSongPart() {
    m_conductor = 1;
    // The cursor is put back here at the end, so that callers can go on as if nothing had been
    // read.
    const std::int64_t start = GetBufferOffset();
    DWORD length = 0;
    BYTE type = 0;
    // The first event of the first part: a type that only tracks hold means there is no song
    // part.
    if (m_partCount > 0 && SkipBytes(4 * DWORD(m_partCount - 1)) && TakeU32(&length) &&
        length > 0 && ReadVarLen() >= 0 && ReadVarLen() >= 0 && TakeU8(&type)) {
        if (type == EVT_CHANNEL || type == EVT_WAVE || type == EVT_SYSEX ||
            (type >= EVT_LYRIC && type <= EVT_SINGER))
            m_conductor = 0;
    }
    return Skip(int(start - GetBufferOffset()));
}

int CZe3Reader::ReadSongPart() {
    DWORD songEvents = 0;
    if (!TakeU32(&songEvents) || !PeekSongPart())
        return 0;
    if (m_conductor) {
        DWORD length = 0;
        // Jumps over the track counts to the song part, which is the first of the parts.
        if (!SkipBytes(4 * DWORD(m_partCount - 1)) || !TakeU32(&length) ||
            std::int64_t(length) > GetBufferLeft())
            return 0;
        const std::int64_t end = GetBufferOffset() + length;
        m_eventCount = songEvents;
        if (!ReadBlockEvents(true, end))
            return 0;
        // From here on m_partCount counts tracks alone, as ReadTracks and MapPortsByDevice's
        // numbering expect.
        --m_partCount;
    }
    // Back to the start of the data, where ReadTracks begins with the count table.
    return Skip(int(-GetBufferOffset()));
}

int CZe3Reader::ReadTrackPart(DWORD count) {
    DWORD length = 0;
    if (!TakeU32(&length) || std::int64_t(length) > GetBufferLeft())
        return 0;
    const std::int64_t end = GetBufferOffset() + length;
    // The array must already have been sized for count. With a count of 0 it stays null, and any
    // event found in the part fails.
    m_events = count > 0 ? m_track->GetEvents(1) : nullptr;
    m_eventCount = count;
    return ReadBlockEvents(false, end);
}

int CZe3Reader::ReadTracks() {
    // With a song part the count table follows the song event count.
    if (m_partCount > MAX_TRACKS - 1 || (m_conductor && !SkipBytes(4)))
        return 0;
    // The counts of all tracks come before the first part, so they are collected and the tracks
    // created before any events are decoded.
    std::vector<DWORD> counts(m_partCount);
    for (DWORD& count : counts) {
        if (!TakeU32(&count))
            return 0;
    }
    for (int i = 0; i < m_partCount; ++i) {
        // The count is checked against the bytes left before the track allocates an array for it.
        if (!CountFits(counts[std::size_t(i)]) || !m_song->InsertTrack(i, 0, 0) ||
            (counts[std::size_t(i)] > 0 &&
             !m_song->GetTrack(i)->SetNumEvents(long(counts[std::size_t(i)]))))
            return 0;
    }
    DWORD length = 0;
    // ReadSongPart has already taken the song events, so that part is passed over by its length.
    if (m_conductor && (!TakeU32(&length) || !SkipBytes(length)))
        return 0;
    for (int i = 0; i < m_partCount; ++i) {
        m_track = m_song->GetTrack(i);
        if (!ReadTrackPart(counts[std::size_t(i)]))
            return 0;
    }
    return 1;
}

int CZe3Reader::MapPortsByDevice(const std::vector<WORD>& ids) {
    // With a song part, the first id belongs to it and not to a track.
    const std::size_t first = m_conductor ? 1 : 0;
    CMIDIOutDeviceManager* devices = GetEngine()->GetMODM();
    std::vector<WORD> distinct;
    // Indexed directly by product id, so there is one entry for each 16-bit value.
    std::vector<int> port(65536, -1);
    for (std::size_t i = first; i < ids.size(); ++i) {
        if (port[ids[i]] < 0) {
            // Ids first get ports in order of appearance: 5, 9, 5 gives ports 0, 1, 0. These stay
            // in force when no device matches.
            port[ids[i]] = int(distinct.size());
            distinct.push_back(ids[i]);
        }
    }
    // Each id takes the song port whose device has it; the port it had goes to whoever held it.
    for (std::size_t k = 0; k < distinct.size() && devices != nullptr; ++k) {
        for (WORD l = 0; l < m_song->GetNumOutPorts(); ++l) {
            if (WORD(devices->GetPID(m_song->OutPortToDevice(l))) != distinct[k])
                continue;
            // Suppose ids 5 and 9 start at ports 0 and 1, and port 1's device has id 5. Then 9
            // moves to port 0 before 5 takes port 1, and the two do not end up sharing one.
            for (WORD id : distinct) {
                if (port[id] == l)
                    port[id] = int(k);
            }
            port[distinct[k]] = l;
        }
    }
    for (std::size_t i = first; i < ids.size(); ++i) {
        if (CTrack* track = m_song->GetTrack(int(i - first)))
            track->SetPort(WORD(port[ids[i]]));
    }
    return 1;
}

int CZe3Reader::ReadEvents() {
    std::int64_t end = 0;
    // This first search only tells a missing chunk, which is accepted, from a damaged one;
    // ReadEventData finds the chunk again for itself.
    const int found = EnterChunk("CEVENT", &end);
    if (found <= 0)
        return found == 0;
    std::vector<WORD> ids;
    if (!ReadEventData(&m_partCount, &ids))
        return 0;
    m_song->SetTimebase(m_timebase, 1);
    // ReadSongPart has to run first, as it sets m_conductor and lowers m_partCount for the other
    // two.
    if (!ReadSongPart() || !ReadTracks() || (!ids.empty() && !MapPortsByDevice(ids)))
        return 0;
    auto track = [this](short position) -> short {
        // A stored position counts the song part when there is one: position 3 is then track 2,
        // and without a song part it is track 3.
        return position >= 1 ? short(m_conductor ? position - 1 : position) : -2;
    };
    // Positions that name no track leave the mark unset.
    m_song->SetLyricTrack(track(m_lyricPosition));
    m_song->SetMelodyTrack(track(m_melodyPosition));
    return FreeBuffer();
}

short CZe3Reader::FindLyricBlock() {
    std::vector<WORD> ids;
    if (!ReadEventData(&m_partCount, &ids))
        return -1;
    // A song timebase of 480 and a file timebase of 120 give 4, so file ticks are to be stretched
    // fourfold.
    m_scale = float(m_songTimebase) / float(m_timebase);
    if (m_lyricPosition <= 0)
        return -2;
    DWORD songEvents = 0;
    if (!TakeU32(&songEvents) || !PeekSongPart())
        return -1;
    // Unlike ReadSongPart, this leaves m_partCount alone, so the song part is subtracted here.
    const int tracks = m_conductor ? m_partCount - 1 : m_partCount;
    const int wanted = m_conductor ? m_lyricPosition - 1 : m_lyricPosition;
    std::vector<DWORD> counts(std::size_t(std::max(tracks, 0)));
    // Without a song part, the u32 taken above was the first track's count, so the cursor steps
    // back to read it as such.
    if (!m_conductor && !Skip(-4))
        return -1;
    for (DWORD& count : counts) {
        if (!TakeU32(&count))
            return -1;
    }
    DWORD length = 0;
    if (m_conductor && (!TakeU32(&length) || !SkipBytes(length)))
        return -1;
    for (int i = 0; i < tracks; ++i) {
        // Just the wanted part is decoded; those before it are passed over by their lengths.
        if (i == wanted) {
            const DWORD count = counts[std::size_t(i)];
            if (!CountFits(count) || (count > 0 && !m_track->SetNumEvents(long(count))) ||
                !ReadTrackPart(count))
                return -1;
            FreeBuffer();
            return m_lyricPosition;
        }
        if (!TakeU32(&length) || !SkipBytes(length))
            return -1;
    }
    // The stored position names a track that the file does not have.
    return -1;
}

int CZe3Reader::ReadLyrics(short block) {
    std::int64_t end = 0;
    const int found = EnterChunk("LYRICS", &end);
    if (found <= 0)
        return found == 0;
    DWORD zero = 0;
    DWORD length = 0;
    if (!ReadU32(&zero) || !ReadU32(&zero))
        return 0;
    auto skipEntry = [this, &length, &end] {
        return ReadU32(&length) && std::int64_t(length) <= ChunkLeft(end) && Seek(long(length), 1);
    };
    auto readInto = [this, &length, &end](CTrack* track) {
        if (!ReadU32(&length) || std::int64_t(length) > ChunkLeft(end))
            return 0;
        if (length == 0)
            return 1;
        // One extra byte is reserved for the closing zero, which the file does not store.
        if (!track->SetLyricSize(length + 1) || !Read(track->GetLyric(), int(length), 1))
            return 0;
        track->GetLyric()[length] = '\0';
        return 1;
    };
    if (block < 0) {
        if (LyricsHaveExtension() && !skipEntry())
            return 0;
        for (int n = 0; n < MAX_TRACKS; ++n) {
            CTrack* track = m_song->GetTrack(n);
            // Entries have no track number and are matched by order, so one is taken for each
            // track that exists.
            if (track != nullptr && !readInto(track))
                return 0;
        }
        return 1;
    }
    // The extension area counts as the first entry; the song block or part has none.
    for (short entry = 0; entry < block; ++entry) {
        if (!skipEntry())
            return 0;
    }
    return readInto(m_track);
}

// ---- Version 3.00 ----

int CZe3Reader::ReadPackedMidi() {
    DWORD length = 0;
    BYTE flag = 0;
    DWORD unpacked = 0;
    // The length covers the flag byte and the u32 size as well: 105 means 100 packed bytes, which
    // may unpack to at most 110,000.
    if (!ReadU32(&length) || length <= 5 || !ReadU8(&flag) || !ReadU32(&unpacked) ||
        !UnpackedFits(unpacked, length - 5) || std::int64_t(length - 5) > GetRemaining() ||
        length - 5 > DWORD(INT_MAX) || !AllocPacked(int(length - 5)) ||
        !Read(GetPacked(), int(length - 5), 1))
        return 0;
    seqcore::Scramble(GetPacked(), length - 5, seqcore::kOlderScramble,
                      seqcore::kOlderScrambleSize);
    std::unique_ptr<CCodec> codec = MakeCodec(COMPRESSION_LZSS);
    const bool unpackedOk =
        AllocFileImage(int(unpacked)) &&
        codec->Decompress(GetFileImage(), GetPacked(), length - 5, unpacked) == 1;
    FreePacked();
    // The music is a whole Standard MIDI File, read from the image.
    const long result = unpackedOk ? ReadMidiFile() : -1;
    // The image has to go whether or not the music was read: FindChunk refuses to work in image
    // mode, and Load calls ReadBanks next.
    FreeFileImage();
    return result == 1;
}

int CZe3Reader::ReadLyricEvents300(CTrack* track) {
    DWORD length = 0;
    DWORD unpacked = 0;
    if (!ReadU32(&length))
        return 0;
    // No lyric records is a valid file, and then no track is added.
    if (length == 0)
        return 1;
    if (length < 4 || !ReadU32(&unpacked) || !UnpackedFits(unpacked, length - 4) ||
        !AllocBuffer(int(unpacked)) ||
        !ReadPacked(length - 4, COMPRESSION_LZSS, seqcore::kOlderScramble,
                    seqcore::kOlderScrambleSize, GetBuffer(), unpacked))
        return 0;
    if (track == nullptr) {
        // A new track after the music tracks becomes the lyric track.
        int number = m_song->GetNumTracks();
        // Slots above the track count may be in use, so the search moves up to the first free one.
        while (number < MAX_TRACKS && m_song->GetTrack(number) != nullptr)
            ++number;
        if (number >= MAX_TRACKS || !m_song->InsertTrack(number, 0, 0) ||
            !m_song->SetLyricTrack(short(number)))
            return 0;
        track = m_song->GetTrack(number);
    }
    // Must precede StartLyricLines and KeepLyricLines, which work on m_track.
    m_track = track;
    // An incomplete record at the end is ignored: 25 bytes hold two records.
    const DWORD records = unpacked / RECORD;
    if (records == 0)
        return FreeBuffer();
    if (!track->SetNumEvents(long(records)) || !StartLyricLines())
        return 0;
    tagEVENT* events = track->GetEvents(1);
    DWORD stored = 0;
    for (DWORD i = 0; i < records; ++i) {
        DWORD tick = 0;
        DWORD msg = 0;
        WORD duration = 0;
        BYTE type = 0;
        if (!TakeU32(&tick) || !TakeU32(&msg) || !TakeU16(&duration) || !TakeU8(&type))
            return 0;
        // Records out of tick order are passed over.
        if (tick > DWORD(INT32_MAX) || (stored > 0 && std::int32_t(tick) < events[stored - 1].tick))
            continue;
        tagEVENT& e = events[stored];
        e = tagEVENT{};
        e.tick = std::int32_t(tick);
        e.msg = msg;
        e.type = type;
        if (type == EVT_LYRIC)
            e.duration = duration;
        // The records bring no content for these two types, so the event gets an empty buffer slot
        // in the track and its stored msg is replaced by that slot's index.
        if (type == EVT_DISPLAY || type == EVT_UNKNOWN_DATA) {
            const long slot = type == EVT_DISPLAY ? track->AddTextBuffer("", 1)
                                                  : track->AddUnknowData(nullptr, 0, 0);
            if (slot < 0)
                return 0;
            e.msg = DWORD(slot);
        }
        if (!KeepLyricLines(e))
            return 0;
        ++stored;
    }
    // The array was sized for the full number of records and is now cut to those kept.
    return track->SetNumEvents(long(stored)) && FreeBuffer();
}

int CZe3Reader::ReadLyricText300(CTrack* track) {
    DWORD length = 0;
    if (!ReadU32(&length))
        return 0;
    if (length == 0)
        return 1;
    if (track == nullptr)
        track = m_song->GetTrack(m_song->GetLyricTrack());
    if (track == nullptr || std::int64_t(length) > GetRemaining() ||
        !track->SetLyricSize(length + 1) || !Read(track->GetLyric(), int(length), 1))
        return 0;
    track->GetLyric()[length] = '\0';
    return 1;
}

long CZe3Reader::LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                           const char* resourceType) {
    if (track == nullptr || path == nullptr)
        return 0;
    m_track = track;
    m_songTimebase = timebase;
    const long opened = OpenOlder(path, module, resourceType);
    if (opened != 1)
        return opened;
    const short version = short(m_version);
    if (version == 350) {
        if (!ReadHeader350() || !ReadKeywords())
            return -1;
        const short block = FindLyricBlock();
        // -4 reports a readable file without a lyric, as distinct from -1 for damage.
        if (block == -2)
            return -4;
        if (block < 0 || !ReadLyrics(block))
            return -1;
    } else {
        if (!ReadHeader300())
            return 0;
        DWORD length = 0;
        std::int64_t records = 0;
        if (!ReadKeywords() || !GetPosition(&records) || !ReadU32(&length))
            return -1;
        // The length is read ahead only to detect a missing lyric; the position then returns to
        // it, because ReadLyricEvents300 reads the length itself.
        if (length == 0)
            return -4;
        // The timebase of the lyric's ticks is the division of the packed music.
        DWORD music = 0;
        BYTE flag = 0;
        DWORD unpacked = 0;
        // The blocks are adjacent, so reading events and text leaves the position at the packed
        // music. At least 14 bytes must come out, the size of a MIDI file's header chunk with its
        // length and type.
        const bool timed = SetPosition(&records) && ReadLyricEvents300(track) &&
                           ReadLyricText300(track) && ReadU32(&music) && music > 5 &&
                           ReadU8(&flag) && ReadU32(&unpacked) && unpacked >= 14 &&
                           UnpackedFits(unpacked, music - 5) && AllocBuffer(int(unpacked)) &&
                           ReadPacked(music - 5, COMPRESSION_LZSS, seqcore::kOlderScramble,
                                      seqcore::kOlderScrambleSize, GetBuffer(), unpacked);
        // The division is the big-endian word at offset 12 of a Standard MIDI File. Its top bit
        // marks SMPTE time, which has no ticks per quarter note to scale by, so that is refused
        // like 0.
        const WORD division = timed ? seqcore::GetBE16(GetBuffer() + 12) : 0;
        FreeBuffer();
        if (!timed || division == 0 || (division & 0x8000))
            return -1;
        m_scale = float(timebase) / float(division);
    }
    if (!Close())
        return -1;
    return FinishImportedTrack(track);
}
