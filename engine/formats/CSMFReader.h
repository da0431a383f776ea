#pragma once
// Reads a Standard MIDI File of format 0 or 1 into a song: tracks of events (format 0 split by
// channel), the tempo, meter and key maps, markers, the system-exclusive bank and the song
// texts; a karaoke file's words track becomes the song's lyric track. LoadTrack imports only
// the words of a karaoke file into one track of another song.
//
// Every track chunk is read into the general buffer and walked twice: the first walk counts the
// events that each song track will store, so that the tracks are made with arrays of that size,
// and the second converts the events straight into those arrays. Every read checks that its bytes
// are there, and every length from the file is bounded by the bytes that remain. A reader lives for
// one load; the native readers derive from it and use its members and ReadVarLen.

#include "formats/CFileReader.h"

#include <platform/LargeBlock.h>

#include <records/tagEVENT.h>

#include <cstdint>
#include <string>
#include <vector>

class CMusic;
class CTrack;

class CSMFReader : public CFileReader {
public:
    CSMFReader();
    ~CSMFReader() override;

    // 1 loaded, 0 not a Standard MIDI File, 2 format 2 or above, -1 unreadable or damaged.
    long Load(CMusic* song, const char* path, ResourceModule module,
              const char* resourceType) override;
    // Imports the words track of a karaoke file into `track`, rescaled to `timebase`: 1
    // imported; 0 no track, not a Standard MIDI File or format 0; 2 format 2 or above; -4 not a
    // karaoke file; -1 unreadable or damaged; -2 the track could not be finished.
    long LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                   const char* resourceType) override;

    // One event as it stands in the track buffer; meta and system-exclusive payloads point
    // into the buffer.
    struct Event {
        long tick = 0;
        BYTE status = 0;
        BYTE data1 = 0;
        BYTE data2 = 0;
        BYTE metaType = 0;
        const BYTE* payload = nullptr;
        DWORD length = 0;
    };

    // 1 read, 0 not a Standard MIDI File, 2 format 2 or above, -1 damaged.
    virtual long ReadMidiFile();
    // 1 read, 2 format 2 or above, -1 damaged.
    virtual int ReadHeaderChunk();
    virtual int ReadConductorTrack();
    virtual int ReadSingleTrack();
    virtual int ReadTrack(int number);
    // Into `track`, or with none into a new lyric track after the music tracks.
    virtual int ReadWordsTrack(CTrack* track);
    // 1 a karaoke file (the words track is skipped and its position kept), 0 not one, -1 failed.
    virtual int TestKaraokeMarks();
    // Takes the track at the file position as the words track: 1 (skipped, its position kept),
    // 0 an empty track (the position stays), -1 failed.
    int TakeWordsTrack();
    // Counts an event as the track arrays will hold it (per channel and for system messages in
    // format 0).
    virtual int CountEvent(const Event& e) final;
    // Counts a meta event that the song's maps take.
    void CountMapEvent(BYTE metaType);
    // A variable-length quantity at the general buffer's cursor, or -1 when it runs past the
    // end of the buffer or exceeds 0x7FFFFFFF.
    virtual long ReadVarLen();
    // 0 ends the walk of the track.
    virtual int ReadMetaEvent(const Event& e) final;
    // The walk over the track buffer: converts its events into the sized track arrays and closes
    // the notes left open; 0 when the load must fail.
    virtual int ConvertEvents();
    // 0 ends the walk of the track.
    virtual int ConvertEvent(const Event& e) final;
    virtual int ReadSysExEvent(const Event& e) final;
    // Note pairing, inline in the walk (only this reader's own walk pairs notes).
    // Registers a note-on, `event` where it was stored; 0 when every pending slot is taken (the
    // note then keeps length 0).
    int OpenNote(BYTE channel, BYTE key, tagEVENT* event, long tick);
    // Closes the oldest pending note of the channel and key.
    int CloseNotes(BYTE channel, BYTE key, long tick);
    int LinkNote(int slot);
    int CloseNote(int slot, long tick);

    static constexpr int PENDING_NOTES = 1024;
    static constexpr int MAX_SYSEX = 256;

protected:
    // The "MThd" tag and the header chunk: 1 read, 0 not a Standard MIDI File, 2 format 2 or
    // above, -1 damaged.
    long ReadFileHeader();

    // Finds the next "MTrk" chunk (other chunks are passed over) and reads its length, which
    // must not exceed the bytes that remain; afterTag receives the position after the tag.
    int ReadChunkHeader(DWORD* length, std::int64_t* afterTag);
    // Moves past n bytes of the source: short runs are read through the stream's buffer (a
    // seek would throw it away and ask the system again), long ones are sought past.
    int SkipSource(DWORD n);
    // Reads `length` bytes of chunk into the general buffer, which keeps its memory for the
    // next chunk.
    int ReadChunkData(DWORD length);
    // Reads the delta time and the event after it at the general buffer's cursor, adding the
    // delta to *tick; 0 at the end of the buffer or when the event cannot be decoded,
    // END_OF_TRACK for the end-of-track meta event, else 1.
    int NextEvent(Event& e, long* tick);
    // The same from p, which moves past what was read, up to `end`.
    int DecodeEvent(Event& e, long* tick, const BYTE*& p, const BYTE* end);
    static constexpr int END_OF_TRACK = 2;
    // Walks the track buffer from its start, converting events until one fails; returns the tick
    // where the conversion ended.
    long Walk();
    // The first walk: counts what every track array of the chunk will hold; the running status
    // stays as the chunk found it.
    void CountEvents();
    void CloseAllNotes(long tick);
    // Whether a meta event of `type` becomes an event of the current track.
    bool MetaIsStored(BYTE type) const;
    // Whether a system-exclusive message takes a bank entry, and whether it becomes an event.
    static bool SysExTakesEntry(const Event& e);
    bool SysExIsEvent(long tick) const;
    // Counts one more event for the track array that an event with `status` goes to.
    void CountFor(BYTE status);
    // Stores an event in the next free place of the track array that its status goes to (split
    // by channel in format 0); returns that place, null when the array is full.
    tagEVENT* Store(const Event& e, BYTE type, DWORD msg, WORD msg0);
    // The frame the three track readers share: the chunk, the counting walk, sizeTracks() to make
    // and size the song tracks, the converting walk and FinishTracks.
    template <class SizeTracks>
    int ReadTrackChunk(int conductor, SizeTracks sizeTracks);
    // Sets the track's port and trims the arrays to what was converted.
    int FinishTracks();
    int SizeTrack(CTrack* track, DWORD count, tagEVENT** array);
    // Whether the song can take track `number`; the file's further tracks are ignored.
    bool SongHasRoom(int number);
    // Format 0: tracks "Channel 1" to "Channel 16", and "System Messages" when needed.
    int SizeChannelTracks();
    int TrimTracks();
    int ReadWordsText(CTrack* track, long tick, const Event& e, bool* titleTaken, DWORD* lines);
    // A line break and a prepare-line at tick: a new display line of the words.
    int OpenLine(CTrack* track, long tick, DWORD* lines);
    // Karaoke marks in the first track, where other events may stand before and between them:
    // NoteMark notes one event; FirstTrackMarked walks the track in the general buffer.
    void NoteMark(const Event& e);
    bool FirstTrackMarked();
    // Clears the title when the first track's mark gave it.
    int TakeKaraokeTitle();
    // The text of a meta event, zero-terminated and cut to `limit` bytes.
    char* MetaText(const Event& e, DWORD limit);

    // An imported track rescaled from the file's timebase, its times and lyric rebuilt: 1, or
    // -2 when that fails.
    long FinishImportedTrack(CTrack* track);

    // Members the native readers use.
    CMusic* m_song = nullptr;
    CTrack* m_track = nullptr;
    tagEVENT* m_events = nullptr;
    DWORD m_eventIndex = 0;
    DWORD m_eventCount = 0;
    float m_scale = 1.0f;
    WORD m_songTimebase = 120;
    int m_conductor = 0;

    short m_format = 0;
    int m_trackCount = 0;
    WORD m_division = 0;
    bool m_smpte = false; // the division counts ticks per second; tempo events are ignored
    BYTE m_runningStatus = 0;
    BYTE m_firstTrack = 0;
    BYTE m_port = 0;
    WORD m_sysExCounter = 0;
    int m_countedSysEx = 0; // bank entries the counting walk found, after those taken before
    // Tempo, meter, key and marker events the counting walk found: the song's maps take them.
    DWORD m_countedMaps[4] = {};
    int m_firstPort = 0;
    int m_trackPort = -1; // the first port prefix of a format-1 track, set once the track exists
    int m_karaoke = 0;
    // The karaoke marks seen in the first track.
    static constexpr int NAME_MARK = 1;
    static constexpr int TEXT_MARK = 2;
    static constexpr int BOTH_MARKS = NAME_MARK | TEXT_MARK;
    int m_marks = 0;
    DWORD m_channelIndex[16] = {};
    DWORD m_systemIndex = 0;
    DWORD m_channelCount[16] = {};
    DWORD m_systemCount = 0;
    std::int64_t m_wordsPosition = 0;
    CTrack* m_channelTracks[16] = {};
    tagEVENT* m_channelEvents[16] = {};
    CTrack* m_systemTrack = nullptr;
    tagEVENT* m_systemEvents = nullptr;
    // Set when the file holds what no song can take (a tempo of 0): the load fails.
    bool m_damaged = false;
    // The memory of the track arrays that the load sizes.
    platform::BlockArena m_arena;

private:
    // Pending notes: one first-in first-out chain per channel and key through the slots.
    struct PendingNote {
        int next;
        BYTE used;
        BYTE channel;
        BYTE key;
        tagEVENT* event; // in its track's array
        long tick;
    };
    // The walk's inline form of ConvertEvent for channel and system messages.
    int ConvertMessage(const Event& e);

    PendingNote m_pending[PENDING_NOTES];
    int m_pendingHead[16 * 128];
    int m_pendingTail[16 * 128];
    int m_freeSlot = 0;
    int m_pendingCount = 0;
    std::string m_textCopy;
    std::vector<BYTE> m_sysExCopy;
};
