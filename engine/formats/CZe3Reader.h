#pragma once
// Reads a song in the older native format, and holds what both native readers share: the chunk
// search, the event decoding of song and track blocks with their lyric bookkeeping, and the
// SYSEXC, ZEWAVE and SFBANK chunks. Every count and length taken from a file is checked against
// the bytes that remain, in the file or in the unpacked event data, before it is used.

#include "formats/CSMFReader.h"

#include <seqcore/SoundFontBanks.h>

#include <cstdint>
#include <string>

class CZe3Reader : public CSMFReader {
public:
    CZe3Reader();
    ~CZe3Reader() override;

    // Where the chunk `name` starts (its length field), scanning from the first chunk of the
    // format; 0 when the file has none, -1 when the chain of lengths leaves the file or there
    // is no disk file to scan.
    virtual long FindChunk(const char* name, long from);
    virtual int ReadSysEx();
    virtual int ReadWaves();
    virtual int ReadBanks();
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
    // Reads `length` bytes of text from the file, zero-terminated, into m_textCopy.
    int ReadFileText(DWORD length, std::int64_t end);
    // Moves the general buffer's cursor by n when that many bytes remain.
    int SkipBytes(DWORD n);
    // Takes a text of `length` bytes at the cursor into m_textCopy.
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
    // Reads the events of the current block until its count is accounted for.
    int ReadBlockEvents(bool songBlock);

    long m_firstChunk = 16;
    std::string m_path;
    int m_changeLine = 0;
    int m_firstLine = 0;
    bool m_lineStarted = false;
    std::string m_text;
};
