// The song's key map and marker list: sorted by tick, with no events in the meta track.

#include "seqcore/CMusic.h"

#include "song/MusicMapEdit.h"

#include <cstring>

namespace {

// Edits by tick in both maps take the first entry at or after the tick: one exactly there is
// overwritten, otherwise a new one goes in at that index, which keeps the order. Inserts by index
// rely on the caller for a position that fits the tick. A key also carries the measure of its
// tick, read from the meter map, so that map has to be up to date before a key is inserted. Edits
// that succeed mark the song as changed.
void StoreMarkerText(tagMARKER& marker, const char* text) {
    // A null text counts as empty, and a longer one is cut to MARKER_TEXT - 1 characters to leave
    // room for the terminator.
    const std::size_t length = text ? strnlen(text, MARKER_TEXT - 1) : 0;
    if (length != 0)
        std::memcpy(marker.text, text, length);
    marker.text[length] = '\0';
}

} // namespace

// ---- Keys ----

int CMusic::SetNumKeys(DWORD count) {
    return ResizeMap(m_keys, count);
}

int CMusic::DeleteKeys() {
    return ClearMap(m_keys);
}

int CMusic::InsertKey(long tick, char sharpsFlats, int minor, int notify) {
    const DWORD index = m_keys.FirstAtOrAfter(tick);
    // The bounds test has to come first: with no key at or after the tick there is no entry to
    // read at this index.
    if (index < m_keys.count && m_keys.data[index].tick == tick) {
        m_keys.data[index].minor = minor;
        return SetKey(index, sharpsFlats);
    }
    return InsertKey(index, tick, sharpsFlats, minor, notify);
}

int CMusic::InsertKey(DWORD index, long tick, char sharpsFlats, int minor, int) {
    tagKEYSIGNATURE* entry = m_keys.Insert(index);
    if (entry == nullptr)
        return 0;
    entry->tick = std::int32_t(tick);
    // Only as good as the meter map at this moment; UpdateMeasure computes it again when the
    // meters change.
    entry->measure = TickToMeasure(tick);
    entry->minor = minor;
    return SetKey(index, sharpsFlats);
}

// Leaves the minor field alone, which is why both InsertKey forms store it themselves before they
// come here.
int CMusic::SetKey(DWORD index, char sharpsFlats) {
    tagKEYSIGNATURE* entry = GetKey(index);
    if (entry == nullptr)
        return 0;
    // Where char is unsigned, a value of -3 arrives as 253, and the cast makes it -3 again.
    entry->sharpsFlats = std::int8_t(sharpsFlats);
    SetDataChange(1);
    return 1;
}

int CMusic::DeleteKey(DWORD index, int) {
    return RemoveMapEntry(m_keys, index, false, true);
}

int CMusic::DeleteMultiKeys(DWORD first, DWORD last, int) {
    const DWORD end = last + 1;
    // An empty range is a success, not an error: first 3 with last 2 gives end 3 and deletes
    // nothing.
    if (first == end)
        return 1;
    if (!m_keys.RangeOk(first, end))
        return 0;
    return RemoveMapRange(m_keys, first, end);
}

DWORD CMusic::TickToKeyIndex(long tick) const {
    return m_keys.IndexAtOrBefore(tick, [](const tagKEYSIGNATURE& k) { return k.tick; });
}

DWORD CMusic::MeasureToKeyIndex(DWORD measure) const {
    // A search by measure works because measures never fall as ticks rise in a sorted map.
    return m_keys.IndexAtOrBefore(long(measure),
                                  [](const tagKEYSIGNATURE& k) { return k.measure; });
}

int CMusic::MergeKeys(DWORD count, tagKEYSIGNATURE* entries, long shift) {
    if (!m_keys.Merge(count, entries, shift))
        return 0;
    SetDataChange(1);
    return 1;
}

int CMusic::ShiftKeys(long shift) {
    m_keys.Shift(0, m_keys.count, shift);
    SetDataChange(1);
    return 1;
}

int CMusic::SlideKeys(DWORD first, DWORD last, long shift) {
    return SlideMap(m_keys, first, last, shift, &CMusic::ShiftKeys, &CMusic::SortKeys);
}

int CMusic::SortKeys() {
    m_keys.SortByTick();
    SetDataChange(1);
    return 1;
}

// ---- Markers ----

int CMusic::SetNumMarkers(DWORD count) {
    return ResizeMap(m_markers, count);
}

int CMusic::DeleteMarkers() {
    return ClearMap(m_markers);
}

int CMusic::InsertMarker(long tick, const char* text, long value) {
    const DWORD index = m_markers.FirstAtOrAfter(tick);
    if (index < m_markers.count && m_markers.data[index].tick == tick) {
        StoreMarkerText(m_markers.data[index], text);
        SetDataChange(1);
        return 1;
    }
    return InsertMarker(index, tick, text, value);
}

int CMusic::InsertMarker(DWORD index, long tick, const char* text, long value) {
    tagMARKER* entry = m_markers.Insert(index);
    if (entry == nullptr)
        return 0;
    // SetMarker fills in the value and text and sets the change flag, but not the tick, so it is
    // stored here.
    entry->tick = std::int32_t(tick);
    return SetMarker(index, text, value);
}

int CMusic::SetMarker(DWORD index, const char* text, long value) {
    tagMARKER* entry = GetMarker(index);
    if (entry == nullptr)
        return 0;
    entry->value = std::int32_t(value);
    StoreMarkerText(*entry, text);
    SetDataChange(1);
    return 1;
}

int CMusic::DeleteMarker(DWORD index) {
    return RemoveMapEntry(m_markers, index, false, true);
}
