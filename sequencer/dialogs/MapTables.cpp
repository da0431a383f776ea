/*
 * Formats tempo, meter and key map entries as list lines and copies a tempo entry into dialog
 * fields; map measures count from 0 and gain one for display, either directly or through
 * TickToPosition.
 */
#include "MapTables.h"

#include "PositionText.h"

#include "seqcore/CMusic.h"

#include <algorithm>

QString KeyName(int key) {
    static const char* const names[15] = {
        "7 Flats (C-Flat)", "6 Flats (G-Flat)",   "5 Flats (D-Flat)",  "4 Flats (A-Flat)",
        "3 Flats (E-Flat)", "2 Flats (B-Flat)",   "1 Flat (F)",        "C",
        "1 Sharp (G)",      "2 Sharps (D)",       "3 Sharps (A)",      "4 Sharps (E)",
        "5 Sharps (B)",     "6 Sharps (F-Sharp)", "7 Sharps (C-Sharp)"};
    // The clamp keeps an out-of-range key inside the 15 names; -3 becomes index 4, "3 Flats
    // (E-Flat)".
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
    // With no tempo at this index the caller gets the default fields of TempoEntryChoices, not an
    // error.
    if (tempo == nullptr)
        return entry;
    const MeasBeatTick p = TickToPosition(song, tempo->tick);
    entry.measure = short(p.measure);
    entry.beat = short(p.beat);
    entry.tick = short(p.tick);
    entry.tempo = tempo->bpm;
    return entry;
}
