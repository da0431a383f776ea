#pragma once
// An undo record of a song: what one change to a track, an event, a map entry, a whole map, the
// system-exclusive bank or the timebase needs to be undone. Code that changes a song packs the
// old state into records (before a delete or change, after an add), links them newest first
// (`newRecord->Link(previousHead, 0)`) and hands the head to CMusic::Backup, which owns the chain
// from then on. Unpack replays a record and can pack the record that undoes the replay.
//
// Each Pack operation empties the record first and returns 1, or 0 when a pointer or an index
// is refused or memory runs out (the record is then empty).

#include "seqcore/CBackupData.h"

#include "records/EngineBlock.h"
#include "records/tagEVENT.h"
#include "seqcore/SongMaps.h"
#include "seqcore/tagSYSEXSUBSET.h"

class CMusic;
class CTrack;

// What the record undoes.
enum BackupAction : DWORD {
    BA_ADD = 0,
    BA_DELETE = 1,
    BA_CHANGE = 2,
};

// What the record concerns (one bit); the last five only for changes.
enum BackupKind : DWORD {
    BK_TRACK = 1,
    BK_EVENT = 2,
    BK_TEMPO = 4,
    BK_METER = 8,
    BK_KEY = 16,
    BK_MARKER = 32,
    BK_SYSEX = 64,
    BK_TIMEBASE = 128,
    BK_TRACK_SET = 256,
    BK_TEMPO_MAP = 512,
    BK_METER_MAP = 1024,
    BK_KEY_MAP = 2048,
};

// What Unpack returns beside a track number (0 to 255): a change to one of the song's tables,
// or a failure.
enum BackupTableCode : int {
    BTC_FAILED = -1,
    BTC_TEMPO = -4,
    BTC_METER = -5,
    BTC_KEY = -6,
    BTC_MARKER = -7,
    BTC_SYSEX = -8,
    BTC_TIMEBASE = -9,
    BTC_TEMPO_MAP = -10,
    BTC_METER_MAP = -11,
    BTC_KEY_MAP = -12,
};

inline constexpr DWORD BACKUP_NOT_MOVED = 0xFFFFFFFF;

class CMusicBackupData : public CBackupData {
public:
    // An empty record of the song, labelled by an action number or by a text.
    CMusicBackupData(CMusic* music, DWORD label);
    CMusicBackupData(CMusic* music, const char* text);
    ~CMusicBackupData() override;

    void ClearData() override;

    // ---- Adds: packed after the song changed. ----
    int PackAddTrack(BYTE track);
    int PackAddTrack(CTrack* track);
    int PackAddEvent(BYTE track, DWORD index);
    int PackAddEvent(CTrack* track, DWORD index);
    int PackAddTempo(DWORD index);
    int PackAddMeter(DWORD index);
    int PackAddKey(DWORD index);
    int PackAddMarker(DWORD index);
    int PackAddSysEx(WORD entry);

    // ---- Changes: packed before the song changes. ----
    int PackChangeTrack(CTrack* track);
    int PackChangeTrackSet(CTrack* track);
    // `old` is the event as it was at `index`; newIndex is where it stands after the change
    // (BACKUP_NOT_MOVED when it stays).
    int PackChangeEvent(CTrack* track, DWORD index, tagEVENT* old, DWORD newIndex);
    int PackChangeEvent(CTrack* track, DWORD index);
    int PackChangeTempo(DWORD index, tagTEMPO* entry);
    int PackChangeTempo(DWORD index);
    int PackChangeMeter(DWORD index, tagMETERSIGNATURE* entry);
    int PackChangeMeter(DWORD index);
    int PackChangeKey(DWORD index, tagKEYSIGNATURE* entry);
    int PackChangeKey(DWORD index);
    int PackChangeMarker(DWORD index, tagMARKER* entry, DWORD newIndex);
    int PackChangeSysEx(WORD entry, tagSYSEX* player, tagSYSEXSUBSET* editor);
    int PackChangeSysEx(WORD entry);
    int PackChangeTimebase(WORD old);
    int PackChangeTempos();
    int PackChangeMeters();
    int PackChangeKeys();

    // ---- Deletes: packed before the song changes. ----
    int PackDeleteTrack(CTrack* track);
    // A syllable is saved with its text; one without text cannot be saved.
    int PackDeleteEvent(CTrack* track, DWORD index, tagEVENT* event);
    int PackDeleteEvent(CTrack* track, DWORD index);
    int PackDeleteTempo(DWORD index, tagTEMPO* entry);
    int PackDeleteTempo(DWORD index);
    int PackDeleteMeter(DWORD index, tagMETERSIGNATURE* entry);
    int PackDeleteMeter(DWORD index);
    int PackDeleteKey(DWORD index, tagKEYSIGNATURE* entry);
    int PackDeleteKey(DWORD index);
    int PackDeleteMarker(DWORD index, tagMARKER* entry);
    int PackDeleteSysEx(WORD entry, tagSYSEX* player, tagSYSEXSUBSET* editor);
    int PackDeleteSysEx(WORD entry);

    // Undoes the record's change in the song. With `inverse`, first packs into it the record
    // that undoes this replay. Returns the track number concerned (0 to 255), a table code
    // (BTC_TEMPO to BTC_KEY_MAP) or BTC_FAILED.
    int Unpack(CMusicBackupData* inverse);

    DWORD GetAction() const { return m_action; }
    DWORD GetKind() const { return m_kind; }
    BYTE GetTrack() const { return m_track; }
    DWORD GetIndex() const { return m_index; }
    DWORD GetNewIndex() const { return m_newIndex; }
    BYTE GetSlotKind() const { return m_slotKind; }
    CMusic* GetMusic() const { return m_music; }
    // The saved text, data bytes or syllable text of an event; the editor-side entry of a
    // system-exclusive record.
    const void* GetSavedBytes() const { return m_bytes; }
    const tagSYSEX* GetSavedSysEx() const { return m_sysEx; }
    CMusicBackupData* GetNextRecord() { return static_cast<CMusicBackupData*>(GetNext(0)); }

private:
    friend class CMusic;

    // Empties the record and sets what every Pack sets; 0 without a song.
    void Begin(DWORD action, DWORD kind, BYTE track, DWORD index);
    int Fail();
    int SaveBlock(const void* source, std::size_t size);
    int SaveTrack(DWORD action, DWORD kind, CTrack* track);
    int SaveEvent(DWORD action, CTrack* track, DWORD index, const tagEVENT* event, DWORD newIndex);
    int SaveSysEx(DWORD action, WORD entry, const tagSYSEX* player, const tagSYSEXSUBSET* editor);
    template <class T>
    int SaveEntry(DWORD kind, DWORD action, DWORD index, const T* entry);
    template <class T>
    int SaveMap(DWORD kind, const T* entries, DWORD count);
    bool OwnsTrackCopy() const;
    static int CopyWholeTrack(CTrack* to, CTrack* from);
    // What a replayed event change leaves to the end of its chain: the track's lyric, its end
    // and longest note, and the song's end.
    static int FinishTrack(CMusic* music, BYTE number);

    // Unpack, with lyric rebuilds of the touched tracks left to the caller when `pending` (256
    // flags) is given.
    int Replay(CMusicBackupData* inverse, bool* pending);
    int ReplayTrack(CMusicBackupData* inverse);
    int ReplayEvent(CMusicBackupData* inverse, bool* pending);
    int ReplayTempo(CMusicBackupData* inverse);
    int ReplayMeter(CMusicBackupData* inverse);
    int ReplayKey(CMusicBackupData* inverse);
    int ReplayMarker(CMusicBackupData* inverse);
    int ReplaySysEx(CMusicBackupData* inverse);
    int ReplayTimebase(CMusicBackupData* inverse);
    int ReplayMap(CMusicBackupData* inverse);
    int RestoreSlot(CTrack* track, DWORD index);

    BYTE m_slotKind = 0;
    BYTE m_track = 0;
    DWORD m_index = 0;
    DWORD m_newIndex = 0;
    void* m_bytes = nullptr;     // event text, data or syllable text; or a tagSYSEXSUBSET
    tagSYSEX* m_sysEx = nullptr; // with its own copy of the message bytes
    CMusic* m_music = nullptr;
    bool m_slotSaved = false; // the saved event owned a text or data slot
};
