#pragma once
// Writes a song in the older native format, and holds what both native writers share: the
// named chunks with their lengths filled in afterwards, the event encoding, the merged tempo,
// meter, key and marker entries, and the SYSEXC, ZEWAVE, LYRICS and SFBANK chunks. Event data
// is assembled in the general buffer, sized by an upper bound of its bytes so that it never grows.

#include "formats/CSMFWriter.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CZe3Writer : public CSMFWriter {
public:
    CZe3Writer();
    ~CZe3Writer() override;

    // version: 300 or 350, or -1 for the song's own version (-1 there means 350). With no path
    // the song's own path is used. 1 written.
    int Save(CMusic* song, const char* path, short version) override;

    virtual int WriteKeywords();
    virtual int WriteHeader350();
    // Version 3.50: the CEVENT chunk of plain event data.
    virtual int WriteEvents();
    virtual int WriteHeader300();
    virtual int WriteLyricEvents300();
    virtual int WriteLyricText300();
    virtual int WritePackedMidi();
    // The event data of version 3.50 into the general buffer: counts, the song part and one
    // part per track with its set-up as events.
    int WriteEventData();

    virtual int WriteBanks();
    virtual int WriteSysEx();
    virtual int WriteWaves();
    virtual int WriteLyrics();

    // One event at the general buffer's cursor: delta from the last tick, duration, type and
    // the payload of its type. 0 for a type the format has no payload for, a text event whose
    // slot is missing, or a delta or duration that is negative or above 0x0FFFFFFF.
    int WriteEvent(long tick, BYTE type, DWORD msg, long duration, WORD msg0);
    // Tempo, meter and key entries and markers together.
    DWORD CountSongEvents();
    // The four maps merged by tick; at one tick tempo, meter, key, marker.
    int WriteSongEvents();

    // Whether a track event is written at all: channel messages carry a status from 0x90 to
    // 0xEF (the only ones the readers take back); everything else of type 0 is left out.
    static bool IsStoredEvent(const tagEVENT& e);

protected:
    // The version and path a save asks for: `version` -1 takes the song's version, and -1 there
    // `fallback`; no path takes the song's own. 0 when the version is not in `accepted` or
    // there is no path.
    int ResolveSave(CMusic* song, const char* path, short* version, short fallback,
                    std::initializer_list<short> accepted, std::string* target);
    // After a save: the bank files let go, and when the file was written the song takes its
    // type, version and path.
    int FinishSave(bool written, BYTE type, const std::string& target);
    // Starts a chunk: a length to be filled in and the 6-letter name.
    int OpenChunk(const char* name, std::int64_t* start);
    // Fills in the length of the chunk that starts at `start` and returns to the end.
    int CloseChunk(std::int64_t start);
    // Fills a u32 placeholder at `offset` of the general buffer with the bytes after it.
    void PatchBlockLength(int offset);
    // A text as a length of `lengthBytes` (1, 2 or 4) and its bytes, into the file; the text is
    // cut to what the length can count.
    int WriteText(const char* text, int lengthBytes);
    // The same into the general buffer.
    int PutText(const char* text, int lengthBytes);
    // The product id of the device behind output port `port`; 0xFFFF for none.
    WORD ProductId(WORD port);
    // An upper bound of the bytes of the song block and of one track's block.
    long EstimateSongBlock();
    static long EstimateTrackBlock(CTrack* track);
    // Packs `length` bytes with the codec of `kind` into the packed buffer and scrambles them
    // with `table`; the packed size, or -1.
    long PackData(const BYTE* data, DWORD length, int kind, const BYTE* table,
                  std::size_t tableSize);
    // The same, written at the file position; the packed size, or -1.
    long WritePacked(const BYTE* data, DWORD length, int kind, const BYTE* table,
                     std::size_t tableSize);
    // The header's song texts from 0 to 6: text 0 in 48 bytes, the others in 32.
    int WriteFixedTexts();
    // One track's part of version 3.50: set-up events, then its events with its channel,
    // transposition and velocity offset applied.
    int WriteTrackPart(CTrack* track, DWORD* count);
    // The 1-based position of track `number` among the existing tracks, 0 for none.
    WORD Position(short number) const;
    // The synth mode as the SFBANK chunk stores it.
    virtual BYTE StoredSynthMode();
    // The export of held banks to temporary files around a save, when the engine has a bank
    // manager; the marks of the banks now held in the file are cleared after it closed.
    int PrepareBanks();
    void FinishBanks(bool saved);

private:
    int WriteHeldBank(BYTE bank, DWORD* length);
    int WriteMapEvent(int kind, DWORD index);

    std::vector<BYTE> m_heldBanks;
    BYTE m_positions[256] = {};
    std::int64_t m_recordCountAt = 0; // version 3.00: where the lyric-record count goes // bank
                                      // files copied into the file being written
    bool m_banksPrepared = false;
};
