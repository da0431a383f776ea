// The song's tracks: the table and the use map, the meta track, the melody and lyric marks,
// the song's length, and the event operations the song forwards to a track.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CTrack.h"

#include "records/EventFields.h"
#include "seqcore/BusyByte.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps the song's tracks in a table indexed by track number, with -1 for the separate meta track
// and -2 for no track. A dense map of used numbers and a count sit beside the table, and inserting
// or deleting a track must bring all three into step before anything walks the tracks by position.
// The song owns the CTrack objects, while their records sit in engine memory until DeleteTracks
// frees them. The song's length follows its longest track. Event calls look up the track and pass
// through, giving 0 or null for an empty slot.
bool IsTrackNumber(short number) {
    return number >= -1 && number < MAX_TRACKS;
}

} // namespace

CTrack* CMusic::GetTrack(short number) {
    if (number == -1)
        return m_metaTrack;
    return number >= 0 && number < MAX_TRACKS ? m_tracks[number] : nullptr;
}

// Returns the start of the record array that GetTrackData indexes. With `engineSide` set, the
// pointer goes through the engine's SubGetAddress; a missing array is caught before that and gives
// null.
tagTRACK* CMusic::GetTrackDatas(int engineSide) {
    if (m_data == nullptr || m_data->tracks == nullptr)
        return nullptr;
    if (!engineSide)
        return m_data->tracks;
    return static_cast<tagTRACK*>(GetEngine()->SubGetAddress(m_data->tracks));
}

tagTRACK* CMusic::GetTrackData(short number, int engineSide) {
    if (m_data == nullptr)
        return nullptr;
    if (number == -1) {
        // The null check comes before the translation, so SubGetAddress is not called for a meta
        // record that does not exist.
        if (m_data->metaTrack == nullptr || !engineSide)
            return m_data->metaTrack;
        return static_cast<tagTRACK*>(GetEngine()->SubGetAddress(m_data->metaTrack));
    }
    tagTRACK* tracks = GetTrackDatas(engineSide);
    if (tracks == nullptr || number < 0 || number >= MAX_TRACKS)
        return nullptr;
    return tracks + number;
}

// Packs the used track numbers in rising order: tracks 0, 3 and 9 give a map of 0, 3, 9, so
// position 1 means track 3. Entries past the used ones keep old values, which is why readers must
// stop at m_trackCount and why the count has to change together with the map.
void CMusic::UpdateUseTracksMap() {
    BYTE count = 0;
    for (int i = 0; i < MAX_TRACKS; ++i) {
        if (m_tracks[i] != nullptr)
            m_useMap[count++] = BYTE(i);
    }
}

CTrack* CMusic::GetUseTrack(int position) {
    if (position == -1)
        return m_metaTrack;
    if (position < -1 || position >= m_trackCount)
        return nullptr;
    return m_tracks[m_useMap[position]];
}

// -1 is a real answer here, the meta track, so a position out of range is reported as -2.
short CMusic::GetUseTrackNumber(int position) {
    if (position == -1)
        return -1;
    if (position < -1 || position >= m_trackCount)
        return -2;
    return m_useMap[position];
}

int CMusic::InsertTrack(int number, int replace, int notify) {
    return InsertTrack(BYTE(number), replace, notify);
}

// Fills a slot with a new track. An occupied slot is refused unless `replace` is set, and then the
// old track is deleted first, which also lowers the count. That is why the limit above applies to
// empty slots alone: replacing a track in a full song adds none.
int CMusic::InsertTrack(BYTE number, int replace, int notify) {
    // The track count is a byte: a 256th track would read as none at all.
    if (m_tracks[number] == nullptr && m_trackCount == MAX_TRACKS - 1)
        return 0;
    if (m_tracks[number] != nullptr && (!replace || !DeleteTrack(number, 0)))
        return 0;
    auto* track = new CTrack;
    if (!track->Create(this, number)) {
        delete track;
        return 0;
    }
    m_tracks[number] = track;
    if (m_data != nullptr && m_data->sysExs != nullptr)
        track->SetSysExs(m_data->sysExs);
    ++m_trackCount;
    UpdateUseTracksMap();
    // The active number may name an empty slot. Once a track fills it, SetActiveTrack runs again
    // so that the song's default device is taken from that track.
    if (number == m_activeTrack)
        SetActiveTrack(number, notify);
    PublishEcho();
    SetDataChange(1);
    if (!SetAllOutDevice())
        return 0;
    if (notify)
        return CallRegisterProcedures(MCB_STATUS, 64, number, 0);
    return 1;
}

int CMusic::DeleteTrack(int number, int notify) {
    return DeleteTrack(BYTE(number), notify);
}

int CMusic::DeleteTrack(BYTE number, int notify) {
    CTrack* track = m_tracks[number];
    if (track == nullptr)
        return 0;
    if (m_lyricTrack == number)
        m_lyricTrack = -2;
    if (m_melodyTrack == number)
        m_melodyTrack = -2;
    // The record stays the song's; it leaves the play list with its sounding notes.
    GetEngine()->UnlinkPlayTrack(*this, number);
    track->Delete();
    delete track;
    m_tracks[number] = nullptr;
    --m_trackCount;
    UpdateUseTracksMap();
    PublishEcho();
    SetDataChange(1);
    // The slot and the map are already updated, so the new length is measured without the deleted
    // track. Deleting a shorter track cannot change the length and skips the walk.
    if (m_longestTrack == number && !UpdateMaxLength(0, 1))
        return 0;
    if (notify)
        return CallRegisterProcedures(MCB_STATUS, 80, number, 0);
    return 1;
}

// Tears down in a fixed order: the CTrack objects go first, then each record is unlinked from the
// play list, then the record memory is freed and its pointers nulled. Freeing before unlinking
// would leave the play list with dangling records.
int CMusic::DeleteTracks() {
    CEngine* engine = GetEngine();
    if (m_metaTrack != nullptr) {
        m_metaTrack->Delete();
        delete m_metaTrack;
        m_metaTrack = nullptr;
    }
    for (CTrack*& track : m_tracks) {
        if (track != nullptr) {
            track->Delete();
            delete track;
            track = nullptr;
        }
    }
    if (m_data != nullptr) {
        // The play list and the tick let go of the records before they are freed.
        BusyHold hold;
        // Starting at -1 takes in the meta track's record too.
        for (int pos = -1; pos < MAX_TRACKS; ++pos)
            engine->UnlinkPlayTrack(*this, short(pos));
        if (m_data->metaTrack != nullptr)
            engine->SubMemoryFree(m_data->metaTrack);
        if (m_data->tracks != nullptr)
            engine->SubMemoryFree(m_data->tracks);
        m_data->metaTrack = nullptr;
        m_data->tracks = nullptr;
    }
    // A count of 0 makes GetUseTrack and the other walks by position stop before reading the map,
    // so its old entries need no clearing.
    m_trackCount = 0;
    m_lyricTrack = m_melodyTrack = -2;
    SetDataChange(1);
    return 1;
}

int CMusic::SetActiveTrack(BYTE number, int notify) {
    m_activeTrack = number;
    if (m_data != nullptr) {
        CTrack* track = m_tracks[number];
        // An empty slot can be active; the device then comes from GetDefaultOutDevice instead of a
        // track.
        const short device = track ? track->GetOutDevice() : GetDefaultOutDevice(-2);
        BusyHold hold;
        m_data->defaultDevice = device;
    }
    PublishEcho();
    if (notify)
        return CallRegisterProcedures(MCB_ACTIVE_TRACK, number, 0, 0);
    return 1;
}

// Moves a mark (melody, lyric or minor lyric) to track `wanted`, or clears it with -2.
int CMusic::SetTrackMark(short& number, short wanted, int (CTrack::*mark)(int)) {
    if (wanted < -2 || wanted >= MAX_TRACKS)
        return 0;
    SetDataChange(1);
    // `number` may be -2, which IsTrackNumber rejects, so an unset mark has no current track to
    // clear.
    CTrack* current = IsTrackNumber(number) ? GetTrack(number) : nullptr;
    if (wanted == -2) {
        if (current != nullptr)
            (current->*mark)(0);
        number = -2;
        return 1;
    }
    CTrack* target = GetTrack(wanted);
    // The target is checked before the old mark is cleared, so a wanted track that does not exist
    // leaves the mark where it was. Moving from 3 to 5 calls the setter with 0 on track 3, then
    // with 1 on track 5, and stores 5.
    if (target == nullptr)
        return 0;
    if (current != nullptr && current != target)
        (current->*mark)(0);
    (target->*mark)(1);
    number = wanted;
    return 1;
}

int CMusic::SetMelodyTrack(short number) {
    return SetTrackMark(m_melodyTrack, number, &CTrack::SetMelody);
}

int CMusic::SetLyricTrack(short number) {
    return SetTrackMark(m_lyricTrack, number, &CTrack::SetMajorLyric);
}

int CMusic::SetMinorLyricTrack(short number) {
    return SetTrackMark(m_minorLyricTrack, number, &CTrack::SetMinorLyric);
}

int CMusic::HasLyric() {
    CTrack* track = m_lyricTrack != -2 ? GetTrack(m_lyricTrack) : nullptr;
    return track != nullptr && track->HasLyric();
}

// `number` has two meanings. Without `fromTrack` it is the length itself, written to both the tick
// and the millisecond end; UpdateMaxLength uses that with 0 to start over. With `fromTrack` it is
// a track number, and that track can raise the length but not lower it.
int CMusic::SetMaxLength(short number, int fromTrack, int notify) {
    if (m_data == nullptr)
        return 0;
    BusyHold hold;
    if (!fromTrack) {
        m_data->endTick = m_data->endMsec = number;
    } else {
        CTrack* track = IsTrackNumber(number) ? GetTrack(number) : nullptr;
        if (track == nullptr)
            return 0;
        // With the end at 1920, a track of 1440 or 1920 ticks changes nothing and sends no
        // callback, so on a tie the earlier track stays the longest.
        if (m_data->endTick >= track->GetTotalTS())
            return 1;
        m_longestTrack = number;
        m_data->endTick = std::int32_t(track->GetTotalTS());
        m_data->endMsec = std::int32_t(track->GetTotalAT());
    }
    if (notify)
        return CallRegisterProcedures(MCB_LENGTH, MCBPARAM(m_data->endTick), 0, 0);
    return 1;
}

int CMusic::UpdateMaxLength(int rescan, int notify) {
    // The tick ends a song that lies past its end: it never sees the end on its way up from 0.
    BusyHold hold;
    // The end has to drop to 0 first because the folding below can only raise it. With `notify`
    // set, tracks of 960, 1920 and 1440 ticks report 0, 960 and 1920.
    if (!SetMaxLength(0, 0, notify))
        return 0;
    auto fold = [this, rescan, notify](short number) {
        CTrack* track = GetTrack(number);
        if (track == nullptr)
            return 1;
        // The track's own totals must be refreshed before SetMaxLength reads them.
        if (rescan) {
            track->UpdateMaxLength();
            track->UpdateMaxDuration();
        }
        return SetMaxLength(number, 1, notify);
    };
    if (!fold(-1))
        return 0;
    for (BYTE i = 0; i < m_trackCount; ++i) {
        if (!fold(m_useMap[i]))
            return 0;
    }
    return 1;
}

// Rebuilds the meta track's events by merging the tempo and meter lists, which must each be in
// tick order for the result to be. Meters at 0 and 1920 with tempos at 0 and 960 come out as meter
// 0, tempo 0, tempo 960, meter 1920: a meter goes ahead of a tempo on the same tick.
int CMusic::GenerateMetaTrack() {
    if (m_metaTrack == nullptr || !m_metaTrack->Create())
        return 0;
    std::vector<tagEVENT> events;
    events.reserve(m_tempos.count + m_meters.count);
    DWORD t = 0;
    DWORD m = 0;
    while (t < m_tempos.count || m < m_meters.count) {
        tagEVENT e{};
        if (m < m_meters.count &&
            (t == m_tempos.count || m_meters.data[m].tick <= m_tempos.data[t].tick)) {
            const tagMETERSIGNATURE& meter = m_meters.data[m++];
            e.tick = meter.tick;
            e.type = EVT_METER;
            // One byte each, denominator lowest: 6/8 with 24 clocks and 8 thirty-seconds packs to
            // 0x08180608.
            e.msg = DWORD(meter.denominator) | DWORD(meter.numerator) << 8 |
                    DWORD(meter.clocksPerClick) << 16 | DWORD(meter.n32ndsPerQuarter) << 24;
        } else {
            const tagTEMPO& tempo = m_tempos.data[t++];
            e.tick = tempo.tick;
            e.type = EVT_TEMPO;
            // Microseconds per quarter note, cut to a whole number: 120 bpm gives 500000. The test
            // keeps a zero tempo out of the division.
            e.msg = tempo.bpm > 0 ? DWORD(60000000.0 / tempo.bpm) : 0;
        }
        events.push_back(e);
    }
    if (!m_metaTrack->MergeEvents(DWORD(events.size()), events.data(), 0, 1))
        return 0;
    SetDataChange(1);
    return 1;
}

// ---- Event operations forwarded to a track ----

// Calls `op` on the track of that number; 0 (or null) when there is none.
template <class R, class... P, class... A>
R CMusic::ForwardToTrack(BYTE track, R (CTrack::*op)(P...), A... args) {
    // The number is an unsigned byte, so -1 cannot be passed and these calls do not reach the meta
    // track. Default arguments do not apply through a member pointer, so callers spell out every
    // argument, such as the trailing 1 in DeleteEvent.
    CTrack* t = m_tracks[track];
    return t ? (t->*op)(args...) : R{};
}

int CMusic::DeleteEvent(BYTE track, DWORD index) {
    return ForwardToTrack(track, &CTrack::DeleteEvent, index, 1);
}

// CTrack has two InsertEvent overloads, and the alias picks the one that takes an index. The form
// below picks the one without an index and passes `outIndex` on.
int CMusic::InsertEvent(BYTE track, DWORD index, long tick, long duration, WORD msg0, DWORD msg,
                        BYTE type, BYTE flags) {
    using At = int (CTrack::*)(DWORD, long, long, WORD, DWORD, BYTE, BYTE, int);
    return ForwardToTrack(track, At(&CTrack::InsertEvent), index, tick, duration, msg0, msg, type,
                          flags, 1);
}

int CMusic::InsertEvent(BYTE track, long tick, long duration, WORD msg0, DWORD msg, BYTE type,
                        BYTE flags, DWORD* outIndex) {
    using Sorted = int (CTrack::*)(long, long, WORD, DWORD, BYTE, BYTE, DWORD*, int);
    return ForwardToTrack(track, Sorted(&CTrack::InsertEvent), tick, duration, msg0, msg, type,
                          flags, outIndex, 1);
}

int CMusic::InsertEventSmart(BYTE track, DWORD index) {
    return ForwardToTrack(track, &CTrack::InsertEventSmart, index, static_cast<DWORD*>(nullptr));
}

int CMusic::ChangeEventPosition(BYTE track, DWORD index, long tick, DWORD* outIndex) {
    return ForwardToTrack(track, &CTrack::ChangeEventPosition, index, tick, outIndex);
}

int CMusic::ChangeEventDuration(BYTE track, DWORD index, long duration) {
    return ForwardToTrack(track, &CTrack::ChangeEventDuration, index, duration);
}

int CMusic::ChangeEventChannel(BYTE track, DWORD index, BYTE channel) {
    return ForwardToTrack(track, &CTrack::ChangeEventChannel, index, channel);
}

int CMusic::ChangeEventData1(BYTE track, DWORD index, BYTE value) {
    return ForwardToTrack(track, &CTrack::ChangeEventData1, index, value);
}

int CMusic::ChangeEventData2(BYTE track, DWORD index, BYTE value) {
    return ForwardToTrack(track, &CTrack::ChangeEventData2, index, value);
}

int CMusic::ChangeEventData(BYTE track, DWORD index, BYTE data1, BYTE data2) {
    return ForwardToTrack(track, &CTrack::ChangeEventData, index, data1, data2);
}

int CMusic::ChangeEventMessage0(BYTE track, DWORD index, WORD value) {
    return ForwardToTrack(track, &CTrack::ChangeEventMessage0, index, value);
}

int CMusic::ChangeEventMessage1(BYTE track, DWORD index, DWORD value) {
    return ForwardToTrack(track, &CTrack::ChangeEventMessage1, index, value);
}

int CMusic::ChangeEventMessage(BYTE track, DWORD index, WORD msg0, DWORD msg) {
    return ForwardToTrack(track, &CTrack::ChangeEventMessage, index, msg0, msg);
}

int CMusic::GetMeasBeatTick(BYTE track, DWORD index, short* measure, short* beat, short* tick) {
    return ForwardToTrack(track, &CTrack::GetMeasBeatTick, index, measure, beat, tick);
}

int CMusic::GetHrMmScMs(BYTE track, DWORD index, short* h, short* m, short* s, short* ms) {
    return ForwardToTrack(track, &CTrack::GetHrMmScMs, index, h, m, s, ms);
}

int CMusic::GetHrMmScFm(BYTE track, DWORD index, short* h, short* m, short* s, short* frames) {
    return ForwardToTrack(track, &CTrack::GetHrMmScFm, index, h, m, s, frames);
}

long CMusic::GetTotalTS(BYTE track) {
    return ForwardToTrack(track, &CTrack::GetTotalTS);
}

long CMusic::GetTotalAT(BYTE track) {
    return ForwardToTrack(track, &CTrack::GetTotalAT);
}

tagEVENT* CMusic::GetEvents(BYTE track) {
    return ForwardToTrack(track, &CTrack::GetEvents, 1);
}

// An empty slot and a track without events both give 0.
long CMusic::GetNumEvents(BYTE track) {
    return ForwardToTrack(track, &CTrack::GetNumEvents);
}

// Walks the use map, so the meta track's events are not counted, and mapped slots hold a track, so
// no null check is needed. `counts` is a plain function pointer: the lambdas passed in cannot
// capture anything and receive `type` and `status` as arguments instead.
long CMusic::CountEvents(bool (*counts)(const tagEVENT&, BYTE, BYTE), BYTE type, BYTE status) {
    long total = 0;
    for (BYTE i = 0; i < m_trackCount; ++i) {
        CTrack* t = m_tracks[m_useMap[i]];
        const tagEVENT* events = t->GetEvents(1);
        const long count = t->GetNumEvents();
        for (long j = 0; j < count; ++j)
            total += counts(events[j], type, status) ? 1 : 0;
    }
    return total;
}

long CMusic::GetTotalNumEvents() {
    return CountEvents([](const tagEVENT&, BYTE, BYTE) { return true; }, 0, 0);
}

long CMusic::GetTotalNumEvents(BYTE type) {
    return CountEvents([](const tagEVENT& e, BYTE t, BYTE) { return e.type == t; }, type, 0);
}

// Both the event's message and `statusHigh` go through MsgKind before they are compared, so they
// match by kind rather than by full value.
long CMusic::GetTotalNumEvents(BYTE type, BYTE statusHigh) {
    return CountEvents([](const tagEVENT& e, BYTE t,
                          BYTE s) { return e.type == t && MsgKind(e.msg) == MsgKind(s); },
                       type, statusHigh);
}
