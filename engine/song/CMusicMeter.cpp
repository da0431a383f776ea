// The song's meter map and the conversions between ticks and measure, beat and tick. Each
// meter entry has a twin meter event in the meta track.

#include "seqcore/CMusic.h"

#include "song/MusicMapEdit.h"

#include "seqcore/CTrack.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Edits put the four meter bytes into a map entry and its twin. UpdateMeasure then derives from
// them the ticks per beat, the ticks per measure and the starting measure of each entry, and the
// conversions calculate with these derived fields of the entry that governs a tick or measure.
// After a change UpdateMeasure therefore has to run before a conversion can be relied on. Merging,
// shifting and sorting call it themselves and then regenerate the meta track; InsertMeter and
// SetMeter leave the call to their caller.
DWORD MeterMessage(BYTE denominator, BYTE numerator, BYTE clocks, BYTE n32nds) {
    // The denominator is the lowest byte and is stored as the note value itself: 6/8 with 24
    // clocks and 8 n32nds gives 0x08180608.
    return DWORD(denominator) | DWORD(numerator) << 8 | DWORD(clocks) << 16 | DWORD(n32nds) << 24;
}

// Keeps results within 32 bits, the width of the tick fields in the maps, so a far-off measure
// ends at the limit instead of wrapping to a wrong sign.
long SaturateLong(long long value) {
    return long(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()));
}

} // namespace

int CMusic::SetNumMeters(DWORD count) {
    return ResizeMap(m_meters, count);
}

int CMusic::DeleteMeters() {
    return ClearMap(m_meters);
}

int CMusic::InsertMeter(long tick, BYTE denominator, BYTE numerator, BYTE clocks, BYTE n32nds,
                        int notify) {
    const DWORD index = m_meters.FirstAtOrAfter(tick);
    // A meter already at this tick is changed in place, so this way in never puts two entries, or
    // two twins, on one tick.
    if (index < m_meters.count && m_meters.data[index].tick == tick)
        return SetMeter(index, denominator, numerator, clocks, n32nds);
    return InsertMeter(index, tick, denominator, numerator, clocks, n32nds, notify);
}

int CMusic::InsertMeter(DWORD index, long tick, BYTE denominator, BYTE numerator, BYTE clocks,
                        BYTE n32nds, int notify) {
    // A meter needs beats, and beats need a note value: neither may be 0.
    if (numerator == 0 || denominator == 0 || index > m_meters.count || m_metaTrack == nullptr)
        return 0;
    tagMETERSIGNATURE* entry = m_meters.Insert(index);
    if (entry == nullptr)
        return 0;
    // The tick must be stored before SetMeter runs, since SetMeter finds the twin by it.
    entry->tick = std::int32_t(tick);
    SetDataChange(1);
    // The twin starts with an empty message; SetMeter below packs the real one into it.
    if (!m_metaTrack->InsertEvent(tick, 0, 0, 0, EVT_METER, 0, nullptr, notify))
        return 0;
    return SetMeter(index, denominator, numerator, clocks, n32nds);
}

int CMusic::SetMeter(DWORD index, BYTE denominator, BYTE numerator, BYTE clocks, BYTE n32nds) {
    tagMETERSIGNATURE* entry = GetMeter(index);
    if (entry == nullptr || numerator == 0 || denominator == 0)
        return 0;
    entry->denominator = denominator;
    entry->numerator = numerator;
    entry->clocksPerClick = clocks;
    entry->n32ndsPerQuarter = n32nds;
    SetDataChange(1);
    DWORD twin = 0;
    // The entry has its new values by now, so a result of 0 from here means that the twin was not
    // found, not that nothing changed.
    if (!FindTwin(entry->tick, EVT_METER, twin))
        return 0;
    m_metaTrack->GetEvent(twin, 1)->msg = MeterMessage(denominator, numerator, clocks, n32nds);
    return 1;
}

int CMusic::DeleteMeter(DWORD index, int notify) {
    if (index >= m_meters.count)
        return 0;
    DWORD twin = 0;
    // The twin goes first: if it is missing or cannot be deleted, the map entry stays.
    if (!FindTwin(m_meters.data[index].tick, EVT_METER, twin) ||
        !m_metaTrack->DeleteEvent(twin, notify))
        return 0;
    return RemoveMapEntry(m_meters, index, false, true);
}

int CMusic::DeleteMultiMeters(DWORD first, DWORD last, int notify) {
    return RemoveMapRangeWithTwins(m_meters, first, last, EVT_METER, notify);
}

// Walks the map once from the front, as each starting measure builds on the entry before it.
// Returns 0 as soon as an entry has no usable meter, which leaves the later ones as they were.
int CMusic::UpdateMeasure() {
    if (m_meters.count == 0)
        return 1;
    const long timebase = GetTimebase();
    auto counts = [timebase](tagMETERSIGNATURE& e) {
        if (e.denominator == 0)
            return false;
        // With a timebase of 480, a 6/8 meter gets 480 * 4 / 8 = 240 ticks per beat and 6 * 240 =
        // 1440 per measure.
        e.ticksPerBeat = std::int32_t(timebase * 4 / e.denominator);
        e.ticksPerMeasure = std::int32_t(e.numerator * e.ticksPerBeat);
        return true;
    };
    tagMETERSIGNATURE& first = m_meters.data[0];
    // Measures count from 0 at the first entry, whatever its tick is.
    first.measure = 0;
    if (!counts(first))
        return 0;
    for (DWORD j = 1; j < m_meters.count;) {
        const tagMETERSIGNATURE& p = m_meters.data[j - 1];
        tagMETERSIGNATURE& e = m_meters.data[j];
        // Guards the division below. The count is 0 for a numerator of 0, or when the denominator
        // exceeds four times the timebase.
        if (p.ticksPerMeasure == 0)
            return 0;
        // Needs ascending ticks, as the difference is taken as unsigned. After 4/4 at tick 0 with
        // 1920 ticks per measure, a change at tick 4800 gets measure 2, because the division drops
        // the half measure.
        e.measure = DWORD(e.tick - p.tick) / DWORD(p.ticksPerMeasure) + p.measure;
        if (!counts(e))
            return 0;
        // A change inside the first measure of its predecessor goes, with its twin.
        if (e.measure == p.measure) {
            // j stays where it is, because the next entry has moved into this place and must be
            // measured against the same predecessor.
            if (!DeleteMeter(j, 1))
                return 0;
        } else {
            ++j;
        }
    }
    // The keys come after the meters because TickToMeasure reads the fields just computed. Of
    // several keys in one measure the earliest stays.
    for (DWORD k = 0; k < m_keys.count;) {
        tagKEYSIGNATURE& key = m_keys.data[k];
        key.measure = TickToMeasure(key.tick);
        if (k > 0 && m_keys.data[k - 1].measure == key.measure) {
            if (!DeleteKey(k, 1))
                return 0;
        } else {
            ++k;
        }
    }
    return 1;
}

DWORD CMusic::TickToMeterIndex(long tick) const {
    return m_meters.IndexAtOrBefore(tick, [](const tagMETERSIGNATURE& m) { return m.tick; });
}

DWORD CMusic::MeasureToMeterIndex(DWORD measure) const {
    return m_meters.IndexAtOrBefore(long(measure),
                                    [](const tagMETERSIGNATURE& m) { return m.measure; });
}

int CMusic::MergeMeters(DWORD count, tagMETERSIGNATURE* entries, long shift) {
    if (!m_meters.Merge(count, entries, shift))
        return 0;
    SetDataChange(1);
    // Renumbering comes first because it can remove entries; if it fails, the meta track is not
    // regenerated.
    return UpdateMeasure() && GenerateMetaTrack();
}

int CMusic::ShiftMeters(long shift) {
    m_meters.Shift(0, m_meters.count, shift);
    SetDataChange(1);
    return UpdateMeasure() && GenerateMetaTrack();
}

int CMusic::SlideMeters(DWORD first, DWORD last, long shift) {
    return SlideMap(m_meters, first, last, shift, &CMusic::ShiftMeters, &CMusic::SortMeters);
}

int CMusic::SortMeters() {
    m_meters.SortByTick();
    SetDataChange(1);
    return UpdateMeasure() && GenerateMetaTrack();
}

// ---- Conversions ----

DWORD CMusic::TickToMeasure(long tick) const {
    const tagMETERSIGNATURE* e = TickToMeter(tick);
    if (e == nullptr || e->ticksPerMeasure == 0)
        return 0;
    // Ticks before the first entry lie in its measure, not in a measure counted backwards.
    if (tick < e->tick)
        return e->measure;
    // For a 3/4 entry at tick 3840 in measure 2 with 1440 ticks per measure, tick 6720 gives 2880
    // / 1440 + 2 = measure 4.
    return DWORD(tick - e->tick) / DWORD(e->ticksPerMeasure) + e->measure;
}

long CMusic::MeasureToTick(DWORD measure) const {
    const tagMETERSIGNATURE* e = MeasureToMeter(measure);
    if (e == nullptr)
        return 0;
    // Calculated in 64 bits so that neither the subtraction nor the product can wrap. With the
    // entry from TickToMeasure's example, measure 4 gives 3840 + 2 * 1440 = 6720.
    return SaturateLong(e->tick +
                        (static_cast<long long>(measure) - e->measure) * e->ticksPerMeasure);
}

long CMusic::TickPerMeasure(long tick) const {
    const tagMETERSIGNATURE* e = TickToMeter(tick);
    return e ? e->ticksPerMeasure : 0;
}

long CMusic::TickPerBeat(long tick) const {
    const tagMETERSIGNATURE* e = TickToMeter(tick);
    return e ? e->ticksPerBeat : 0;
}

long CMusic::MeasBeatTickToTick(short measure, short beat, short tick) const {
    // A negative measure borrows the meter of measure 0, but the sum below still uses the negative
    // number and so lands before that entry.
    const tagMETERSIGNATURE* e = MeasureToMeter(DWORD(std::max<short>(measure, 0)));
    if (e == nullptr)
        return 0;
    // Beat and tick count from 0 and are not limited to the meter; a beat past the end of the
    // measure runs on into the next.
    const long long ticks = e->tick +
                            (static_cast<long long>(measure) - e->measure) * e->ticksPerMeasure +
                            static_cast<long long>(beat) * e->ticksPerBeat + tick;
    return SaturateLong(ticks);
}

// The reverse of MeasBeatTickToTick. Each output pointer may be null, and without a meter all
// three results are 0.
int CMusic::TickToMeasBeatTick(long tick, short* measure, short* beat, short* tickInBeat) const {
    const tagMETERSIGNATURE* e = TickToMeter(tick);
    long into = 0;
    long n = 0;
    long beatIndex = 0;
    if (e != nullptr) {
        into = tick - e->tick;
        // n counts beats from the meter entry, not from the measure. For tick 7210 under 3/4 from
        // tick 3840 with 480 per beat, 3370 / 480 = 7, so the beat is 7 % 3 = 1 and the tick 3370
        // - 3360 = 10.
        n = e->ticksPerBeat ? into / e->ticksPerBeat : 0;
        beatIndex = e->numerator ? n % e->numerator : 0;
    }
    if (measure != nullptr)
        *measure = short(TickToMeasure(tick));
    if (beat != nullptr)
        *beat = short(beatIndex);
    if (tickInBeat != nullptr)
        *tickInBeat = short(into - n * (e ? e->ticksPerBeat : 0));
    return 1;
}
