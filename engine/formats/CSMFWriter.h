#pragma once
// Writes a song as a Standard MIDI File of format 0 or 1. Each track chunk is assembled in the
// general buffer, sized by an upper bound of its bytes, then written after its tag and length.
// Channel messages use running status; notes are written as a note-on and a scheduled note-off
// (note-offs due at a tick come before the note-ons of that tick). The karaoke writer and the
// native writers derive from it and use its chunk, event and size operations.

#include "formats/CFileWriter.h"

#include <records/tagEVENT.h>

#include <string>
#include <vector>

class CMusic;
class CTrack;

class CSMFWriter : public CFileWriter {
public:
    CSMFWriter();
    ~CSMFWriter() override;

    // version: the format, 0 or 1; -1 takes the song's format version (-1 there means 1). With
    // no path the song's own path is used. 1 written.
    int Save(CMusic* song, const char* path, short version) override;

    virtual int WriteMidiFile();
    virtual int WriteHeaderChunk();

    // The tags of a standard MIDI file's header and track chunks.
    static constexpr char HEADER_TAG[] = "MThd";
    static constexpr char TRACK_TAG[] = "MTrk";
    // Upper bounds of a chunk's bytes, -1 without a song or track.
    virtual long EstimateConductorSize();
    virtual long EstimateTrackSize();
    // Puts a variable-length quantity of at most 4 bytes into the general buffer; its byte
    // count, or -1 when the value needs more or the buffer is full.
    virtual int PutVarLen(DWORD value);
    // A delta time or length: fails for a negative value or one of 2^28 and above.
    virtual int WriteVarLen(long value);
    // Writes a note-on of an already transposed key and velocity and schedules its note-off;
    // fails when 1,024 notes are pending.
    virtual int StartNote(long tick, BYTE channel, BYTE key, BYTE velocity, long endTick);
    virtual int LinkPendingNote(int chain, long endTick);
    // Writes at `tick` the note-offs of the pending notes of one channel and key, from the
    // oldest up to the note numbered `serial`.
    virtual int EndNote(int chain, unsigned serial, long tick);
    virtual int FlushNotesUntil(long tick);
    virtual int FlushAllNotes();
    virtual int WriteNoteOn(long tick, BYTE channel, BYTE key, BYTE velocity);
    virtual int WriteNoteOff(long tick, BYTE channel, BYTE key);

    // One chunk each, and their contents.
    int WriteConductorTrack();
    int WriteTrack(CTrack* track);
    int WriteSingleTrack();
    int FillConductorTrack();
    int FillTrack();
    int FillSingleTrack();
    // A short message (status in the low byte) as it stands, with running status for channel
    // messages; fails for a status that is not a short message.
    int WriteShortMessage(long tick, DWORD message);
    // Meta events 0x21, 0x2F, 0x51, 0x58 and 0x59 from a value.
    int WriteMetaEvent(long tick, BYTE type, DWORD value);
    // Meta events that carry bytes: texts and data.
    int WriteMetaEvent(long tick, BYTE type, const void* data, DWORD length);
    int WriteSysExEvent(long tick, WORD entry);

    static constexpr int PENDING_NOTES = 1024;

protected:
    // The existing tracks of the song in ascending number, for the file's chunks.
    void CollectTracks();
    // The song's format version resolved for `version`.
    static short ResolveFormat(CMusic* song, short version);
    // Opens `path` (or the song's own path), runs WriteMidiFile and closes; the path written
    // goes to *written. A failed write leaves the file that was there.
    int WriteSong(CMusic* song, const char* path, short format, std::string* written);
    // Sizes the general buffer by `estimate`, runs `fill` and writes the chunk.
    template <class Fill>
    int WriteChunk(long estimate, Fill fill) {
        return BeginChunk(estimate) && fill() && EndChunk();
    }
    int BeginChunk(long estimate);
    // Writes the tag, the length and the bytes of the general buffer.
    int EndChunk();
    // The set-up messages of a track at tick 0.
    int WriteSetup(CTrack* track);
    // One event of the current track.
    int WriteTrackEvent(const tagEVENT& e);
    // Map entries: kind 0 tempo, 1 meter, 2 key, 3 marker.
    static constexpr int MAP_KINDS = 4;
    long MapTick(int kind, DWORD index) const;
    DWORD MapCount(int kind) const;
    int WriteMapEntry(int kind, DWORD index);
    // The end tick of the earliest pending note, or -1.
    long NextNoteEnd();
    static long TrackAllowance(CTrack* track);

    short m_format = 1;
    std::vector<CTrack*> m_tracks;
    CTrack* m_track = nullptr;
    long m_lastTick = 0;
    BYTE m_runningStatus = 0;

private:
    struct NoteEnd {
        long tick;
        int chain;
        unsigned serial;
    };
    // Pending note-offs by channel x 128 + key. The note-ons of a key are numbered as they are
    // written. Readers pair a note-off with the oldest sounding note of its key, so note-offs
    // go out in that order: when a note ends, every older note of its key that still sounds
    // ends with it. No note comes back longer than it was, and none moves.
    unsigned m_started[16 * 128] = {};
    unsigned m_ended[16 * 128] = {};
    int m_pendingTotal = 0;
    std::vector<NoteEnd> m_ends; // min-heap on tick; entries of notes already ended are stale
};
