// The native song reader: the file, its HEADER, CEVENT and LYRICS chunks and the blocks of the
// event data.

#include "formats/CZe4Reader.h"

#include "formats/CZe4Writer.h"
#include "formats/Scramble.h"

#include <platform/LargeBlock.h>
#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstring>

// Reads a native file either as a whole song (Load) or as its lyric track alone (LoadTrack). Both
// open it through OpenNative and use ReadEventHeader to unpack the event data into the general
// buffer, which is then walked block by block. Load must read HEADER before CEVENT, because the
// header sets the m_compression that Unpack uses. LoadTrack takes what it needs through
// FindLyricBlock, whose block index then selects the lyrics. The events of a block go to the array
// set up in m_track, m_events and m_eventCount.
CZe4Reader::CZe4Reader() {
    m_firstChunk = 19;
}

CZe4Reader::~CZe4Reader() = default;

long CZe4Reader::Load(CMusic* song, const char* path, ResourceModule module,
                      const char* resourceType) {
    if (song == nullptr || path == nullptr)
        return 0;
    m_song = song;
    // Versions up to 199 other than the known one are reported as damaged; from 200 on the file
    // counts as newer.
    const long opened = OpenNative(path, module, resourceType, 199);
    // Nothing in the song has been changed up to here, so a file of another kind leaves it as it
    // was.
    if (opened != 1)
        return opened;
    if (!ReadHeader() || !ReadEvents() || !ReadSysEx() || !ReadLyrics(-1) || !ReadWaves() ||
        !ReadBanks() || !Close() || !RebuildLyrics())
        return -1;
    if (!song->UpdateMeasure() || !song->UpdateTempoMSec(0) || !song->SetAllOutDevice())
        return -1;
    // Type and path are set only after everything has been read, so a damaged file does not pass
    // them on to the song.
    song->SetFileType(MFT_NATIVE, CZe4Writer::VERSION);
    if (!song->SetFilePath(path))
        return -1;
    // Comes last and has no say in the result: the song counts as loaded either way.
    LoadBanksIntoCard(1);
    return 1;
}

long CZe4Reader::OpenNative(const char* path, ResourceModule module, const char* resourceType,
                            short newest) {
    m_path = path;
    if (!Open(path, module, 0, resourceType))
        return -1;
    const int magic = ReadMagic(CZe4Writer::MAGIC, 12, 2);
    // Whatever the check gives other than 1 goes back to the caller as the result of the load.
    if (magic != 1)
        return magic;
    const short version = short(m_version);
    // Tested before the exact match, so that a newer file is told apart from a damaged one.
    if (version > newest)
        return 2;
    return version == CZe4Writer::VERSION ? 1 : -1;
}

int CZe4Reader::ReadHeader() {
    std::int64_t end = 0;
    const int found = EnterChunk("HEADER", &end);
    // A missing chunk is a success and leaves the song's header values alone; a negative result is
    // damage.
    if (found <= 0)
        return found == 0;
    if (!ReadU8(&m_compression))
        return 0;
    // The texts carry no index in the file, so they must be read in the very order in which the
    // writer puts them.
    for (BYTE index : CZe4Writer::TEXT_ORDER) {
        BYTE length = 0;
        if (!ReadU8(&length) || !ReadFileText(length, end) ||
            !m_song->SetText(index, m_text.c_str()))
            return 0;
    }
    WORD length = 0;
    if (!ReadU16(&length) || !ReadFileText(length, end) || !m_song->SetKeyWords(m_text.c_str()) ||
        !ReadU16(&length) || !ReadFileText(length, end) || !m_song->SetComments(m_text.c_str()))
        return 0;
    WORD frame = 0;
    WORD beatPort = 0;
    WORD accentPort = 0;
    WORD productId = 0;
    WORD countIn = 0;
    DWORD beatDuration = 0;
    DWORD accentDuration = 0;
    tagMETRONOME metronome{};
    // The product ids behind the two ports are read only to get past them; the second overwrites
    // the first.
    if (!ReadU16(&frame) || !ReadU32(&metronome.flags) || !ReadU16(&beatPort) ||
        !ReadU16(&productId) || !ReadU16(&accentPort) || !ReadU16(&productId) ||
        !ReadU32(&metronome.beatClick.msg) || !ReadU32(&beatDuration) ||
        !ReadU32(&metronome.accentClick.msg) || !ReadU32(&accentDuration) || !ReadU16(&countIn))
        return 0;
    // Ports are signed: a stored 0xFFFF becomes -1.
    metronome.beatPort = std::int16_t(beatPort);
    metronome.accentPort = std::int16_t(accentPort);
    metronome.beatClick.duration = std::int32_t(beatDuration);
    metronome.accentClick.duration = std::int32_t(accentDuration);
    // Values from the file are capped before they reach the song: a frame of 7 becomes 3, and a
    // count-in of 20 becomes 16 below.
    m_song->SetSyncFrame(std::min<WORD>(frame, 3));
    if (!m_song->SetMetronome(&metronome))
        return 0;
    m_song->SetRecordCountIn(std::min<WORD>(countIn, 16));
    // A longer header from a later writer is passed over.
    return ChunkLeft(end) >= 0 && SetPosition(&end);
}

// The size of the general buffer is the expected unpacked size, so the buffer must be allocated to
// exactly that size beforehand.
int CZe4Reader::Unpack(DWORD packedSize) {
    return ReadPacked(packedSize, m_compression, seqcore::kNativeScramble,
                      seqcore::kNativeScrambleSize, GetBuffer(), DWORD(GetBufferSize()));
}

// Enters the chunk itself, so callers may have moved the file position within it.
int CZe4Reader::ReadEventHeader(WORD* blocks, short* melody, short* lyric, short* minorLyric) {
    std::int64_t end = 0;
    if (EnterChunk("CEVENT", &end) <= 0)
        return 0;
    DWORD zero = 0;
    WORD timebase = 0;
    WORD extension = 0;
    WORD numbers[3] = {};
    DWORD unpacked = 0;
    DWORD packed = 0;
    // The 8 bytes passed over are the two totals the writer stores after the timebase. A timebase
    // of 0 is refused because the scale below divides by it.
    if (!ReadU32(&zero) || !ReadU16(&timebase) || timebase == 0 || !Seek(8, 1) ||
        !ReadU16(blocks) || !ReadU16(&numbers[0]) || !ReadU16(&numbers[1]) ||
        !ReadU16(&numbers[2]) || !ReadU16(&extension) || extension > ChunkLeft(end) ||
        !Seek(extension, 1) || !ReadU32(&unpacked) || !ReadU32(&packed) ||
        std::int64_t(packed) > ChunkLeft(end))
        return 0;
    *melody = short(numbers[0]);
    *lyric = short(numbers[1]);
    *minorLyric = short(numbers[2]);
    // With a song, the file's timebase becomes the song's. A track import has no song and scales
    // instead: a song at 480 and a file at 120 give a factor of 4.
    if (m_song != nullptr)
        m_song->SetTimebase(timebase, 1);
    else
        m_scale = float(m_songTimebase) / float(timebase);
    // The unpacked size is bounded by what the packed bytes can expand to.
    if (unpacked == 0 || !UnpackedFits(unpacked, packed) || !AllocBuffer(int(unpacked)))
        return 0;
    return Unpack(packed);
}

int CZe4Reader::ReadEvents() {
    std::int64_t end = 0;
    // Entered here only to tell a missing chunk, which is no error, from a damaged one.
    const int found = EnterChunk("CEVENT", &end);
    if (found <= 0)
        return found == 0;
    short melody = -2;
    short lyric = -2;
    short minorLyric = -2;
    if (!ReadEventHeader(&m_blockCount, &melody, &lyric, &minorLyric))
        return 0;
    // The count includes the song block, so a file with three tracks has four.
    for (WORD block = 0; block < m_blockCount; ++block) {
        if (!ReadBlock())
            return 0;
    }
    // Numbers that name no track leave the mark unset.
    m_song->SetMelodyTrack(melody);
    m_song->SetLyricTrack(lyric);
    m_song->SetMinorLyricTrack(minorLyric);
    return FreeBuffer();
}

// Without `fullSetup` the channel, key, velocity, bank, instrument, controllers and pan are read
// but not applied; name, port, flags and category are set in both cases.
int CZe4Reader::ReadTrackFields(bool fullSetup) {
    BYTE nameLength = 0;
    DWORD count = 0;
    WORD port = 0;
    WORD productId = 0;
    BYTE flags = 0;
    DWORD category = 0;
    // The event count is checked before the track's array is sized by it.
    if (!TakeU8(&nameLength) || !TakeText(nameLength) || !m_track->SetName(m_text.c_str()) ||
        !TakeU32(&count) || !CountFits(count) || !TakeU16(&port) || !TakeU16(&productId) ||
        !TakeU8(&flags) || !TakeU32(&category))
        return 0;
    if (count > 0) {
        // The tracks of a load are carved together from the reader's arena.
        platform::BlockArena::Use use(m_arena);
        if (!m_track->SetNumEvents(long(count)))
            return 0;
    }
    // Fetched only after the array has its new size.
    m_events = count > 0 ? m_track->GetEvents(1) : nullptr;
    m_eventCount = count;
    m_track->SetPort(port);
    // Bit 0 is mute and bit 1 melody, so 3 sets both.
    m_track->SetMute(flags & 1);
    m_track->SetMelody((flags & 2) ? 1 : 0);
    m_track->SetCategory(category);
    BYTE channel = 0;
    BYTE key = 0;
    BYTE velocity = 0;
    WORD bank = 0;
    BYTE values[4] = {};
    WORD setup = 0;
    // The four bytes are instrument, volume, reverb and chorus. The 8 skipped ones are the track's
    // stored totals.
    if (!TakeU8(&channel) || !TakeU8(&key) || !TakeU8(&velocity) || !TakeU16(&bank) ||
        !TakeBytes(values, 4) || !SkipBytes(8) || !TakeU16(&setup) || setup > GetBufferLeft())
        return 0;
    if (fullSetup) {
        m_track->SetChannel(channel);
        m_track->SetKey(static_cast<char>(key));
        m_track->SetVelocity(static_cast<char>(velocity));
        m_track->SetBank(bank);
        m_track->SetInstrument(values[0]);
        m_track->SetVolume(values[1]);
        m_track->SetReverb(values[2]);
        m_track->SetChorus(values[3]);
        // Pan is the first byte of an area of variable length. It is looked at without moving on,
        // and the skip below passes the whole area, so extra bytes are ignored. An empty area
        // leaves the pan as it is.
        if (setup > 0)
            m_track->SetPan(GetBuffer()[GetBufferOffset()]);
    }
    return SkipBytes(setup);
}

int CZe4Reader::ReadBlock() {
    DWORD length = 0;
    BYTE kind = 0;
    if (!TakeU32(&length) || std::int64_t(length) > GetBufferLeft())
        return 0;
    // The length counts from after its own field: read at offset 100 with a length of 50, the
    // block ends at 154.
    const std::int64_t end = GetBufferOffset() + length;
    if (!TakeU8(&kind))
        return 0;
    m_conductor = kind;
    if (kind == 1) {
        DWORD count = 0;
        WORD extension = 0;
        if (!TakeU32(&count) || !TakeU16(&extension) || !SkipBytes(extension) || !CountFits(count))
            return 0;
        // The song block belongs to no track, so the pointers of the previous block are cleared.
        m_track = nullptr;
        m_events = nullptr;
        m_eventCount = count;
    } else if (kind == 0) {
        WORD number = 0;
        // The track has to exist in the song before its fields can be read into it.
        if (!TakeU16(&number) || !m_song->InsertTrack(BYTE(number), 0, 0))
            return 0;
        m_track = m_song->GetTrack(BYTE(number));
        if (m_track == nullptr || !ReadTrackFields(true))
            return 0;
    } else {
        return 0;
    }
    // Events that run past the block's stated end are damage, even if the buffer goes on.
    if (!ReadBlockEvents(kind == 1) || GetBufferOffset() > end)
        return 0;
    // What a later writer adds at a block's end is passed over.
    return SkipBytes(DWORD(end - GetBufferOffset()));
}

int CZe4Reader::ReadTrackEvent(long tick) {
    return DecodeTrackEvent(tick, false);
}

short CZe4Reader::FindLyricBlock() {
    WORD blocks = 0;
    short melody = -2;
    short lyric = -2;
    short minorLyric = -2;
    std::int64_t end = 0;
    if (EnterChunk("CEVENT", &end) <= 0)
        return -1;
    // The lyric track number stands before the event data; a file without one is not unpacked.
    if (!Seek(18, 1))
        return -1;
    // The 18 bytes passed are a zero (4), the timebase (2), the totals (8), the block count (2)
    // and the melody track (2).
    WORD stored = 0;
    if (!ReadU16(&stored))
        return -1;
    // A negative number means that no lyric track was marked, which is not damage.
    if (short(stored) < 0)
        return -2;
    if (!ReadEventHeader(&blocks, &melody, &lyric, &minorLyric))
        return -1;
    CTrack* target = m_track;
    for (WORD block = 0; block < blocks; ++block) {
        DWORD length = 0;
        BYTE kind = 0;
        WORD number = 0;
        if (!TakeU32(&length) || std::int64_t(length) > GetBufferLeft())
            return -1;
        const std::int64_t blockEnd = GetBufferOffset() + length;
        if (!TakeU8(&kind))
            return -1;
        // Only a track block has its number taken here. The skip below is worked out from the
        // current offset, so it suits both kinds.
        if (kind == 0 && TakeU16(&number) && short(number) == lyric) {
            m_track = target;
            if (!ReadTrackFields(false) || !ReadBlockEvents(false) || GetBufferOffset() > blockEnd)
                return -1;
            FreeBuffer();
            // The song block is counted too, so in a file that starts with it the first track has
            // index 1.
            return short(block);
        }
        if (kind > 1 || !SkipBytes(DWORD(blockEnd - GetBufferOffset())))
            return -1;
    }
    // A lyric track number that names no block is damage.
    return -1;
}

long CZe4Reader::LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                           const char* resourceType) {
    if (track == nullptr || path == nullptr)
        return 0;
    m_track = track;
    m_songTimebase = timebase;
    // Any version above the known one is reported as newer here, without the margin that Load
    // allows.
    const long opened = OpenNative(path, module, resourceType, CZe4Writer::VERSION);
    if (opened != 1)
        return opened;
    const short block = FindLyricBlock();
    // Turns the missing lyric track into the caller's own code, apart from damage.
    if (block == -2)
        return -4;
    if (block < 0 || !ReadLyrics(block) || !Close())
        return -1;
    return FinishImportedTrack(track);
}
