#pragma once
// Reads a song in the older native format, and holds what both native readers share: the chunk
// search, the event decoding of song and track blocks with their lyric bookkeeping, and the
// SYSEXC, ZEWAVE and SFBANK chunks. Every count and length taken from a file is checked against
// the bytes that remain, in the file or in the unpacked event data, before it is used.

#include "formats/CSMFReader.h"

#include <seqcore/SoundFontBanks.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CZe3Reader : public CSMFReader {
public:
    CZe3Reader();
    ~CZe3Reader() override;

    // 1 loaded, 0 not this format, 2 a newer version, -1 damaged (or versions other than 3.00
    // and 3.50, or no song).
    long Load(CMusic* song, const char* path, ResourceModule module,
              const char* resourceType) override;
    // Imports the lyric track into `track`, rescaled to `timebase`; results as the native
    // reader's.
    long LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                   const char* resourceType) override;

    // Where the chunk `name` starts (its length field), scanning from the first chunk of the
    // format; 0 when the file has none, -1 when the chain of lengths leaves the file or there
    // is no disk file to scan.
    virtual long FindChunk(const char* name, long from);
    virtual int ReadSysEx();
    virtual int ReadWaves();
    virtual int ReadBanks();
    virtual int ReadKeywords();
    virtual int ReadHeader350();
    // Version 3.50: the CEVENT chunk of plain event data.
    virtual int ReadEvents();
    // Version 3.50: the lyric track's part into the current track; its position, -2 when the
    // file has none, -1 when it is damaged.
    virtual short FindLyricBlock();
    // block -1: the lyric texts of every track; else the entry of that block (counted with
    // the extension area when there is one) into the current track.
    virtual int ReadLyrics(short block);
    virtual int ReadSongPart();
    // Whether the first part holds song events (clears the song-part flag when it does not).
    virtual int PeekSongPart();
    virtual int ReadTracks();
    // Gives each track the song port whose output device has the product id stored for it.
    virtual int MapPortsByDevice(const std::vector<WORD>& ids);
    virtual int ReadHeader300();
    virtual int ReadLyricEvents300(CTrack* track);
    virtual int ReadLyricText300(CTrack* track);
    virtual int ReadPackedMidi();
    // One event of a song block at `tick` (its delta already read); 0 when the data is damaged.
    virtual int ReadSongEvent(long tick);
    // One event of a track block into the current track's array.
    virtual int ReadTrackEvent(long tick);

protected:
    // Finds chunk `name` and leaves the position after its name: 1 with *end at the chunk's
    // end, 0 when it is missing, -1 when the file is damaged.
    int EnterChunk(const char* name, std::int64_t* end);
    // Bytes between the position and `end`, or -1 when the position is past it.
    std::int64_t ChunkLeft(std::int64_t end);
    // Reads `length` bytes of text from the file into m_text; fails when they run past `end` or
    // the end of the file.
    int ReadFileText(DWORD length, std::int64_t end);
    // Moves the general buffer's cursor by n when that many bytes remain.
    int SkipBytes(DWORD n);
    // Takes a text of `length` bytes at the cursor into m_text.
    int TakeText(DWORD length);
    // Event counts from a file are bounded by the bytes left: each event takes at least three.
    bool CountFits(DWORD count) const;
    // The song's maps receive an event of type 1, 2, 3 or 14; its payload is consumed either way.
    int ReadMapEvent(BYTE type, long tick, long duration);
    // Track events of both formats; `older` selects the older format's differences.
    int DecodeTrackEvent(long tick, bool older);
    // The "magic" at the start: 1 with m_version set, 0 another kind of file, -1 unreadable.
    int ReadMagic(const char* magic, std::size_t compared, long skip);
    // After the lyric texts are in: each lyric's lines and syllables are rebuilt from its events
    // and text (the line bookkeeping of the events is only provisional).
    int RebuildLyrics();
    // After a load: the song's banks into the sound card.
    void LoadBanksIntoCard(int native);
    // The synth mode a stored SFBANK mode byte means.
    virtual SBANK LoadedSynthMode(BYTE stored);
    // The change lines of the current track start (line 0), and each lyric event keeps them.
    int StartLyricLines();
    int KeepLyricLines(tagEVENT& e);
    // Reads the events of the current block until its count is accounted for.
    // With `end` the events run up to that offset of the general buffer instead.
    int ReadBlockEvents(bool songBlock, std::int64_t end = -1);

    // Reads `packedSize` packed bytes from the file, unscrambles them with `table` and unpacks
    // them with the codec of `kind` into `dst`, which must come out exactly `dstSize` long.
    int ReadPacked(DWORD packedSize, int kind, const BYTE* table, std::size_t tableSize, BYTE* dst,
                   DWORD dstSize);
    // The event data of version 3.50 into the general buffer; the CEVENT header's values.
    int ReadEventData(WORD* parts, std::vector<WORD>* ids);
    // Reads the events of one track part at the cursor into m_track.
    int ReadTrackPart(DWORD count);
    // Whether the LYRICS chunk starts with an extension area: in the older format only files
    // with a song part have one.
    virtual bool LyricsHaveExtension() { return m_conductor != 0; }
    // Opens the file and reads its magic and version: 1 version 3.00 or 3.50; 0 not this
    // format; 2 a newer version; -1 unreadable or another version.
    long OpenOlder(const char* path, ResourceModule module, const char* resourceType);
    // The song's texts 0 to 6 of a header block.
    int ReadFixedTexts();
    // The header block's end and whether its classification bytes are there.
    int ReadClassification(std::int64_t blockStart, DWORD length);

    // Neither codec makes more than this many bytes of one packed byte (deflate stays near
    // 1,032), so an unpacked size past it is damage.
    static constexpr std::int64_t MAX_EXPANSION = 1100;
    // Whether `packed` bytes remain in the file and can unpack to `unpacked`; checked before
    // anything is allocated for either.
    bool UnpackedFits(DWORD unpacked, DWORD packed) {
        return std::int64_t(packed) <= GetRemaining() && unpacked <= DWORD(INT32_MAX) &&
               std::int64_t(unpacked) <= std::int64_t(packed) * MAX_EXPANSION;
    }

    // Where the chunk search starts; -1 until it is known (OlderSectionStart).
    long m_firstChunk = -1;
    short m_melodyPosition = -2;
    short m_lyricPosition = -2;
    WORD m_timebase = 0;
    WORD m_partCount = 0;
    std::string m_path;
    int m_changeLine = 0;
    int m_firstLine = 0;
    bool m_lineStarted = false;
    std::string m_text;
};
