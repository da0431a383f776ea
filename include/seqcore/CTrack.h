#pragma once
// One track of a song: its set-up values, its name, its play record in back-end memory, the
// engine-side view of its event array, its lyric text with the change-line list and two slot
// tables that own the texts and unrecognised file data some events carry.
//
// The event array and the play record live in memory of the output back end so that the play
// timer reads them as they are; the record holds the back-end address, the object the address
// converted for the engine. Pointers the track returns stay valid until the next call that
// changes that collection. All members run on the user-interface thread.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"

#include <cstdint>

class CMusic;

#pragma pack(push, 1)

// A text slot: owned by one event of type 11, 19, 65 or 69, named by the event's msg.
struct tagTEXTBUFFER {
    std::uint8_t used;
    std::uint8_t kind; // the creator's kind byte, copied with the slot
    std::uint8_t unused[2];
    std::uint32_t length;
    char* text; // on the engine's heap, zero-terminated; null when the slot has no text
};

// An unknown-data slot: owned by one event of type 15.
struct tagUNKNOWDATA {
    std::uint8_t used;
    std::uint8_t kind;
    std::uint8_t unused[2];
    std::uint32_t size;
    std::uint8_t* data;
};

#pragma pack(pop)

static_assert(sizeof(tagTEXTBUFFER) == 16);
static_assert(sizeof(tagUNKNOWDATA) == 16);

// Selection word bits of tagTRACK::selection.
inline constexpr std::int32_t TRACK_SOME_SELECTED = 0x1;
inline constexpr std::int32_t TRACK_ALL_SELECTED = 0x10000;
inline constexpr std::int32_t TRACK_SELECTED = 0x20000;

// Category word bits of tagTRACK::category.
inline constexpr std::uint32_t CATEGORY_LANGUAGE = 0xFFF;
inline constexpr std::uint32_t CATEGORY_MINOR_LYRIC = 0x1000;
inline constexpr std::uint32_t CATEGORY_LYRIC = 0x2000;

// Events grow and shrink in blocks of this many.
inline constexpr DWORD EVENT_BLOCK = 128;

class CTrack {
public:
    CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    // ---- The virtual operations, in the order callers in other modules rely on. ----
    virtual ~CTrack();
    virtual tagTRACK* GetData();
    virtual int Create(CMusic* music, short number);
    virtual int Create();
    virtual int Delete();
    virtual BYTE GetMusic();
    virtual short GetNumber();
    virtual int SetNumber(short number);
    virtual BYTE GetChannel();
    virtual int SetChannel(BYTE channel);
    virtual int IsMute();
    virtual int SetMute(int mute);
    virtual int IsEnd();
    virtual int SetEnd(int end);
    virtual char GetKey();
    virtual int SetKey(char key);
    virtual char GetVelocity();
    virtual int SetVelocity(char velocity);
    virtual int IsLyric();
    virtual int SetMajorLyric(int on);
    virtual int IsMajorLyric();
    virtual int IsMinorLyric();
    virtual int SetMinorLyric(int on);
    virtual int IsMelody();
    virtual int SetMelody(int on);
    virtual DWORD GetCategory();
    virtual int SetCategory(DWORD category);
    virtual WORD GetLanguageCode();
    virtual int SetLanguageCode(WORD code);
    virtual BYTE GetReserved();
    virtual int SetReserved(BYTE value);
    virtual short GetOutDevice();
    virtual int SetOutDevice(short device);
    virtual int SetPosition(long tick, int send);
    virtual int SetMSecPosition(long msec, int send);
    virtual int SendControls(long tick);
    virtual long GetTotalTS();
    virtual long GetTotalAT();
    virtual long GetCurrentIndex();
    virtual long GetCurrentPlayIndex();
    virtual long GetEventSpaceSize();
    virtual tagSYSEX* GetSysExs(int engineSide);
    virtual int SetSysExs(tagSYSEX* sysExs);
    virtual int IsSelected(long index);
    virtual int IsSelected();
    virtual int IsEventSelected();
    virtual int IsAllSelected();
    virtual int Select(long index);
    virtual int Select();
    virtual int Deselect(long index);
    virtual int Deselect();
    virtual int Reverse(long index);
    virtual int Reverse();
    virtual int Copy(CTrack* src);
    virtual int CopyEvent(DWORD index, CTrack* src, tagEVENT* event);
    virtual int MergeEvents(DWORD count, tagEVENT* events, int shift, int computeMSec);
    virtual int MergeEvents(CTrack* src, DWORD count, tagEVENT* events, int shift);
    virtual int CopyEvents(CTrack* src, int shift, int selectedOnly, DWORD* start, DWORD* end);
    virtual int CopyTrackSet(CTrack* src);
    virtual int DeleteSelectEvents(BYTE bit, int notify);
    virtual int SelectAll();
    virtual int DeselectAll();
    virtual int ReverseAll();
    virtual int IsMeasureSelected(DWORD measure);
    virtual int SelectMeasure(DWORD measure);
    virtual int DeselectMeasure(DWORD measure);
    virtual int DeleteEvents();
    virtual int DeleteEventMemory(DWORD index);
    virtual int InsertEventMemory(DWORD index);
    // Room for `count` events in all, so that inserting up to them never grows the array again.
    int ReserveEvents(long count);
    virtual int DeleteEvent(DWORD index, int notify);
    virtual int InsertEvent(DWORD index, long tick, long duration, WORD msg0, DWORD msg, BYTE type,
                            BYTE flags, int notify);
    virtual int InsertEvent(long tick, long duration, WORD msg0, DWORD msg, BYTE type, BYTE flags,
                            DWORD* index, int notify);
    virtual int InsertEventSmart(DWORD index, DWORD* outIndex);
    virtual long TickToEventIndex(long tick, int last);
    virtual long TickToIndex(long tick, BYTE flags, long* prevEnd, long* nextStart);
    virtual int ComparePriority(long tick1, BYTE type1, long tick2, BYTE type2);
    virtual DWORD FindInsertionIndex(long tick, BYTE type);
    virtual long FindNextEvent(long index, BYTE type);
    virtual long FindPrevEvent(long index, BYTE type);
    virtual tagEVENT* TickToEvent(long tick);
    virtual int GetHrMmScMs(DWORD index, short* hours, short* minutes, short* seconds,
                            short* milliseconds);
    virtual int GetHrMmScFm(DWORD index, short* hours, short* minutes, short* seconds,
                            short* frames);
    virtual long GetNumEvents();
    virtual int SetNumEvents(long count);
    virtual tagEVENT* GetEvents(int engineSide);
    virtual int SetEvents(tagEVENT* events);
    virtual tagEVENT* GetEvent(DWORD index, int engineSide);
    virtual tagEVENT* GetCurrentPlayEvent(int engineSide);
    virtual int ComputeMSec();
    virtual int ComputeMSec(DWORD index);
    virtual int ChangeEventPosition(DWORD index, long tick, DWORD* outIndex);
    virtual int ChangeEventDuration(DWORD index, long duration);
    virtual int ChangeEventChannel(DWORD index, BYTE channel);
    virtual int ChangeEventData1(DWORD index, BYTE value);
    virtual int ChangeEventData2(DWORD index, BYTE value);
    virtual int ChangeEventData(DWORD index, BYTE data1, BYTE data2);
    virtual int ChangeEventMessage0(DWORD index, WORD value);
    virtual int ChangeEventMessage1(DWORD index, DWORD value);
    virtual int ChangeEventMessage(DWORD index, WORD msg0, DWORD msg);
    virtual int DragEvent(long first, long last, long delta);
    virtual int ChangeEventLyricText(DWORD index, char* text);
    virtual int GetMeasBeatTick(DWORD index, short* measure, short* beat, short* tick);
    virtual int ShiftEvents(long delta);
    virtual int SlideEvents(DWORD first, DWORD last, long delta);
    virtual int SortEvents();
    virtual int ReconstructTrack();
    virtual int DeleteMultiEvents(DWORD first, DWORD last);
    virtual int ReconstructLyric(int rebuild);
    virtual int InsertLyric(long tick, long duration, char* text, DWORD* outIndex, int notify);
    virtual int AutoSyncLyric(BYTE srcTrack, long first, long srcIndex, long count);
    virtual int AutoSyncLyric(BYTE srcTrack, long tick, long count);
    virtual int ConvertTextToEvent(long tick, long endTick, char* text);
    virtual long ExtractLyricEvent(BYTE& type, char* text);
    virtual int SetNumChangeLines(DWORD count);
    virtual DWORD GetNumChangeLines();
    virtual int AddNumChangeLines(DWORD count);
    virtual int DeleteChangeLines();
    virtual std::int32_t* GetChangeLines();
    virtual long GetChangeLine(DWORD index);
    virtual int SetChangeLine(DWORD index, long value);
    virtual int InsertChangeLine(DWORD index, long value, int notify);
    virtual int DeleteChangeLine(DWORD index, int notify);
    virtual int AutoArrangeCLPL();
    virtual int DeleteAllImageChanges();

    // ---- Set-up values and identity. ----
    short GetPort() { return m_port; }
    int SetPort(WORD port);
    WORD GetBank() { return m_bank; }
    BYTE GetBank(int msb) { return msb ? BYTE(m_bank >> 8) : BYTE(m_bank & 0xFF); }
    int SetBank(WORD bank);
    int SetBank(BYTE msb, BYTE lsb);
    BYTE GetInstrument() { return m_program; }
    int SetInstrument(BYTE program);
    BYTE GetVolume() { return m_volume; }
    int SetVolume(BYTE volume);
    BYTE GetPan() { return m_pan; }
    int SetPan(BYTE pan);
    BYTE GetReverb() { return m_reverb; }
    int SetReverb(BYTE reverb);
    BYTE GetChorus() { return m_chorus; }
    int SetChorus(BYTE chorus);
    char* GetName(char* out);
    int SetName(const char* name);
    CMusic* GetMusicObject() { return m_music; }
    void SetMusic(CMusic* music);
    int SendTrackSetMsg();
    long GetMaxDuration() { return m_maxDuration; }
    long GetNumSelectEvents();
    int SetNumSelectEvents(DWORD count, BYTE bit);

    // ---- End bookkeeping. ----
    DWORD GetEndEventIndex() { return m_endEvent; }
    DWORD GetMaxDurationIndex() { return m_maxDurationEvent; }
    int SetMaxLength(long value, int fromEvent);
    int SetMaxDuration(long value, int fromEvent);
    int UpdateMaxLength();
    int UpdateMaxDuration();
    // Every event's milliseconds (ComputeMSec), then the end and the longest note as
    // UpdateMaxLength and UpdateMaxDuration find them, in one pass over the events.
    int UpdateTimesAndEnds();

    // ---- Text slots. ----
    int SetNumTextBuffers(DWORD count);
    int AddNumTextBuffers(DWORD count);
    DWORD GetNumTextBuffers() { return m_textCount; }
    long AddTextBuffer(const char* text, BYTE kind);
    int SetTextBuffer(DWORD index, const char* text);
    int SetTextBufferType(DWORD index, BYTE kind);
    int DeleteTextBuffer(DWORD index);
    tagTEXTBUFFER* GetTextBuffer(DWORD index, char* out);
    tagTEXTBUFFER* GetTextBuffer(const tagEVENT* event, char* out);
    long GetTextBufferLength(DWORD index);
    int DeleteTextBuffers();

    // ---- Unknown-data slots. ----
    int SetNumUnknowDatas(DWORD count);
    int AddNumUnknowDatas(DWORD count);
    DWORD GetNumUnknowDatas() { return m_dataCount; }
    long AddUnknowData(const void* data, DWORD size, BYTE kind);
    int SetUnknowData(DWORD index, const void* data, DWORD size);
    int SetUnknowDataType(DWORD index, BYTE kind);
    int DeleteUnknowData(DWORD index);
    tagUNKNOWDATA* GetUnknowData(DWORD index);
    tagUNKNOWDATA* GetUnknowData(const tagEVENT* event);
    long GetUnknowDataSize(DWORD index);
    int DeleteUnknowDatas();

    // ---- Lyric text. ----
    char* GetLyric() { return m_lyric; }
    DWORD GetLyricSize() { return m_lyricSize; }
    int HasLyric() { return m_lyricSize != 0 && m_lyric != nullptr; }
    int SetLyricSize(DWORD size);
    int DeleteLyric();
    long AddLyricText(char* text);
    long GetLyric(const tagEVENT* event, char* out);
    long GetLyric(DWORD index, char* out);
    // The display lines 0 to count - 1, each followed by CR LF, into `buffer` of `size` bytes,
    // then the last line when no prepare line announces it (text after the counted lines).
    int GenerateLyricText(char* buffer, int size);
    // Where the text that no change-line entry covers begins: a last line that no prepare line
    // announces; the lyric size when there is none.
    DWORD UncountedLyricStart();
    // Index of the line break that ends the line of the syllable at `index`, -1 when a syllable
    // or the end of the track comes first.
    long CheckEndOfLine(long index);
    // Display commands at the pauses of the lyric, by gaps in milliseconds or by lines.
    long AutoInsertImageChanges(long gapMs);
    long AutoInsertImageChanges(long gap1, long gap2);
    long AutoInsertImageChanges(long a, long b, long c, long d);

    // True for a note: a channel message with a note-on status.
    static bool IsNote(const tagEVENT& e) {
        return e.type == EVT_CHANNEL && (e.msg & 0xF0) == 0x90;
    }
    // Rank among the lyric family at one tick (line break, prepare line, syllable); -1 for
    // every other type, which the order does not rank.
    static int LyricRank(BYTE type) {
        return type == EVT_LINE_BREAK     ? 0
               : type == EVT_PREPARE_LINE ? 1
               : type == EVT_LYRIC        ? 2
                                          : -1;
    }
    // True for the types whose msg names a text slot.
    static bool OwnsTextSlot(BYTE type) {
        return type == EVT_MCI || type == EVT_DISPLAY || type == EVT_SMF_TEXT ||
               type == EVT_SMF_LYRIC;
    }

protected:
    // Event memory: back-end memory for a song's track, private memory for an independent
    // track. Allocation returns zero-filled memory at its back-end address.
    virtual tagEVENT* AllocEventBlock(DWORD count);
    virtual int FreeEventBlock(tagEVENT* block);
    virtual tagEVENT* EngineAddress(tagEVENT* block);
    // Frees a block the array no longer uses. A song's track frees it once the busy byte is
    // released, since the play tick may have been reading it until then.
    virtual void RetireEventBlock(tagEVENT* block);

    // Frees the array and the text slots and change lines that go with it, without marking
    // the song modified.
    int ReleaseEventArray();
    // Sets the count, growing the array to count + 128 when it does not fit.
    int ResizeEvents(long count);
    // Replaces the array by a new one of `capacity` entries holding the first `keep` events.
    int Reallocate(DWORD capacity, DWORD keep);
    // Makes a filled block the track's array, under the busy byte, and retires the old one.
    void PublishEvents(tagEVENT* block, tagEVENT* engineSide, DWORD capacity);
    // Removes the events `removed` picks (there are `removedCount`), in one pass; everything
    // that can fail happens before the first payload is freed.
    template <class Removed>
    int RemoveEvents(Removed removed, DWORD removedCount, bool alwaysReallocate);
    // Frees what one event owns: its text slot, data slot or change-line entry.
    int FreePayload(const tagEVENT& e);
    // Recounts the selected events from their flags and sets the selection word to match.
    void RecountSelection(bool trackFollows);
    // What bulk changes end with: lyric rebuild, track end, longest note and song end.
    int AfterBulkChange(int notify, bool lyric);
    int SortByOrder();
    int MergeSorted(CTrack* src, DWORD count, tagEVENT* events, int shift);
    int FinishMerge(int merged, bool computeMSec);
    bool MeasureRange(DWORD measure, long& first, long& last);
    int ChangeEventDataByte(DWORD index, int byte, BYTE value);
    template <class Change>
    int EditEvent(DWORD index, Change change);
    int CopySlots(CTrack* src);
    void MarkChanged();
    // The song's echo follows the active track's channel, key, velocity and device.
    void PublishEcho();
    long SongTickToMSec(long tick);
    // The end and the longest note raised to the event at `index` when it goes further.
    void RaiseEnd(const tagEVENT& e, DWORD index, bool stale);
    void RaiseMaxDuration(const tagEVENT& e, DWORD index);
    // Computes every event's milliseconds in order and hands each event to each(event, index).
    template <class EachEvent>
    void WalkEventTimes(EachEvent&& each);
    int SongUpdateMaxLength(int notify);
    int SendShort(DWORD message);
    DWORD ApplyOverride(DWORD message);
    int SetSetupByte(BYTE& member, BYTE value, BYTE status, int controller);
    int WalkToPosition(long target, int send, bool byMSec);
    void ResetObject();

    BYTE m_volume = 255;
    BYTE m_pan = 255;
    BYTE m_chorus = 255;
    BYTE m_reverb = 255;
    BYTE m_program = 255;
    WORD m_bank = 0xFFFF;
    short m_port = 0;
    long m_maxDuration = 0;
    DWORD m_endEvent = 0;
    DWORD m_maxDurationEvent = 0;
    char m_name[260] = {};
    tagTRACK* m_record = nullptr;
    CMusic* m_music = nullptr;
    tagEVENT* m_events = nullptr;
    DWORD m_lyricSize = 0;
    DWORD m_changeLineCount = 0;
    DWORD m_changeLineCapacity = 0;
    DWORD m_lyricCapacity = 0;
    char* m_lyric = nullptr;
    std::int32_t* m_changeLines = nullptr;
    DWORD m_textCount = 0;
    DWORD m_textCapacity = 0;
    tagTEXTBUFFER* m_texts = nullptr;
    DWORD m_dataCount = 0;
    DWORD m_dataCapacity = 0;
    tagUNKNOWDATA* m_datas = nullptr;
};
