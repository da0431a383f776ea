/*
 * Fills one SongMapKind per map with member pointers and captureless lambdas, so code holding such
 * a description can count, find, delete, slide, back up and copy entries without knowing their
 * type. The initialisers are positional and must follow the field order of the struct. Copying a
 * range goes through CopyEntries, while insert and assign pass single values to the song's own
 * setters.
 */
#include "SongMapKinds.h"

#include <cstring>

namespace {

// Works for any entry type that can be copied as raw bytes. `first` points into the source map and
// is taken before the resize, so `to` must be a different song: memcpy needs areas that do not
// overlap.
template <class T>
int CopyEntries(int (CMusic::*resize)(DWORD), T* (CMusic::*array)() const, CMusic& to,
                const T* first, DWORD count) {
    if (!(to.*resize)(count)) {
        return 0;
    }
    // The array is asked for only after the resize, which may have moved it.
    std::memcpy((to.*array)(), first, count * sizeof(T));
    return 1;
}

} // namespace

const SongMapKind TEMPO_MAP{
    CMusic::CLIP_TEMPOS,
    &CMusic::GetNumTempos,
    &CMusic::TickToTempoIndex,
    [](const CMusic& song, DWORD i) { return long(song.GetTempo(i)->tick); },
    &CMusic::DeleteMultiTempos,
    &CMusic::SlideTempos,
    &CMusicBackupData::PackChangeTempos,
    [](CMusic& to, const CMusic& from, DWORD first, DWORD last) {
        // Both ends are included, so entries 3 to 5 make a count of 3.
        return CopyEntries(&CMusic::SetNumTempos, &CMusic::GetTempos, to, from.GetTempo(first),
                           last - first + 1);
    },
    [](CMusic& to, long tick, const CMusic& from, DWORD i) {
        // Only the bpm is taken from the source; the new entry's tick is the caller's, not the one
        // it had in `from`.
        return to.InsertTempo(tick, from.GetTempo(i)->bpm, 1);
    },
    [](CMusic& to, DWORD toIndex, const CMusic& from, DWORD i) {
        return to.SetTempo(toIndex, from.GetTempo(i)->bpm);
    },
};

const SongMapKind METER_MAP{
    CMusic::CLIP_METERS,
    &CMusic::GetNumMeters,
    &CMusic::TickToMeterIndex,
    [](const CMusic& song, DWORD i) { return long(song.GetMeter(i)->tick); },
    &CMusic::DeleteMultiMeters,
    &CMusic::SlideMeters,
    &CMusicBackupData::PackChangeMeters,
    [](CMusic& to, const CMusic& from, DWORD first, DWORD last) {
        return CopyEntries(&CMusic::SetNumMeters, &CMusic::GetMeters, to, from.GetMeter(first),
                           last - first + 1);
    },
    [](CMusic& to, long tick, const CMusic& from, DWORD i) {
        const tagMETERSIGNATURE& m = *from.GetMeter(i);
        // The denominator goes before the numerator, here and in SetMeter below; keep the two
        // calls alike.
        return to.InsertMeter(tick, m.denominator, m.numerator, m.clocksPerClick,
                              m.n32ndsPerQuarter, 1);
    },
    [](CMusic& to, DWORD toIndex, const CMusic& from, DWORD i) {
        const tagMETERSIGNATURE& m = *from.GetMeter(i);
        return to.SetMeter(toIndex, m.denominator, m.numerator, m.clocksPerClick,
                           m.n32ndsPerQuarter);
    },
};

// copyRange keeps all that a source entry holds, while insert and assign read only its
// sharpsFlats, so a minor key survives the first route but not an insert.
const SongMapKind KEY_MAP{
    CMusic::CLIP_KEYS,
    &CMusic::GetNumKeys,
    &CMusic::TickToKeyIndex,
    [](const CMusic& song, DWORD i) { return long(song.GetKey(i)->tick); },
    &CMusic::DeleteMultiKeys,
    &CMusic::SlideKeys,
    &CMusicBackupData::PackChangeKeys,
    [](CMusic& to, const CMusic& from, DWORD first, DWORD last) {
        return CopyEntries(&CMusic::SetNumKeys, &CMusic::GetKeys, to, from.GetKey(first),
                           last - first + 1);
    },
    // Pasted keys are major, and an entry in force takes the sharps or flats only.
    [](CMusic& to, long tick, const CMusic& from, DWORD i) {
        return to.InsertKey(tick, from.GetKey(i)->sharpsFlats, 0, 1);
    },
    [](CMusic& to, DWORD toIndex, const CMusic& from, DWORD i) {
        return to.SetKey(toIndex, from.GetKey(i)->sharpsFlats);
    },
};
