#include "edits/MapEdits.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <algorithm>
#include <utility>

namespace {

constexpr BYTE CLOCKS_PER_CLICK = 32;
constexpr BYTE N32NDS_PER_QUARTER = 8;

template <typename Entry, typename Get>
std::vector<Entry> CopyMap(DWORD count, Get get) {
    std::vector<Entry> copy;
    copy.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        copy.push_back(*get(i));
    return copy;
}

template <typename Entry, typename Get, typename Same>
bool SameMap(const std::vector<Entry>& saved, DWORD count, Get get, Same same) {
    if (saved.size() != count)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        if (!same(saved[i], *get(i)))
            return false;
    }
    return true;
}

long EntryTick(const CMusic& song, const TempoEntryChoices& entry) {
    return song.MeasBeatTickToTick(short(entry.measure - 1),
                                   short(std::max<short>(entry.beat, 1) - 1), entry.tick);
}

BYTE Denominator(const MeterKeyChoices& entry) {
    return BYTE(1u << std::min<unsigned>(entry.denominatorIndex, 7));
}

} // namespace

long AddTempo(CMusic* song, const TempoEntryChoices& entry) {
    SongEditScope edit(song);
    const long tick = EntryTick(*song, entry);
    if (!song->InsertTempo(tick, entry.tempo, 1))
        return -1;
    return long(song->TickToTempoIndex(tick));
}

long ChangeTempo(CMusic* song, DWORD index, const TempoEntryChoices& entry) {
    SongEditScope edit(song);
    if (index == 0)
        return song->SetTempo(0, entry.tempo) ? 0 : -1;
    const long tick = EntryTick(*song, entry);
    if (!song->DeleteTempo(index, 1) || !song->InsertTempo(tick, entry.tempo, 1))
        return -1;
    return long(song->TickToTempoIndex(tick));
}

long AddMeter(CMusic* song, const MeterKeyChoices& entry) {
    SongEditScope edit(song);
    const long tick = song->MeasureToTick(DWORD(std::max(entry.meterMeasure, 1) - 1));
    if (!song->InsertMeter(tick, Denominator(entry), entry.numerator, CLOCKS_PER_CLICK,
                           N32NDS_PER_QUARTER, 1))
        return -1;
    song->UpdateMeasure();
    return long(song->TickToMeterIndex(tick));
}

long ChangeMeter(CMusic* song, DWORD index, const MeterKeyChoices& entry) {
    SongEditScope edit(song);
    if (index == 0) {
        if (!song->SetMeter(0, Denominator(entry), entry.numerator, CLOCKS_PER_CLICK,
                            N32NDS_PER_QUARTER))
            return -1;
        song->UpdateMeasure();
        return 0;
    }
    if (!song->DeleteMeter(index, 1))
        return -1;
    return AddMeter(song, entry);
}

long AddKey(CMusic* song, const MeterKeyChoices& entry) {
    SongEditScope edit(song);
    const long tick = song->MeasureToTick(DWORD(std::max(entry.keyMeasure, 1) - 1));
    if (!song->InsertKey(tick, entry.key, 0, 1))
        return -1;
    return long(song->TickToKeyIndex(tick));
}

long ChangeKey(CMusic* song, DWORD index, const MeterKeyChoices& entry) {
    SongEditScope edit(song);
    if (index == 0)
        return song->SetKey(0, entry.key) ? 0 : -1;
    if (!song->DeleteKey(index, 1))
        return -1;
    return AddKey(song, entry);
}

MapListSession::MapListSession(CMusic* song, int maps, DWORD undoCode) : m_song(song) {
    if (maps & TEMPO) {
        m_tempos =
            CopyMap<tagTEMPO>(song->GetNumTempos(), [song](DWORD i) { return song->GetTempo(i); });
        m_tempoRecord = new CMusicBackupData(song, undoCode);
        m_tempoRecord->PackChangeTempos();
    }
    if (maps & METER) {
        m_meters = CopyMap<tagMETERSIGNATURE>(song->GetNumMeters(),
                                              [song](DWORD i) { return song->GetMeter(i); });
        m_meterRecord = new CMusicBackupData(song, undoCode);
        m_meterRecord->PackChangeMeters();
    }
    if (maps & KEY) {
        m_keys = CopyMap<tagKEYSIGNATURE>(song->GetNumKeys(),
                                          [song](DWORD i) { return song->GetKey(i); });
        m_keyRecord = new CMusicBackupData(song, undoCode);
        m_keyRecord->PackChangeKeys();
    }
}

MapListSession::~MapListSession() {
    delete m_tempoRecord;
    delete m_meterRecord;
    delete m_keyRecord;
}

bool MapListSession::Changed(Maps map) const {
    CMusic* song = m_song;
    switch (map) {
    case TEMPO:
        return m_tempoRecord != nullptr &&
               !SameMap(
                   m_tempos, song->GetNumTempos(), [song](DWORD i) { return song->GetTempo(i); },
                   [](const tagTEMPO& a, const tagTEMPO& b) {
                       return a.tick == b.tick && a.bpm == b.bpm;
                   });
    case METER:
        return m_meterRecord != nullptr &&
               !SameMap(
                   m_meters, song->GetNumMeters(), [song](DWORD i) { return song->GetMeter(i); },
                   [](const tagMETERSIGNATURE& a, const tagMETERSIGNATURE& b) {
                       return a.tick == b.tick && a.numerator == b.numerator &&
                              a.denominator == b.denominator;
                   });
    case KEY:
        return m_keyRecord != nullptr &&
               !SameMap(
                   m_keys, song->GetNumKeys(), [song](DWORD i) { return song->GetKey(i); },
                   [](const tagKEYSIGNATURE& a, const tagKEYSIGNATURE& b) {
                       return a.tick == b.tick && a.sharpsFlats == b.sharpsFlats;
                   });
    }
    return false;
}

void MapListSession::Commit() {
    SongEditScope edit(m_song);
    // Newest first: the key record, then the meter record in front of it.
    for (auto [map, record] : {std::pair{TEMPO, &m_tempoRecord}, std::pair{KEY, &m_keyRecord},
                               std::pair{METER, &m_meterRecord}}) {
        if (*record == nullptr || !Changed(map))
            continue;
        edit.Keep(*record);
        *record = nullptr;
    }
    if (!m_tempos.empty())
        m_song->UpdateTempoMSec(0);
}

void MapListSession::Cancel() {
    // Replaying the records puts back the maps and their meta-track twins as they were; the
    // meta track is only rebuilt when a replay failed (rebuilding would round the file's own
    // tempo values).
    SongEditScope edit(m_song);
    bool replayed = true;
    for (CMusicBackupData** record : {&m_tempoRecord, &m_meterRecord, &m_keyRecord}) {
        if (*record == nullptr)
            continue;
        replayed = m_song->UndoAction(*record, nullptr, nullptr) != 0 && replayed;
        delete *record;
        *record = nullptr;
    }
    if (!replayed)
        m_song->GenerateMetaTrack();
}
