/*
 * Works out the paste dialog's start tick and copy spacing, using the target song's measures.
 */
#include "PasteLayout.h"

#include "PositionText.h"

#include "seqcore/CMusic.h"

long PasteStart(const CMusic& song, long proposed, bool snap) {
    if (proposed < 0) {
        const long thru = song.GetThru();
        return snap ? song.MeasureToTick(song.TickToMeasure(thru) + 1) : thru;
    }
    return snap ? song.MeasureToTick(song.TickToMeasure(proposed)) : proposed;
}

long PasteInterval(const CMusic& song, const CMusic& clipboard) {
    const long length = clipboard.GetThru() - clipboard.GetFrom();
    return song.TickPerMeasure(length) * long(song.TickToMeasure(length) + 1);
}

long RoundIntervalToMeasures(const CMusic& song, const QString& text) {
    MeasBeatTick p;
    if (!ParseMeasBeatTick(text.toLatin1().constData(), &p.measure, &p.beat, &p.tick))
        p = {2, 1, 0};
    // Positions start at 1:1:0, so 3:1:0 is exactly two measures long, while 3:1:1 reaches into
    // the third and counts as three.
    const int measures = p.beat == 1 && p.tick == 0 ? p.measure - 1 : p.measure;
    const long end = song.MeasBeatTickToTick(short(measures - 1), short(p.beat - 1), short(p.tick));
    // The measure length is looked up at the interval's end, counted from the song's start.
    return song.TickPerMeasure(end) * measures;
}
