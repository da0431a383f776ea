// The song's tempo map: entries sorted by tick, each with a twin tempo event in the meta track
// that the play timer follows.

#include "seqcore/CMusic.h"

#include "song/MusicMapEdit.h"
#include "song/TempoCursor.h"

#include "seqcore/CEngine.h"
#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Also turns away NaN and infinity. The tempo is used as a divisor in several places below, so
// entries must pass this before any time is derived from them.
bool IsValidTempo(float bpm) {
    return std::isfinite(bpm) && bpm > 0.0f;
}

// Microseconds per quarter note, rounded.
DWORD RoundedMPQN(float bpm) {
    // 120 bpm gives 500000. The added half makes the truncating conversion round to nearest.
    const double value = 60000000.0 / bpm + 0.5;
    // Very slow tempos exceed 32 bits, and converting such a double would be undefined. 0.01 bpm
    // would need 6,000,000,000, so it is held at the largest DWORD.
    return value >= double(std::numeric_limits<DWORD>::max()) ? std::numeric_limits<DWORD>::max()
                                                              : DWORD(value);
}

constexpr auto Saturate = &TempoCursor::Saturate;

} // namespace

int CMusic::SetNumTempos(DWORD count) {
    return ResizeMap(m_tempos, count);
}

int CMusic::DeleteTempos() {
    return ClearMap(m_tempos);
}

DWORD CMusic::TickToTempoIndex(long tick) const {
    return m_tempos.IndexAtOrBefore(tick, [](const tagTEMPO& t) { return t.tick; });
}

int CMusic::InsertTempo(long tick, float bpm, int notify) {
    if (!IsValidTempo(bpm))
        return 0;
    // An empty map has no entry to compare with, so this case must come before the array access
    // below.
    if (m_tempos.count == 0)
        return InsertTempo(DWORD(0), tick, bpm, notify);
    const DWORD index = TickToTempoIndex(tick);
    // A tick that does not lie after the found entry changes that entry's tempo instead of adding
    // a second one.
    if (tick <= m_tempos.data[index].tick)
        return SetTempo(index, bpm);
    return InsertTempo(index + 1, tick, bpm, notify);
}

// The caller picks the index and must keep the map sorted by tick, since lookups depend on that
// order. An index equal to the count appends.
int CMusic::InsertTempo(DWORD index, long tick, float bpm, int notify) {
    if (!IsValidTempo(bpm) || index > m_tempos.count)
        return 0;
    tagTEMPO* entry = m_tempos.Insert(index);
    if (entry == nullptr)
        return 0;
    entry->tick = std::int32_t(tick);
    entry->bpm = bpm;
    // Placeholders only; UpdateTempoMSec computes the real factors and the entry's start time.
    entry->msPerTick = entry->ticksPerMs = 1.0;
    SetDataChange(1);
    if (m_metaTrack == nullptr)
        return 0;
    return m_metaTrack->InsertEvent(tick, 0, 0, RoundedMPQN(bpm), EVT_TEMPO, 0, nullptr, notify);
}

// Finds the meta-track event of `type` at `tick`, the twin of a map entry.
bool CMusic::FindTwin(long tick, BYTE type, DWORD& index) {
    if (m_metaTrack == nullptr)
        return false;
    const tagEVENT* events = m_metaTrack->GetEvents(1);
    const long count = m_metaTrack->GetNumEvents();
    // Several events may share a tick, so the scan goes on through all events at that tick until
    // the type matches too.
    for (long i = m_metaTrack->TickToEventIndex(tick, 0); i < count && events[i].tick <= tick;
         ++i) {
        if (events[i].tick == tick && events[i].type == type) {
            index = DWORD(i);
            return true;
        }
    }
    return false;
}

// Gives the player the new rate at once. At 120 bpm and a timebase of 480 that is 0.96 ticks per
// millisecond, so a period of 5 ms advances the song 4.8 ticks.
void CMusic::SetLiveTempo(float bpm) {
    const EngineBlock* block = GetEngine()->GetEngineBlock();
    if (m_data == nullptr || block == nullptr)
        return;
    const double period = block->period;
    const double ticksPerPeriod = bpm / 60000.0 * m_data->timebase * period;
    // With a period of 0 the rate is computed directly, as the division would have no meaning.
    const double perMs = period != 0 ? ticksPerPeriod / period : bpm / 60000.0 * m_data->timebase;
    const double lead = std::trunc(perMs * block->lyricLead + 0.5);
    BusyHold hold; // a packed double: a read could tear
    m_data->ticksPerPeriod = ticksPerPeriod;
    // The lead is stored in 16 bits, so it is clamped before the narrowing conversion.
    m_data->leadTicks = std::int16_t(std::clamp(lead, -32768.0, 32767.0));
}

// The twin's message comes in separately from the tempo, so SetMPQNTempo can store the caller's
// exact value rather than one that has passed through a float.
int CMusic::SetTempoAndTwin(DWORD index, float bpm, DWORD twinMessage) {
    if (!IsValidTempo(bpm) || index >= m_tempos.count)
        return 0;
    SetLiveTempo(bpm);
    tagTEMPO& entry = m_tempos.data[index];
    entry.bpm = bpm;
    SetDataChange(1);
    DWORD twin = 0;
    if (!FindTwin(entry.tick, EVT_TEMPO, twin))
        return 0;
    {
        BusyHold hold; // the tick reads the tempo event
        m_metaTrack->GetEvent(twin, 1)->msg = twinMessage;
    }
    // Both bits are tested but only MS_PLAY may be set, so a paused song does not raise the change
    // flag.
    if (GetStatus(MS_PLAY | MS_PAUSE) == MS_PLAY)
        SetTempoChange(1);
    return 1;
}

// The tempo is checked here as well because RoundedMPQN runs before SetTempoAndTwin can refuse it.
int CMusic::SetTempo(DWORD index, float bpm) {
    return IsValidTempo(bpm) ? SetTempoAndTwin(index, bpm, RoundedMPQN(bpm)) : 0;
}

DWORD CMusic::GetMPQNTempo(DWORD index) const {
    const tagTEMPO* entry = GetTempo(index);
    return entry ? RoundedMPQN(entry->bpm) : 0;
}

// Zero is refused because it is the divisor; 500000 becomes 120 bpm.
int CMusic::SetMPQNTempo(DWORD index, DWORD microsecondsPerQuarter) {
    if (microsecondsPerQuarter == 0)
        return 0;
    return SetTempoAndTwin(index, float(60000000.0 / microsecondsPerQuarter),
                           microsecondsPerQuarter);
}

int CMusic::DeleteTempo(DWORD index, int notify) {
    if (index >= m_tempos.count)
        return 0;
    DWORD twin = 0;
    // The twin is found through the entry's tick, so it has to go before the entry does. If it is
    // missing or cannot be deleted, the map stays as it was.
    if (!FindTwin(m_tempos.data[index].tick, EVT_TEMPO, twin) ||
        !m_metaTrack->DeleteEvent(twin, notify))
        return 0;
    return RemoveMapEntry(m_tempos, index, true, false);
}

// Deletes the meta-track twins of the given ticks in one pass: each gets the delete mark
// (flag bit 1) and the meta track drops the marked events. Nothing is deleted when a twin is
// missing.
int CMusic::DeleteTwins(const std::vector<long>& ticks, BYTE type, int notify) {
    if (m_metaTrack == nullptr)
        return 0;
    constexpr BYTE MARK = 0x02;
    std::vector<DWORD> twins;
    twins.reserve(ticks.size());
    // All twins are found before any is marked, so a missing one leaves no stray marks behind.
    for (long tick : ticks) {
        DWORD twin = 0;
        if (!FindTwin(tick, type, twin))
            return 0;
        twins.push_back(twin);
    }
    for (DWORD twin : twins)
        m_metaTrack->GetEvent(twin, 1)->flags |= MARK;
    // The marks were written straight into the flags, so the track is told their number before it
    // deletes them.
    m_metaTrack->SetNumSelectEvents(DWORD(twins.size()), 1);
    return m_metaTrack->DeleteSelectEvents(1, notify);
}

int CMusic::DeleteMultiTempos(DWORD first, DWORD last, int notify) {
    return RemoveMapRangeWithTwins(m_tempos, first, last, EVT_TEMPO, notify);
}

// Merging touches only the map. The times are then recomputed and the meta track is generated
// anew, instead of inserting twins one by one.
int CMusic::MergeTempos(DWORD count, tagTEMPO* entries, long shift) {
    if (!m_tempos.Merge(count, entries, shift))
        return 0;
    SetDataChange(1);
    return UpdateTempoMSec(0) && GenerateMetaTrack();
}

int CMusic::ShiftTempos(long shift) {
    m_tempos.Shift(0, m_tempos.count, shift);
    SetDataChange(1);
    return UpdateTempoMSec(0) && GenerateMetaTrack();
}

// The arguments are additional entries on top of the current counts. The meta track gets room for
// tempos and meters only.
int CMusic::ReserveMaps(DWORD tempos, DWORD meters, DWORD keys, DWORD markers) {
    const long twins = m_metaTrack != nullptr ? m_metaTrack->GetNumEvents() : 0;
    return m_tempos.Reserve(m_tempos.count + tempos) && m_meters.Reserve(m_meters.count + meters) &&
           m_keys.Reserve(m_keys.count + keys) && m_markers.Reserve(m_markers.count + markers) &&
           (m_metaTrack == nullptr ||
            m_metaTrack->ReserveEvents(twins + long(tempos) + long(meters)));
}

int CMusic::SlideTempos(DWORD first, DWORD last, long shift) {
    return SlideMap(m_tempos, first, last, shift, &CMusic::ShiftTempos, &CMusic::SortTempos);
}

int CMusic::SortTempos() {
    m_tempos.SortByTick();
    SetDataChange(1);
    return UpdateTempoMSec(0) && GenerateMetaTrack();
}

// Start times build on one another from the first entry, so the map must be sorted by tick. With
// skipEvents set, the times of the tracks' events are not refreshed.
int CMusic::UpdateTempoMSec(int skipEvents) {
    const DWORD count = m_tempos.count;
    if (count == 0)
        return 1;
    tagTEMPO* entries = m_tempos.data;
    entries[0].msec = 0;
    const WORD timebase = GetTimebase();
    if (timebase == 0)
        return 0;
    // Every tempo is checked before any factor is written, so a bad entry cannot leave the map
    // half converted.
    for (DWORD i = 0; i < count; ++i) {
        if (!IsValidTempo(entries[i].bpm))
            return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        tagTEMPO& e = entries[i];
        // At 120 bpm and a timebase of 480 a tick lasts about 1.0417 ms, and one millisecond holds
        // 0.96 ticks.
        e.msPerTick = (60.0 / e.bpm) / timebase * 1000.0;
        e.ticksPerMs = e.bpm * 0.016666666666666666 * timebase * 0.001;
        if (i != 0) {
            const tagTEMPO& p = entries[i - 1];
            // The stretch up to this entry is played at the previous entry's tempo. From tick 0 to
            // tick 960 at 120 bpm and timebase 480 this adds 1000 ms.
            const double span = (double(e.tick) - p.tick) * p.msPerTick + 0.5;
            e.msec = Saturate(double(Saturate(span)) + p.msec);
        }
    }
    return skipEvents ? 1 : UpdateEventMSec();
}

int CMusic::UpdateEventMSec() {
    // The ends in milliseconds of the tracks and of the song move with the events: each track
    // settles its own in the same pass.
    if (m_metaTrack != nullptr && !m_metaTrack->UpdateTimesAndEnds())
        return 0;
    for (BYTE i = 0; i < m_trackCount; ++i) {
        if (!m_tracks[m_useMap[i]]->UpdateTimesAndEnds())
            return 0;
    }
    // Comes last, after the tracks have settled their ends.
    return UpdateMaxLength(0, 0);
}

// ---- Conversions ----

long CMusic::TickToMSec(long tick) const {
    // Ticks before the first tempo entry count as time 0.
    if (m_tempos.count == 0 || tick < m_tempos.data[0].tick)
        return 0;
    return TempoCursor::MSecAt(m_tempos.data[TickToTempoIndex(tick)], tick);
}

long CMusic::MSecToTick(long msec) const {
    const DWORD count = m_tempos.count;
    if (count == 0)
        return 0;
    const tagTEMPO* data = m_tempos.data;
    const tagTEMPO* end = data + count;
    // Finds the first entry that starts after msec, so the one before it is in force. If several
    // start at the same millisecond, the last of them is used.
    const tagTEMPO* after = std::upper_bound(
        data, end, msec, [](long ms, const tagTEMPO& t) { return ms < long(t.msec); });
    if (after == data)
        return 0;
    const tagTEMPO& q = after[-1];
    if (q.msec == msec)
        return q.tick;
    // With an entry at 1000 ms and tick 960 running at 0.48 ticks per millisecond, 1500 ms gives
    // 240 ticks more, which is tick 1200.
    return Saturate(double(Saturate((double(msec) - q.msec) * q.ticksPerMs + 0.5)) + q.tick);
}

// Each output may be null and is then skipped. 3723004 ms splits into 1 h, 2 min, 3 s and 4 ms.
void CMusic::GetHrMmScMs(long msec, short* hours, short* minutes, short* seconds,
                         short* milliseconds) const {
    if (hours != nullptr)
        *hours = short(msec / 3600000);
    if (minutes != nullptr)
        *minutes = short(msec % 3600000 / 60000);
    if (seconds != nullptr)
        *seconds = short(msec % 60000 / 1000);
    if (milliseconds != nullptr)
        *milliseconds = short(msec % 1000);
}

// The parts are simply weighted and added, without range checks: 90 seconds count as 90000 ms.
long CMusic::HrMmScMsToMSec(int hours, int minutes, int seconds, int milliseconds) const {
    return 3600000L * hours + 60000L * minutes + 1000L * seconds + milliseconds;
}

void CMusic::GetHrMmScFm(long msec, short* hours, short* minutes, short* seconds,
                         short* frames) const {
    GetHrMmScMs(msec, hours, minutes, seconds, nullptr);
    // Partial frames are dropped: at 25 frames per second, 500 ms is frame 12.
    if (frames != nullptr)
        *frames = short(long(GetSyncFPS()) * (msec % 1000) / 1000);
}

// Gives the start of the frame, so a round trip can lose time: frame 12 at 25 frames per second
// comes back as 480 ms, not 500.
long CMusic::HrMmScFmToMSec(int hours, int minutes, int seconds, int frames) const {
    return HrMmScMsToMSec(hours, minutes, seconds, 0) + 1000L * frames / GetSyncFPS();
}
