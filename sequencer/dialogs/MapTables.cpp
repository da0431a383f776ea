#include "MapTables.h"

#include "PositionText.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <algorithm>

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

QString KeyName(int key) {
    static const char* const names[15] = {
        "7 Flats (C-Flat)", "6 Flats (G-Flat)",   "5 Flats (D-Flat)",  "4 Flats (A-Flat)",
        "3 Flats (E-Flat)", "2 Flats (B-Flat)",   "1 Flat (F)",        "C",
        "1 Sharp (G)",      "2 Sharps (D)",       "3 Sharps (A)",      "4 Sharps (E)",
        "5 Sharps (B)",     "6 Sharps (F-Sharp)", "7 Sharps (C-Sharp)"};
    return QString::fromLatin1(names[std::clamp(key, -7, 7) + 7]);
}

QString TempoLine(const CMusic& song, const tagTEMPO& entry) {
    const MeasBeatTick p = TickToPosition(song, entry.tick);
    return QString::asprintf("%04d:%02d:%03d  -  %3.2f", p.measure, p.beat, p.tick,
                             double(entry.bpm));
}

QString MeterLine(const tagMETERSIGNATURE& entry) {
    return QString::asprintf("%04d  -  %d/%d", int(entry.measure) + 1, entry.numerator,
                             entry.denominator);
}

QString KeyLine(const tagKEYSIGNATURE& entry) {
    return QString::asprintf("%04d  -  ", int(entry.measure) + 1) + KeyName(entry.sharpsFlats);
}

TempoEntryChoices TempoEntryOf(const CMusic& song, DWORD index) {
    TempoEntryChoices entry;
    const tagTEMPO* tempo = song.GetTempo(index);
    if (tempo == nullptr)
        return entry;
    const MeasBeatTick p = TickToPosition(song, tempo->tick);
    entry.measure = short(p.measure);
    entry.beat = short(p.beat);
    entry.tick = short(p.tick);
    entry.tempo = tempo->bpm;
    return entry;
}

long AddTempo(CMusic* song, const TempoEntryChoices& entry) {
    const long tick = EntryTick(*song, entry);
    if (!song->InsertTempo(tick, entry.tempo, 1))
        return -1;
    return long(song->TickToTempoIndex(tick));
}

long ChangeTempo(CMusic* song, DWORD index, const TempoEntryChoices& entry) {
    if (index == 0)
        return song->SetTempo(0, entry.tempo) ? 0 : -1;
    const long tick = EntryTick(*song, entry);
    if (!song->DeleteTempo(index, 1) || !song->InsertTempo(tick, entry.tempo, 1))
        return -1;
    return long(song->TickToTempoIndex(tick));
}

long AddMeter(CMusic* song, const MeterKeyChoices& entry) {
    const long tick = song->MeasureToTick(DWORD(std::max(entry.meterMeasure, 1) - 1));
    if (!song->InsertMeter(tick, Denominator(entry), entry.numerator, CLOCKS_PER_CLICK,
                           N32NDS_PER_QUARTER, 1))
        return -1;
    song->UpdateMeasure();
    return long(song->TickToMeterIndex(tick));
}

long ChangeMeter(CMusic* song, DWORD index, const MeterKeyChoices& entry) {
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
    const long tick = song->MeasureToTick(DWORD(std::max(entry.keyMeasure, 1) - 1));
    if (!song->InsertKey(tick, entry.key, 0, 1))
        return -1;
    return long(song->TickToKeyIndex(tick));
}

long ChangeKey(CMusic* song, DWORD index, const MeterKeyChoices& entry) {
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
    CMusicBackupData* chain = nullptr;
    // Newest first: the key record, then the meter record in front of it.
    for (auto [map, record] : {std::pair{TEMPO, &m_tempoRecord}, std::pair{KEY, &m_keyRecord},
                               std::pair{METER, &m_meterRecord}}) {
        if (*record == nullptr || !Changed(map))
            continue;
        if (chain != nullptr)
            (*record)->Link(chain, 0);
        chain = *record;
        *record = nullptr;
    }
    if (chain != nullptr)
        m_song->Backup(chain);
    if (!m_tempos.empty())
        m_song->UpdateTempoMSec(0);
}

void MapListSession::Cancel() {
    // Replaying the records puts back the maps and their meta-track twins as they were; the
    // meta track is only rebuilt when a replay failed (rebuilding would round the file's own
    // tempo values).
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
