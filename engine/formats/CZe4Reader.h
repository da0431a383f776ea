#pragma once
// Reads a song in the native format "VELOTTA DATA V1.00" (see CZe4Writer for what it holds).
// The event data is unpacked into one buffer of the exact unpacked size and walked in place;
// the other chunks are read from the file. Chunks are found by name, so their order does not
// matter and any of them may be missing.

#include "formats/CZe3Reader.h"

class CZe4Reader : public CZe3Reader {
public:
    CZe4Reader();
    ~CZe4Reader() override;

    // 1 loaded, 0 not a native file (the song is untouched), 2 a newer version, -1 damaged.
    long Load(CMusic* song, const char* path, ResourceModule module,
              const char* resourceType) override;
    // Imports the lyric track of a native file into `track`, rescaled to `timebase`: 1 done;
    // 0 not a native file; 2 a newer version; -1 damaged; -2 the track could not be finished;
    // -4 the file has no lyric track.
    long LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                   const char* resourceType) override;

    virtual int ReadHeader();
    int ReadEvents() override;
    // The index of the lyric track's block among all blocks, read into the current track;
    // -2 when the file has no lyric track, -1 when it is damaged.
    short FindLyricBlock() override;
    virtual int ReadBlock();
    int ReadTrackEvent(long tick) override;

protected:
    // The LYRICS chunk always has its extension area here.
    bool LyricsHaveExtension() override { return true; }

public:
    // Reads `packedSize` bytes, unscrambles them and unpacks them into the general buffer,
    // which must come out exactly full.
    virtual int Unpack(DWORD packedSize);

private:
    // Opens the file and reads its magic and version: 1 version 1.00; 0 not a native file;
    // 2 a version above `newest`; -1 unreadable or another version.
    long OpenNative(const char* path, ResourceModule module, const char* resourceType,
                    short newest);
    // The CEVENT chunk up to its event data, which ends up unpacked in the general buffer.
    int ReadEventHeader(WORD* blocks, short* melody, short* lyric, short* minorLyric);
    // Reads a track block's fields after its number into m_track and sizes its array.
    int ReadTrackFields(bool fullSetup);

    BYTE m_compression = 0;
    WORD m_blockCount = 0;
};
