// The native song writer: the file, its HEADER and CEVENT chunks and the blocks of the event data.

#include "formats/CZe4Writer.h"

#include "formats/Scramble.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <climits>
#include <string>

// Writes a song as a magic followed by named chunks. WriteEvents builds one song block and one
// block per track in the general buffer, packs the whole with m_compression and writes it into
// CEVENT. Sizes that are known only later are first written as zeros and filled in afterwards, in
// the buffer for blocks and in the file for chunks. The kind of packing is stored in HEADER, so it
// must not change between WriteHeader and Pack.
CZe4Writer::CZe4Writer() = default;
CZe4Writer::~CZe4Writer() = default;

// This format stores the mode just as the song holds it.
BYTE CZe4Writer::StoredSynthMode() {
    return m_song->GetSynthMode();
}

int CZe4Writer::Save(CMusic* song, const char* path, short version) {
    std::string target;
    if (!ResolveSave(song, path, &version, VERSION, {VERSION}, &target))
        return 0;
    // The 19 bytes are the magic with its terminating zero; the reader looks for the first chunk
    // right behind them.
    const bool written = PrepareBanks() && Open(target.c_str(), 0) && Write(MAGIC, 19, 1) &&
                         WriteHeader() && WriteEvents() && WriteSysEx() && WriteLyrics() &&
                         WriteWaves() && WriteBanks() && Close();
    return FinishSave(written, MFT_NATIVE, target);
}

int CZe4Writer::WriteHeader() {
    tagMETRONOME metronome{};
    // Fetched before the chunk is opened, so a failure here leaves no half-written header.
    if (m_song->GetMetronome(&metronome) == nullptr)
        return 0;
    std::int64_t start = 0;
    if (!OpenChunk("HEADER", &start) || !WriteU8(m_compression))
        return 0;
    // No index is stored with a text; the reader relies on the same order.
    for (BYTE index : TEXT_ORDER) {
        if (!WriteText(m_song->GetText(index, nullptr), 1))
            return 0;
    }
    // Ports are stored as 16-bit values, so -1 goes out as 0xFFFF.
    const WORD beatPort = WORD(metronome.beatPort);
    const WORD accentPort = WORD(metronome.accentPort);
    return WriteText(m_song->GetKeyWords(nullptr), 2) &&
           WriteText(m_song->GetComments(nullptr), 2) && WriteU16(m_song->GetSyncFrame()) &&
           WriteU32(metronome.flags) && WriteU16(beatPort) && WriteU16(ProductId(beatPort)) &&
           WriteU16(accentPort) && WriteU16(ProductId(accentPort)) &&
           WriteU32(metronome.beatClick.msg) && WriteU32(DWORD(metronome.beatClick.duration)) &&
           WriteU32(metronome.accentClick.msg) && WriteU32(DWORD(metronome.accentClick.duration)) &&
           WriteU16(m_song->GetRecordCountIn()) && CloseChunk(start);
}

int CZe4Writer::WriteEvents() {
    CollectTracks();
    std::int64_t start = 0;
    std::int64_t sizes = 0;
    // Tracks are named by their own numbers, not by position as in the older format. The place of
    // the two sizes is kept in `sizes`, as neither is known before packing.
    if (!OpenChunk("CEVENT", &start) || !WriteU32(0) || !WriteU16(m_song->GetTimebase()) ||
        !WriteU32(DWORD(m_song->GetTotalTS())) || !WriteU32(DWORD(m_song->GetTotalAT())) ||
        !WriteU16(WORD(m_tracks.size() + 1)) || !WriteU16(WORD(m_song->GetMelodyTrack())) ||
        !WriteU16(WORD(m_song->GetLyricTrack())) || !WriteU16(WORD(m_song->GetMinorLyricTrack())) ||
        !WriteU16(0) || !GetPos(&sizes) || !WriteU32(0) || !WriteU32(0))
        return 0;

    long estimate = EstimateSongBlock();
    for (CTrack* track : m_tracks)
        estimate += EstimateTrackBlock(track);
    // Blocks are written from the start of the buffer on and only what was written is packed.
    if (estimate > INT_MAX || !m_buffer.Refill(estimate) || !WriteSongBlock())
        return 0;
    for (CTrack* track : m_tracks) {
        if (!WriteTrackBlock(track->GetNumber()))
            return 0;
    }
    // Taken before the buffer is freed.
    const DWORD unpacked = DWORD(GetBufferUsed());
    const long packed = Pack();
    FreeBuffer();
    std::int64_t end = 0;
    // After the sizes are filled in, the position returns to the end so that the next chunk
    // follows there.
    return packed >= 0 && CloseChunk(start) && GetPos(&end) && SetPos(&sizes) &&
           WriteU32(unpacked) && WriteU32(DWORD(packed)) && SetPos(&end);
}

long CZe4Writer::Pack() {
    return WritePacked(GetBuffer(), DWORD(GetBufferUsed()), m_compression, seqcore::kNativeScramble,
                       seqcore::kNativeScrambleSize);
}

int CZe4Writer::WriteSongBlock() {
    const int offset = GetBufferUsed();
    // The first delta of a block is counted from tick 0.
    m_lastTick = 0;
    m_track = nullptr;
    // Length, kind 1, event count and an empty extension come before the events.
    if (!PutU32(0) || !PutU8(1) || !PutU32(CountSongEvents()) || !PutU16(0) || !WriteSongEvents())
        return 0;
    PatchBlockLength(offset);
    return 1;
}

int CZe4Writer::WriteTrackBlock(int number) {
    CTrack* track = m_song->GetTrack(number);
    // A number without a track writes nothing and is no error.
    if (track == nullptr)
        return 1;
    m_track = track;
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    // The count stands ahead of the events, so they are counted first. The loop below must use the
    // same test, or the count would not match what follows.
    DWORD stored = 0;
    for (long i = 0; i < count; ++i)
        stored += IsStoredEvent(events[i]) ? 1 : 0;
    const WORD port = WORD(track->GetPort());
    const BYTE flags = BYTE((track->IsMute() ? 1 : 0) | (track->IsMelody() ? 2 : 0));
    const int offset = GetBufferUsed();
    // The final 16-bit 1 is the length of the area that holds the pan, which lets the reader pass
    // over a longer one.
    if (!PutU32(0) || !PutU8(0) || !PutU16(WORD(number)) || !PutText(track->GetName(nullptr), 1) ||
        !PutU32(stored) || !PutU16(port) || !PutU16(ProductId(port)) || !PutU8(flags) ||
        !PutU32(track->GetCategory()) || !PutU8(track->GetChannel()) ||
        !PutU8(BYTE(track->GetKey())) || !PutU8(BYTE(track->GetVelocity())) ||
        !PutU16(track->GetBank()) || !PutU8(track->GetInstrument()) || !PutU8(track->GetVolume()) ||
        !PutU8(track->GetReverb()) || !PutU8(track->GetChorus()) ||
        !PutU32(DWORD(track->GetTotalTS())) || !PutU32(DWORD(track->GetTotalAT())) || !PutU16(1) ||
        !PutU8(track->GetPan()))
        return 0;
    m_lastTick = 0;
    // Events go out unchanged: channel, key and velocity offset stand in the block's fields and
    // are not worked into the notes as in version 3.50.
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        if (IsStoredEvent(e) && !WriteEvent(e.tick, e.type, e.msg, e.duration, e.msg0))
            return 0;
    }
    // Fills in the length of the whole block, which the reader uses to step to the next one.
    PatchBlockLength(offset);
    return 1;
}
