#pragma once
// One song of the engine: its play record in the shared EngineBlock, its tracks and maps, its
// ports, callbacks, play range and transport. The engine keeps up to 256 of them (song 255 is
// the clipboard song); callers reach a song only through these members.
//
// Members are grouped by concern; each group is implemented in its own file under engine/song/
// (named in the group's heading), and its data members sit in the same group below.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"
#include "seqcore/MapArray.h"
#include "seqcore/MidiInHeader.h"
#include "seqcore/MusicCallback.h"
#include "seqcore/SongMaps.h"
#include "seqcore/SoundFontBanks.h"
#include "seqcore/tagSYSEXSUBSET.h"
#include "seqcore/tagWAVE.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Bits of a song's sync byte.
inline constexpr BYTE SYNC_FOLLOW = 1; // the song follows external MIDI clock
inline constexpr BYTE SYNC_SEND = 2;   // the song sends MIDI clock on its sync out port

class CTrack;
class CMusicBackupData;
class CUndoStack;
class CountInRunner;
class RecordChain;

// File types a song was last read from or written to.
enum MusicFileType : BYTE {
    MFT_NONE = 0,
    MFT_NATIVE = 1,
    MFT_OLD_NATIVE = 2,
    MFT_SMF = 3,
    MFT_KARAOKE = 4,
};

inline constexpr BYTE MUSIC_TEXTS = 8;
inline constexpr std::size_t MUSIC_TEXT_LENGTH = 256;
// The longest path the system opens, in bytes without the terminator.
inline constexpr std::size_t MUSIC_PATH_LENGTH = PATH_MAX - 1;
// Size of each text buffer CMusic::GetEventName fills.
inline constexpr std::size_t EVENT_NAME_TEXT = 256;

class CMusic {
public:
    // --- Life cycle and identity (CMusic.cpp) ---
    CMusic();
    virtual ~CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    virtual tagMUSIC* GetData() { return m_data; }

    // Binds the song to the engine's record of that number and builds the minimal song;
    // 0 when the engine has no record for the number.
    int Create(BYTE number);
    int Delete();
    BYTE GetNumber() const { return m_data ? m_data->number : 0; }
    void SetNumber(BYTE number);

    // A new empty song named "Untitled" of the native file type.
    int New();
    // Reads a song file: 1 loaded, -1 no reader knows it or it is damaged (the song is then a
    // new song), 2 a newer version, -2 a fatal failure.
    long Load(const char* path);
    // Writes a song file of `kind` (0 the song's own file type); 1 on success. A failed save
    // leaves the file that was there before.
    int Save(const char* path, BYTE kind, short version);
    int SetTimebase(WORD timebase, int update);
    int IsEmpty();
    int SetStatus(BYTE state, int on, int notify);
    tagMETRONOME* GetMetronome(tagMETRONOME* out);
    int SetMetronome(tagMETRONOME* in);

    // --- Texts, file identity and settings (CMusicTexts.cpp, CMusicSettings.cpp) ---
    char* GetText(BYTE index, char* out);
    int GetTextLength(BYTE index);
    int SetText(BYTE index, const char* text);
    char* GetKeyWords(char* out);
    char* GetComments(char* out);
    int SetKeyWords(const char* text);
    int SetComments(const char* text);
    // The path and name are whole: out, when given, holds MUSIC_PATH_LENGTH + 1 bytes.
    char* GetFilePath(char* out);
    char* GetFileName(char* out);
    // 0 for null or a path longer than the system takes (MUSIC_PATH_LENGTH).
    int SetFilePath(const char* path);
    int SetFileName(const char* path);
    void SetClassification(BYTE index, BYTE value);
    BYTE GetClassification(BYTE index) const { return index < 16 ? m_classification[index] : 0; }
    BYTE* GetClassificationPointer() { return m_classification; }
    void SetFileType(BYTE type, short version);
    BYTE GetFileType() const { return m_fileType; }
    short GetFileVersion() const { return m_fileVersion; }
    int IsDataChange() const { return m_dataChange; }
    void SetDataChange(int changed) { m_dataChange = changed ? 1 : 0; }
    int IsDataNew() const { return m_dataNew; }
    // Marks the song as never saved (an autosave keeps a new song new).
    void SetDataNew(int isNew) { m_dataNew = isNew ? 1 : 0; }

    WORD GetSongType() const { return m_songType; }
    void SetSongType(WORD type) { m_songType = type; }
    WORD GetScoreRating() const { return m_scoreRating; }
    void SetScoreRating(WORD rating) { m_scoreRating = rating; }
    WORD GetLocaleLanguage() const { return m_localeLanguage; }
    void SetLocaleLanguage(WORD language) { m_localeLanguage = language; }
    WORD GetSyncFrame() const { return m_syncFrame; }
    void SetSyncFrame(WORD index) { m_syncFrame = index > 3 ? 3 : index; }
    WORD GetSyncFPS() const { return m_framesPerSecond[m_syncFrame]; }
    int IsUpdateMSec() const { return m_tempoChanged; }
    void SetTempoChange(int changed) { m_tempoChanged = changed; }
    int IsSendControls() const { return m_sendControls; }

    int IsChannelTableUsed() const { return m_channelTableUsed; }
    void SetUseChannelTable(int used) { m_channelTableUsed = used; }
    BYTE GetChannelTable(int channel) const;
    int SetChannelTable(int channel, int value);
    long GetRecordLoopStart() const { return m_recordLoopStart; }
    void SetRecordLoopStart(long tick) { m_recordLoopStart = tick; }
    long GetRecordLoopEnd() const { return m_data ? long(m_data->unused5) : 0; }
    void SetRecordLoopEnd(long tick);
    long GetRecordStartRegion() const { return m_recordStartRegion; }
    void SetRecordStartRegion(long tick) { m_recordStartRegion = tick; }
    long GetRecordEndRegion() const { return m_recordEndRegion; }
    void SetRecordEndRegion(long tick) { m_recordEndRegion = tick; }
    DWORD GetRecordMode(DWORD mask) const { return m_recordMode & mask; }
    void SetRecordMode(DWORD bits, int on);
    WORD GetRecordCountIn() const { return m_recordCountIn; }
    void SetRecordCountIn(WORD measures) { m_recordCountIn = measures > 16 ? 16 : measures; }
    long GetSelectStart() const { return m_selectStart; }
    void SetSelectStart(long tick) { m_selectStart = tick; }
    long GetSelectEnd() const { return m_selectEnd; }
    void SetSelectEnd(long tick) { m_selectEnd = tick; }
    void SetSelectRegion(long start, long end);
    DWORD GetFlags() const { return m_flags; }
    DWORD GetFlag(DWORD mask) const { return m_flags & mask; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    void SetFlag(DWORD bits) { m_flags |= bits; }

    // Fields of the play record.
    WORD GetTimebase() const { return m_data ? m_data->timebase : 0; }
    long GetTotalTS() const { return m_data ? m_data->endTick : 0; }
    long GetTotalAT() const { return m_data ? m_data->endMsec : 0; }
    // The play tick moves the position: these read it under the busy byte.
    long GetPosition() const;
    long GetMSecPosition() const;
    BYTE GetStatus(BYTE mask) const { return m_data ? BYTE(m_data->status & mask) : 0; }
    int IsRecord() const { return (GetStatus(MS_RECORD | MS_PAUSE)) == MS_RECORD; }
    void SetEnd(int end);
    int IsEnd() const { return m_data ? m_data->atEnd : 0; }
    long GetMIDIClock() const { return m_data ? m_data->ticksPerClock : 0; }
    short GetCurrentOutDevice() const { return m_data ? m_data->defaultDevice : -2; }

    // --- System-exclusive bank (CMusicSysEx.cpp) ---
    // 256 slots addressed by their index, which is also each entry's id. The player's entries
    // and their bytes live in back-end memory; names and ports stay in the song.
    virtual tagSYSEX* GetSysExsPointer(int engineSide);
    virtual int SetNumSysExs(WORD count);
    virtual int AllocSysExData(WORD id, DWORD size);
    virtual int FreeSysExData(WORD id);
    virtual WORD GetNumSysExs() { return m_usedSysExs; }
    virtual int DeleteSysExs();
    virtual int SetSysExData(WORD index, const BYTE* data, DWORD size);
    virtual int IsSysExUsed(WORD index);
    virtual tagSYSEX* GetSysExs() { return GetSysExsPointer(1); }
    virtual tagSYSEX* GetSysEx(WORD index);
    virtual BYTE* GetSysExData(WORD index, int engineSide);
    virtual int SetSysExID(WORD index, WORD id);
    virtual int SetSysExAuto(WORD index, int on);
    virtual int SetSysExOutDevice(WORD index, short device);
    virtual DWORD GetSysExSize(WORD index);
    virtual WORD GetSysExID(WORD index);
    virtual short GetSysExOutDevice(WORD index);
    virtual int IsSysExAuto(WORD index);
    virtual int AddSysEx();
    virtual int InsertSysEx(WORD index, int replace);
    virtual int DeleteSysEx(WORD index);
    virtual int SendSysExMsg(WORD index);
    virtual int SendAutoSysExs();

    int SetSysExName(WORD index, const char* name);
    char* GetSysExName(WORD index, char* out);
    int SetSysExPort(WORD index, WORD port);
    WORD GetSysExPort(WORD index);
    tagSYSEXSUBSET* GetSysExSubset(WORD index) {
        return index < SYSEX_SLOTS ? &m_sysExSubsets[index] : nullptr;
    }
    tagSYSEXSUBSET* GetSysExSubsets() { return m_sysExSubsets; }

    // --- Tracks of the song (CMusicTracks.cpp) ---
    virtual BYTE GetNumTracks() { return m_trackCount; }
    virtual CTrack* GetUseTrack(int position);
    virtual short GetUseTrackNumber(int position);
    virtual void UpdateUseTracksMap();
    virtual tagTRACK* GetTrackDatas(int engineSide);
    virtual tagTRACK* GetTrackData(short number, int engineSide);
    virtual int DeleteTracks();
    virtual CTrack* GetMetaTrack() { return m_metaTrack; }
    virtual CTrack* GetTrack(int number) { return GetTrack(short(number)); }
    virtual CTrack* GetTrack(short number);
    virtual int InsertTrack(int number, int replace, int notify);
    virtual int InsertTrack(BYTE number, int replace, int notify);
    virtual int DeleteTrack(int number, int notify);
    virtual int DeleteTrack(BYTE number, int notify);
    virtual BYTE GetActiveTrack() { return m_activeTrack; }
    virtual int SetActiveTrack(int number) { return SetActiveTrack(BYTE(number), 1); }
    virtual int SetActiveTrack(BYTE number, int notify);
    virtual int InsertActiveTrack(int replace) { return InsertTrack(m_activeTrack, replace, 0); }
    virtual int GenerateMetaTrack();
    virtual int DeleteEvent(BYTE track, DWORD index);
    virtual int InsertEvent(BYTE track, DWORD index, long tick, long duration, WORD msg0, DWORD msg,
                            BYTE type, BYTE flags);
    virtual int InsertEvent(BYTE track, long tick, long duration, WORD msg0, DWORD msg, BYTE type,
                            BYTE flags, DWORD* outIndex);
    virtual int InsertEventSmart(BYTE track, DWORD index);
    virtual int ChangeEventPosition(BYTE track, DWORD index, long tick, DWORD* outIndex);
    virtual int ChangeEventDuration(BYTE track, DWORD index, long duration);
    virtual int ChangeEventChannel(BYTE track, DWORD index, BYTE channel);
    virtual int ChangeEventData1(BYTE track, DWORD index, BYTE value);
    virtual int ChangeEventData2(BYTE track, DWORD index, BYTE value);
    virtual int ChangeEventData(BYTE track, DWORD index, BYTE data1, BYTE data2);
    virtual int ChangeEventMessage0(BYTE track, DWORD index, WORD value);
    virtual int ChangeEventMessage1(BYTE track, DWORD index, DWORD value);
    virtual int ChangeEventMessage(BYTE track, DWORD index, WORD msg0, DWORD msg);

    short GetMelodyTrack() const { return m_melodyTrack; }
    short GetLyricTrack() const { return m_lyricTrack; }
    short GetMinorLyricTrack() const { return m_minorLyricTrack; }
    int SetMelodyTrack(short number);
    int SetLyricTrack(short number);
    int SetMinorLyricTrack(short number);
    int HasLyric();
    int SetMaxLength(short number, int fromTrack, int notify);
    int UpdateMaxLength(int rescan, int notify);
    int GetMeasBeatTick(BYTE track, DWORD index, short* measure, short* beat, short* tick);
    int GetHrMmScMs(BYTE track, DWORD index, short* h, short* m, short* s, short* ms);
    int GetHrMmScFm(BYTE track, DWORD index, short* h, short* m, short* s, short* frames);
    long GetTotalTS(BYTE track);
    long GetTotalAT(BYTE track);
    tagEVENT* GetEvents(BYTE track);
    long GetNumEvents(BYTE track);
    long GetTotalNumEvents();
    long GetTotalNumEvents(BYTE type);
    long GetTotalNumEvents(BYTE type, BYTE statusHigh);

    // --- Tempo map and time conversions (CMusicTempo.cpp) ---
    int SetNumTempos(DWORD count);
    int AddNumTempos(DWORD count) { return SetNumTempos(m_tempos.count + count); }
    int DeleteTempos();
    DWORD GetNumTempos() const { return m_tempos.count; }
    tagTEMPO* GetTempos() const { return m_tempos.data; }
    tagTEMPO* GetTempo(DWORD index) const { return m_tempos.At(index); }
    DWORD TickToTempoIndex(long tick) const;
    tagTEMPO* TickToTempo(long tick) const { return GetTempo(TickToTempoIndex(tick)); }
    // Refuse a tempo that is not finite or not above 0.
    int InsertTempo(long tick, float bpm, int notify);
    int InsertTempo(DWORD index, long tick, float bpm, int notify);
    int SetTempo(DWORD index, float bpm);
    DWORD GetMPQNTempo(DWORD index) const;
    int SetMPQNTempo(DWORD index, DWORD microsecondsPerQuarter);
    int DeleteTempo(DWORD index, int notify);
    int DeleteMultiTempos(DWORD first, DWORD last, int notify);
    int MergeTempos(DWORD count, tagTEMPO* entries, long shift);
    int ShiftTempos(long shift);
    // Room for that many more tempos, meters, keys and markers and for the tempos' and meters'
    // twins in the meta track, reserved at once: a file reader that has counted them inserts them
    // without growing the arrays again and again.
    int ReserveMaps(DWORD tempos, DWORD meters, DWORD keys, DWORD markers);
    int SlideTempos(DWORD first, DWORD last, long shift);
    int SortTempos();
    int UpdateTempoMSec(int skipEvents);
    int UpdateEventMSec();

    long TickToMSec(long tick) const;
    long MSecToTick(long msec) const;
    void GetHrMmScMs(long msec, short* hours, short* minutes, short* seconds,
                     short* milliseconds) const;
    long HrMmScMsToMSec(int hours, int minutes, int seconds, int milliseconds) const;
    void GetHrMmScFm(long msec, short* hours, short* minutes, short* seconds, short* frames) const;
    long HrMmScFmToMSec(int hours, int minutes, int seconds, int frames) const;

    // --- Meter, key and marker maps (CMusicMeter.cpp, CMusicKey.cpp) ---
    int SetNumMeters(DWORD count);
    int AddNumMeters(DWORD count) { return SetNumMeters(m_meters.count + count); }
    int DeleteMeters();
    DWORD GetNumMeters() const { return m_meters.count; }
    tagMETERSIGNATURE* GetMeters() const { return m_meters.data; }
    tagMETERSIGNATURE* GetMeter(DWORD index) const { return m_meters.At(index); }
    int InsertMeter(long tick, BYTE denominator, BYTE numerator, BYTE clocks, BYTE n32nds,
                    int notify);
    int InsertMeter(DWORD index, long tick, BYTE denominator, BYTE numerator, BYTE clocks,
                    BYTE n32nds, int notify);
    int SetMeter(DWORD index, BYTE denominator, BYTE numerator, BYTE clocks, BYTE n32nds);
    int DeleteMeter(DWORD index, int notify);
    int DeleteMultiMeters(DWORD first, DWORD last, int notify);
    int UpdateMeasure();
    DWORD TickToMeterIndex(long tick) const;
    DWORD MeasureToMeterIndex(DWORD measure) const;
    tagMETERSIGNATURE* TickToMeter(long tick) const { return GetMeter(TickToMeterIndex(tick)); }
    tagMETERSIGNATURE* MeasureToMeter(DWORD measure) const {
        return GetMeter(MeasureToMeterIndex(measure));
    }
    int MergeMeters(DWORD count, tagMETERSIGNATURE* entries, long shift);
    int ShiftMeters(long shift);
    int SlideMeters(DWORD first, DWORD last, long shift);
    int SortMeters();

    DWORD TickToMeasure(long tick) const;
    long MeasureToTick(DWORD measure) const;
    long TickPerMeasure(long tick) const;
    long TickPerBeat(long tick) const;
    long MeasBeatTickToTick(short measure, short beat, short tick) const;
    int TickToMeasBeatTick(long tick, short* measure, short* beat, short* tickInBeat) const;

    int SetNumKeys(DWORD count);
    int AddNumKeys(DWORD count) { return SetNumKeys(m_keys.count + count); }
    int DeleteKeys();
    DWORD GetNumKeys() const { return m_keys.count; }
    tagKEYSIGNATURE* GetKeys() const { return m_keys.data; }
    tagKEYSIGNATURE* GetKey(DWORD index) const { return m_keys.At(index); }
    int InsertKey(long tick, char sharpsFlats, int minor, int notify);
    int InsertKey(DWORD index, long tick, char sharpsFlats, int minor, int notify);
    int SetKey(DWORD index, char sharpsFlats);
    int DeleteKey(DWORD index, int notify);
    int DeleteMultiKeys(DWORD first, DWORD last, int notify);
    DWORD TickToKeyIndex(long tick) const;
    DWORD MeasureToKeyIndex(DWORD measure) const;
    tagKEYSIGNATURE* TickToKey(long tick) const { return GetKey(TickToKeyIndex(tick)); }
    tagKEYSIGNATURE* MeasureToKey(DWORD measure) const {
        return GetKey(MeasureToKeyIndex(measure));
    }
    int MergeKeys(DWORD count, tagKEYSIGNATURE* entries, long shift);
    int ShiftKeys(long shift);
    int SlideKeys(DWORD first, DWORD last, long shift);
    int SortKeys();

    int SetNumMarkers(DWORD count);
    int DeleteMarkers();
    DWORD GetNumMarkers() const { return m_markers.count; }
    tagMARKER* GetMarkers() const { return m_markers.data; }
    tagMARKER* GetMarker(DWORD index) const { return m_markers.At(index); }
    int InsertMarker(long tick, const char* text, long value);
    int InsertMarker(DWORD index, long tick, const char* text, long value);
    int SetMarker(DWORD index, const char* text, long value);
    int DeleteMarker(DWORD index);

    // --- Callbacks and play range (CMusicCallbacks.cpp) ---
    // Registration returns the key, -1 when the list cannot grow. Lists may change while they
    // are walked, from a procedure or from another thread: a walk sees slots appended during it
    // and skips slots freed during it. Unregistering (and deleting the list) returns once no
    // other thread is inside the procedure, so its user value may be freed then; a procedure
    // may unregister itself. A walk asked for while this thread holds the busy byte runs once
    // the byte is released (it then returns TRUE at once).
    int RegisterCallback(DWORD mask, MusicCallbackProc proc, void* user);
    BOOL UnregisterCallback(int key);
    BOOL DeleteCallbacks();
    BOOL CallRegisterProcedures(DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);
    BOOL CallPositionChangeProcedures();
    BOOL CallStatusChangeProcedures();
    BOOL CallFromThruChangeProcedures();
    BOOL CallDataUpdateProcedures(long hint);

    long GetFrom() const { return m_from; }
    long GetThru() const { return m_thru; }
    BOOL SetFrom(long tick, int notify);
    BOOL SetThru(long tick, int notify);
    BOOL SetFromThru(long from, long thru, int notify);
    // From..Thru becomes the span of the selected events of every track (with wholeMeasures,
    // widened to whole measures); 0..0 when nothing is selected.
    BOOL UpdateFromThru(int wholeMeasures, int notify);

    // --- Ports and devices (CMusicPorts.cpp) ---
    // Output ports map to output devices (-2 a port without one), input ports to input
    // devices (0xFFFF none); port numbers at or above the count wrap around.
    BOOL SetNumOutPorts(WORD n);
    WORD GetNumOutPorts() const { return static_cast<WORD>(m_outPorts.size()); }
    short OutPortToDevice(WORD port) const;
    short OutDeviceToPort(short device) const;
    BOOL SetOutPortDevice(WORD port, short device);
    char* GetOutPortDeviceName(WORD port, char* out);
    BOOL IsOpenOutPort(WORD port);
    BOOL OpenOutPort(WORD port);
    BOOL CloseOutPort(WORD port);
    short GetDefaultOutDevice(short fallback) const;
    int DeleteOutPortMap();

    BOOL SetNumInPorts(WORD n);
    WORD GetNumInPorts() const { return static_cast<WORD>(m_inPorts.size()); }
    WORD InPortToDevice(WORD port) const;
    WORD InDeviceToPort(WORD device) const;
    BOOL SetInPortDevice(WORD port, WORD device);
    char* GetInPortDeviceName(WORD port, char* out);
    BOOL IsOpenInPort(WORD port);
    BOOL OpenInPort(WORD port);
    BOOL CloseInPort(WORD port);
    MIDIHDR* GetMIDIInHdr(WORD port);
    int DeleteInPortMap();

    // --- MIDI input, echo and sync (CMusicInput.cpp) ---
    // Runs on the MIDI-input thread, with the input dispatch lock held, for every message of an
    // input port of this song. It reads no track: filters and echo come from the published
    // echo settings.
    BOOL ProcessMIDIInput(UINT kind, std::uintptr_t p1, std::uintptr_t p2);
    BOOL Echo(uniQUAD message);
    // Publishes the echo settings (mode, device, channel, key, velocity, the active track's
    // channel, key and velocity, the filters) to the input thread as one copy, under the
    // dispatch lock; deferred until the busy byte is released when this thread holds it.
    void PublishEcho();
    // What Play does once the song plays: status procedures (with notify) and the lyric
    // display's title and words. On the user-interface thread.
    void AnnouncePlay(int notify);
    // External sync (song position, clock, start, continue, stop) for a song that follows it.
    BOOL SystemMessageProcess(uniQUAD message);

    int GetEchoMode() const { return m_echoMode; }
    int SetEchoMode(int mode);
    int GetEchoPort() const { return m_echoPort; }
    int SetEchoPort(int port);
    int GetEchoChannel() const { return m_echoChannel; }
    int SetEchoChannel(int channel);
    int GetEchoKey() const { return m_echoKey; }
    int SetEchoKey(int key);
    int GetEchoVelocity() const { return m_echoVelocity; }
    int SetEchoVelocity(int velocity);
    // Filters of channels 0..15 and of the kinds 0..5 (notes, key pressure, controller,
    // program, channel pressure, pitch bend); the setters return the previous setting.
    int IsEnableChannelFilter(int channel) const;
    int EnableChannelFilter(int channel, int on);
    int IsEnableTypeFilter(int kind) const;
    int EnableTypeFilter(int kind, int on);

    BYTE GetSyncType() const { return m_data ? m_data->sync : 0; }
    BYTE SetSyncType(BYTE type);
    WORD GetSyncOutPort() const { return m_syncOutPort; }
    WORD SetSyncOutPort(WORD port);

    SBANK GetSynthMode() const { return m_synthMode; }
    void SetSynthMode(SBANK mode);
    WORD GetAutoSaveTime() const { return m_autoSaveTime; }
    WORD SetAutoSaveTime(WORD minutes);
    void SetAutoSaveCount(int count) { m_autoSaveCount = count; }
    BOOL AutoSaveCount();

    // --- Waves and SoundFont banks (CMusicWaves.cpp, CMusicBanks.cpp) ---
    // Changes mark the song modified. Wave data blocks come from std::malloc and belong to the
    // song; the readers fill a wave's fields directly after InsertWave.
    WORD GetNumWaves() const { return m_numWaves; }
    tagWAVE** GetWaves() { return m_waves; }
    tagWAVE* GetWave(BYTE index) const { return m_waves[index]; }
    int InsertWave(BYTE index);
    int DeleteWave(BYTE index);
    int DeleteWaves();
    // Stores a copy of `size` bytes; 0 for an empty slot or when memory runs out (the wave then
    // keeps its old data).
    int SetWaveData(BYTE index, const BYTE* data, DWORD size);
    int SetWaveName(BYTE index, const char* name);
    BYTE* GetWaveData(BYTE index) const;
    DWORD GetWaveSize(BYTE index) const;
    char* GetWaveName(BYTE index, char* out);

    BYTE GetNumSoundFonts() const { return m_numSoundFonts; }
    int SetNumSoundFonts(BYTE n);
    // The bank's whole path: out, when given, holds MUSIC_PATH_LENGTH + 1 bytes.
    char* GetSoundFontFileName(BYTE bank, char* out);
    // 0 for a bank of 128 or more, null or a path longer than the system takes.
    int SetSoundFontFileName(BYTE bank, const char* path);
    int IsSoundFontLoaded(BYTE bank) const { return GetSoundFontFlag(bank, SF_LOADED); }
    int SetSoundFontLoaded(BYTE bank, int on) { return SetSoundFontFlag(bank, SF_LOADED, on); }
    int IsSoundFontSBKFile(BYTE bank) const { return GetSoundFontFlag(bank, SF_BANK_FILE); }
    int SetSoundFontSBKFile(BYTE bank, int on) { return SetSoundFontFlag(bank, SF_BANK_FILE, on); }
    int IsSoundFontTempFile(BYTE bank) const { return GetSoundFontFlag(bank, SF_TEMP_FILE); }
    // Unlike the other flags: nothing for a bank of 128 or more, and never a modification.
    int SetSoundFontTempFile(BYTE bank, int on);
    int IsSoundFontFileLink(BYTE bank) const { return GetSoundFontFlag(bank, SF_FILE_LINK); }
    int SetSoundFontFileLink(BYTE bank, int on) { return SetSoundFontFlag(bank, SF_FILE_LINK, on); }
    // Empties the list; the synth mode becomes the card's current one.
    int DeleteSoundFonts();

    // --- Sending with track settings (CMusicSend.cpp) ---
    // With a track: its channel override (0..15), key offset and velocity offset apply, on its
    // device. Without: on the song's default device, nothing sent when that is the null device.
    BOOL SendShortMsg(int track, DWORD message);
    BOOL SendShortMsg(CTrack* track, DWORD message);
    BOOL SendShortMsg(DWORD message);
    BOOL SendShortMsg(uniQUAD message) { return SendShortMsg(message.dw); }
    BOOL SendLongMsg(BYTE* data, DWORD length);
    // Resolves every device again from the ports: tracks, default device, metronome, clock.
    BOOL SetAllOutDevice();
    BOOL UpdateOutDevice();

    // --- Transport (CMusicTransport.cpp, CMusicCountIn.cpp) ---
    // Play, Pause, Stop, SetPosition and SetMSecPosition take the engine's busy byte around
    // their Process twins, which run with it held. All run on the user-interface thread.
    // Pause and Stop end a recording (RecordStop) after releasing the busy byte; whoever calls
    // PauseProcess or StopProcess does the same.
    BOOL IsPlay() const;
    BOOL Play(int notify);
    BOOL PlayProcess(int notify);
    BOOL Pause(int notify, int backup);
    BOOL PauseProcess(int notify, int backup);
    BOOL Stop(int notify, int backup);
    BOOL StopProcess(int notify, int backup);
    // send: 1 sends the controller state at the new position, -1 does when the song's
    // send-controls switch is on, 0 does not.
    BOOL SetPosition(long tick, int send, int notify);
    BOOL SetPositionProcess(long tick, int send, int notify);
    BOOL SetMSecPosition(long ms, int send, int notify);
    BOOL SetMSecPositionProcess(long ms, int send, int notify);
    BOOL SendControls(long tick);
    BOOL SetSendControls(int on);
    BOOL MoveNextMeasure();
    BOOL MovePrevMeasure();
    BOOL PlayAll();
    BOOL PauseAll(int notify);
    BOOL StopAll(int notify);
    BOOL MoveNextMeasureAll();
    BOOL MovePrevMeasureAll();
    // Clicks the count-in measures on the beat device, waiting on the engine's clock, on the
    // calling thread. Record runs it on a thread of its own and plays once it is over.
    BOOL RecordCountIn(int notify);
    // True while a recording's count-in runs, before the song starts.
    bool IsCountingIn() const;
    // Keeps a count-in under way from starting the song (pause and stop do it).
    void CancelCountIn();
    // Resets the controllers of all 16 channels on every output port.
    BOOL Panic(int controls);

    // --- Lyric files, interchange text and event names (CMusicLyricFiles.cpp,
    // CMusicInterchange.cpp, CMusicEventName.cpp) ---
    // Imports into track `track` (-1 to 255; any other number takes the first free track) the
    // words of a song file, an interchange text or, with isText, a plain text: 1 imported, 2 a
    // file of a newer version, -1 unreadable, -2 failure, -3 no free track, -4 a Standard MIDI
    // File that is not a karaoke file. A failed import leaves the track as it was.
    long ImportLyricFromFile(const char* path, short track, int isText);
    // A plain text of "/"-separated syllables and lines, timed to the melody track when there is
    // one: 1, -1 the file cannot be opened, -2 failure, -3 no free track.
    long ImportLyricTextFile(const char* path, short track);
    // Makes track `track` the lyric track holding the syllables of `text`; 1 or 0.
    int ImportLyric(BYTE track, char* text);
    // Reads an interchange text into track `track`: its song texts and every track section.
    // 0 read; -1 no such track, the file cannot be opened, lacks the header or a section fails.
    long ImportLyricTrackFromIChg(const char* path, BYTE track);
    // Reads one track section up to "/End" into track `track`: the number of events added, -1
    // on failure.
    long ImportTrackFromIChg(std::FILE* file, BYTE track);
    // Writes the song texts and the lyric track as an interchange text, times in ticks or with
    // useMsec in milliseconds: the number of events written, -1 without a lyric track or when
    // the file cannot be written (the file that was there stays).
    long ExportLyricTrackAsIChg(const char* path, int useMsec);
    // One track section: the number of events written, -1 no such track.
    long ExportTrackAsIChg(std::FILE* file, BYTE track, int useMsec);
    int ExportInformations(std::FILE* file);
    // The title and the display lines of the lyric track as CR LF lines: 1 written, 0 not.
    int ExportLyricTrackAsText(const char* path);
    // The texts of an event-list row (channel, kind, data 1, data 2, length; buffers of
    // EVENT_NAME_TEXT bytes, or null) and the alignment value; 1, 0 no such track or event.
    // A wave event's duration becomes its wave's playing time.
    int GetEventName(BYTE track, DWORD index, long& value, char* channel, char* kind, char* data1,
                     char* data2, char* length);
    int GetEventName(BYTE track, tagEVENT* event, long& value, char* channel, char* kind,
                     char* data1, char* data2, char* length);

    // --- Undo and redo (engine/undo/CMusicUndo.cpp) ---
    // The song owns every chain handed to Backup. `touched` is null or 256 ints, set to 1 for
    // each track an undo or redo changed. The stack is made on first use with level 0 (no
    // undo) until SetUndoLevel.
    int Backup(CMusicBackupData* chain);
    int Undo(int* touched);
    int Redo(int* touched);
    int UndoAction(CMusicBackupData* chain, CMusicBackupData** redoOut, int* touched);
    int ClearUndoMemory();
    int DeleteUndo();
    int GetUndoLevel() const;
    int SetUndoLevel(DWORD n);
    int GetUndoStackTop() const;
    CUndoStack* GetUndoStack() { return m_undoStack; }
    CMusicBackupData* GetRedoData() { return m_redo; }
    int CreateRedo();
    int DeleteRedo();

    // --- Clipboard and selection editing (CMusicClipboard.cpp, CMusicRangeDelete.cpp,
    // CMusicSelect.cpp) ---
    // The clipboard is the engine's song 255. Content flags (of the operations and of the
    // clipboard's flags word): CLIP_EVENTS the selected events of the selected tracks,
    // CLIP_TEMPOS, CLIP_METERS, CLIP_KEYS the map entries over From..Thru. Paste modes:
    // PASTE_REPLACE empties the destination range first, PASTE_INSERT moves everything from
    // the paste position on later by `shift`; neither mixes. Range deletion: DELETE_CLOSE_GAP
    // moves everything after the range earlier by its length, DELETE_WHOLE_MEASURES rounds the
    // range to measure boundaries. An operation that fails part-way is rolled back.
    static constexpr DWORD CLIP_EVENTS = 0x1;
    static constexpr DWORD CLIP_TEMPOS = 0x2;
    static constexpr DWORD CLIP_METERS = 0x4;
    static constexpr DWORD CLIP_KEYS = 0x8;
    static constexpr DWORD DELETE_CLOSE_GAP = 0x10;
    static constexpr DWORD DELETE_WHOLE_MEASURES = 0x20;
    static constexpr DWORD PASTE_REPLACE = 0x40;
    static constexpr DWORD PASTE_INSERT = 0x80;
    // Undo labels of the clipboard operations.
    static constexpr DWORD UNDO_CUT = 42;
    static constexpr DWORD UNDO_PASTE = 43;
    static constexpr DWORD UNDO_CLEAR = 44;
    int Copy(DWORD flags);
    int Cut(DWORD flags, int backup);
    // Pastes `times` times, the first at `tick` and each further one `shift` ticks later; the
    // first clipboard track goes to track `track`, the others keep their spacing.
    int Paste(BYTE track, long tick, int times, int shift, DWORD flags, int backup);
    int DeleteSelectEvents(DWORD flags, int backup, DWORD undoCode);
    // The clipboard's range in this song's measures and their first ticks; 0 without one.
    DWORD GetClipStartMeasure();
    DWORD GetClipEndMeasure();
    long GetClipStartTick();
    long GetClipEndTick();

    int IsSelected();
    int IsEventSelected();
    int IsAllSelected();
    int SelectAll();
    int DeselectAll(int notify);
    int ReverseAll(int notify);

    // --- Recording (CMusicRecord.cpp) ---
    // What arrives on the input ports while the song records is kept and, when recording
    // ends, merged as selected events into the active track or, with the channel table in
    // use, into the track each channel names. Record mode bits: RECORD_REPLACE empties the
    // recorded range of the target track first, RECORD_PUNCH keeps only what falls from the
    // record start region to the record end region. On the user-interface thread, without
    // the busy byte held: ending a recording waits for the input thread to leave the song.
    static constexpr DWORD RECORD_REPLACE = 1;
    static constexpr DWORD RECORD_PUNCH = 2;
    static constexpr DWORD UNDO_RECORD = 45; // the undo label of a take
    BOOL Record(int notify);
    BOOL RecordStop(int notify, int backup);
    BOOL RecordTrack(BYTE track, DWORD count, tagEVENT* events, CMusicBackupData** chain,
                     int notify);

protected:
    int Create();

private:
    // --- Life cycle and identity ---
    tagMUSIC* m_data = nullptr;
    int m_dataChange = 0;
    int m_dataNew = 1;

    // --- Texts, file identity and settings ---
    WORD m_songType = 0;
    WORD m_scoreRating = 0;
    WORD m_localeLanguage = 0;
    WORD m_syncFrame = 3;
    WORD m_framesPerSecond[4] = {24, 25, 30, 30};
    int m_tempoChanged = 0;
    int m_sendControls = 0;
    char m_texts[MUSIC_TEXTS][MUSIC_TEXT_LENGTH + 1] = {};
    std::string m_filePath;
    std::string m_fileName;
    BYTE m_classification[16] = {};
    char* m_keyWords = nullptr;
    char* m_comments = nullptr;
    BYTE m_fileType = MFT_NONE;
    short m_fileVersion = -1;
    int m_channelTableUsed = 0;
    BYTE m_channelTable[16] = {};
    long m_recordLoopStart = 0;
    long m_recordStartRegion = 0;
    long m_recordEndRegion = 0;
    DWORD m_recordMode = 0;
    WORD m_recordCountIn = 0;
    long m_selectStart = 0;
    long m_selectEnd = 0;
    DWORD m_flags = 0;
    int ReplaceHeapText(char*& member, const char* text);

    // --- System-exclusive bank ---
    int ResetSysExs();
    void LinkTracksToSysExs();
    void ClearSysExEntry(WORD index);
    WORD m_usedSysExs = 0;
    tagSYSEXSUBSET m_sysExSubsets[SYSEX_SLOTS] = {};

    // --- Tracks of the song ---
    int SetTrackMark(short& number, short wanted, int (CTrack::*mark)(int));
    long CountEvents(bool (*counts)(const tagEVENT&, BYTE, BYTE), BYTE type, BYTE status);
    short m_longestTrack = 0;
    short m_melodyTrack = -2;
    short m_lyricTrack = -2;
    short m_minorLyricTrack = -2;
    BYTE m_trackCount = 0;
    BYTE m_activeTrack = 0;
    BYTE m_useMap[MAX_TRACKS] = {};
    CTrack* m_metaTrack = nullptr;
    CTrack* m_tracks[MAX_TRACKS] = {};

    // --- Tempo, meter, key and marker maps ---
    bool FindTwin(long tick, BYTE type, DWORD& index);
    int DeleteTwins(const std::vector<long>& ticks, BYTE type, int notify);
    void SetLiveTempo(float bpm);
    int SetTempoAndTwin(DWORD index, float bpm, DWORD twinMessage);
    template <class T>
    int ResizeMap(MapArray<T>& map, DWORD count);
    template <class T>
    int ClearMap(MapArray<T>& map);
    template <class T>
    int RemoveMapEntry(MapArray<T>& map, DWORD index, bool shrink, bool freeWhenEmpty);
    template <class T>
    int RemoveMapRange(MapArray<T>& map, DWORD first, DWORD end);
    template <class T>
    int RemoveMapRangeWithTwins(MapArray<T>& map, DWORD first, DWORD last, BYTE type, int notify);
    template <class T>
    int SlideMap(MapArray<T>& map, DWORD first, DWORD last, long shift,
                 int (CMusic::*shiftAll)(long), int (CMusic::*sort)());
    template <class R, class... P, class... A>
    R ForwardToTrack(BYTE track, R (CTrack::*op)(P...), A... args);
    MapArray<tagTEMPO> m_tempos;
    MapArray<tagMETERSIGNATURE> m_meters;
    MapArray<tagKEYSIGNATURE> m_keys;
    MapArray<tagMARKER> m_markers;

    // --- Callbacks and play range ---
    struct CallbackSlot {
        int key; // -1 in a freed slot
        DWORD mask;
        MusicCallbackProc proc; // null in a freed slot
        void* user;
        int calls = 0; // walks inside this slot's procedure now, on any thread
    };
    BOOL NotifyFromThru(int notify);
    std::vector<CallbackSlot> m_callbacks;
    mutable std::mutex m_callbackMutex;     // guards m_callbacks, never held during a call
    std::condition_variable m_callbackDone; // a call into a procedure returned
    // Waits, with m_callbackMutex held by lock, until no other thread is inside slot index.
    void WaitForCalls(std::unique_lock<std::mutex>& lock, std::size_t index);
    long m_from = 0;
    long m_thru = 0;

    // --- Transport ---
    bool SendsControls(int send) const;
    BOOL MovePosition(BOOL (CMusic::*process)(long, int, int), long where, int send, int notify);
    BOOL StorePosition(long tick, long ms, int notify);
    BOOL SetPlaySpeed();
    BOOL SetMetronomeBeat();
    BOOL SendSongPosition();
    long SixteenthsAt(long tick) const;
    long TicksOfSixteenths(long sixteenths) const;
    void PostSync(int action, long tick);
    void AdvanceByClock();
    BOOL SendClockMessage(DWORD message);
    BOOL SettleTempoChange();
    // The clicks, until cancelled (null: never) is set.
    void CountIn(const std::atomic<bool>* cancelled);
    // On the count-in's thread: the song starts playing, and the message window's thread is
    // told to run the status procedures and refresh the lyric display.
    void StartCountedIn(int notify);
    friend class CountInRunner;
    std::unique_ptr<CountInRunner> m_countIn;

    // --- Undo and redo ---
    CUndoStack* UndoStack();
    void ReplaceRedo(CMusicBackupData* chain);
    // Replays a chain from its head; with `inverseOut` builds the chain that undoes the replay
    // (given back also when a record fails, to put the song back).
    int ReplayChain(CMusicBackupData* chain, CMusicBackupData** inverseOut, int* touched);
    CUndoStack* m_undoStack = nullptr;
    CMusicBackupData* m_redo = nullptr;
    // --- Recording ---
    void KeepRecorded(UINT kind, std::uintptr_t p1);
    BOOL MergeRecorded(std::vector<tagEVENT>& events, int notify, int backup);
    std::unique_ptr<RecordChain> m_recordChain;

    // --- Ports and devices ---
    struct InPortBuffer {
        MIDIHDR header;
        std::vector<BYTE> data;
    };
    void ReleaseInDevices(const std::vector<WORD>& devices);
    std::vector<short> m_outPorts;
    std::vector<WORD> m_inPorts; // changed under the input manager's dispatch lock
    std::vector<std::unique_ptr<InPortBuffer>> m_inBuffers;

    // --- MIDI input, echo and sync ---
    int m_echoMode = 0;  // 0 follow the active track, 1 fixed, 2 off
    int m_echoPort = -1; // -1 the song's default device
    int m_echoChannel = 0;
    int m_echoKey = 0;
    int m_echoVelocity = 0;
    int m_channelFilter[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_typeFilter[6] = {1, 1, 1, 1, 1, 1};
    // What the input thread filters and echoes by: written under the dispatch lock only.
    struct EchoSettings {
        bool on = false;   // echo mode is not "off" and there is somewhere to send
        short device = -2; // the device the echo goes to
        int channel = 255; // 0..15 replaces the message's channel
        int key = 0;       // added to a note's key
        int velocity = 0;  // added to a note's velocity
        bool channelFilter[16] = {true, true, true, true, true, true, true, true,
                                  true, true, true, true, true, true, true, true};
        bool typeFilter[6] = {true, true, true, true, true, true};
    };
    EchoSettings MakeEchoSettings();
    BOOL SendEcho(const EchoSettings& echo, uniQUAD message);
    EchoSettings m_echo;
    WORD m_syncOutPort = 0;
    SBANK m_synthMode = 0;
    WORD m_autoSaveTime = 0;
    int m_autoSaveCount = 0;

    // --- Waves and SoundFont banks ---
    int GetSoundFontFlag(BYTE bank, BYTE bit) const;
    int SetSoundFontFlag(BYTE bank, BYTE bit, int on);
    WORD m_numWaves = 0;
    tagWAVE* m_waves[MAX_WAVES] = {};
    BYTE m_numSoundFonts = 0;
    BYTE m_soundFontFlags[MAX_SOUNDFONTS] = {};
    std::string m_soundFontNames[MAX_SOUNDFONTS];
};
