#pragma once
// The tempo, meter and key list dialogs' edits of the maps. A session keeps the maps as they were
// when the list opened, with the undo record packed then: OK hands the record of each changed
// map to the undo stack as one step, Cancel replays it to put the maps back.
//
// GUI thread; safe while the song plays.

#include "document/EditingDialogs.h"

#include "seqcore/SongMaps.h"

#include <vector>

class CMusic;
class CMusicBackupData;

// Edits of the maps through the entry dialogs' fields; each answers the index of the entry
// that now stands for the edit, or -1 when the song refused it.
long AddTempo(CMusic* song, const TempoEntryChoices& entry);
long ChangeTempo(CMusic* song, DWORD index, const TempoEntryChoices& entry);
long AddMeter(CMusic* song, const MeterKeyChoices& entry);
long ChangeMeter(CMusic* song, DWORD index, const MeterKeyChoices& entry);
long AddKey(CMusic* song, const MeterKeyChoices& entry);
long ChangeKey(CMusic* song, DWORD index, const MeterKeyChoices& entry);

class MapListSession {
public:
    enum Maps { TEMPO = 1, METER = 2, KEY = 4 };
    // Saves the maps named by `maps` (bits of Maps) of song.
    MapListSession(CMusic* song, int maps, DWORD undoCode);
    ~MapListSession();
    MapListSession(const MapListSession&) = delete;
    MapListSession& operator=(const MapListSession&) = delete;

    // Whether a saved map differs from the song's now.
    bool Changed(Maps map) const;
    // OK: one undo step of the changed maps (meter before key); none when nothing changed.
    // Recomputes the tempo map's milliseconds when the tempo map is held.
    void Commit();
    // Cancel: puts the saved maps back, with their meta-track twins.
    void Cancel();

private:
    CMusic* m_song;
    std::vector<tagTEMPO> m_tempos;
    std::vector<tagMETERSIGNATURE> m_meters;
    std::vector<tagKEYSIGNATURE> m_keys;
    CMusicBackupData* m_tempoRecord = nullptr;
    CMusicBackupData* m_meterRecord = nullptr;
    CMusicBackupData* m_keyRecord = nullptr;
};
