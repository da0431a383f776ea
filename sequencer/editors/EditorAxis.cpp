/*
 * Converts between ticks and pixels for the graphic editors, decides how each kind of editor
 * answers an update hint, and finishes edits by handing over undo records and telling the views.
 * An edit asks CanEdit first, then makes its record with NewUndoRecord and passes it to
 * CommitEdit; a change of selection alone ends in CommitSelection.
 */
#include "EditorAxis.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/MusicCallback.h"

#include <algorithm>
#include <new>

// With zoom 240 and timebase 120 a tick is half a pixel wide, so tick 480 from start 0 lands at
// 240 + 40 = 280. Ticks 480 and 481 share that x, so XToTick cannot always return the tick that
// was put in.
int TimeAxis::TickToX(long tick) const {
    if (timebase <= 0)
        return margin;
    const double scale = double(zoom) / (4.0 * double(timebase));
    return int(double(tick - start) * scale) + margin;
}

long TimeAxis::XToTick(int x) const {
    if (zoom <= 0)
        return std::max(0L, start);
    // Multiplying in long long before dividing avoids overflow and keeps the precision: x 280
    // gives 240 * 120 * 4 / 240 = 480. An x left of the margin gives a tick before start, stopped
    // at 0.
    const long long tick = (long long)(x - margin) * timebase * 4 / zoom + start;
    return long(std::max(0LL, tick));
}

long TimeAxis::GetLastVisibleTick() const {
    if (zoom <= 0)
        return start;
    return long((long long)(clientRight - margin) * timebase * 4 / zoom + start);
}

HintAction EditorHintAction(EditorKind kind, LPARAM hint, bool fromSelf, int currentTrack,
                            bool showsTempo) {
    // Hints 0 to 255 are track numbers; the others are compared with the MDH_ constants.
    const bool track = hint >= 0 && hint <= 255;
    switch (kind) {
    case EditorKind::PIANO_ROLL:
        if (track)
            return hint == currentTrack ? HintAction::REPAINT : HintAction::NONE;
        if (hint == MDH_ALL)
            return HintAction::REFRESH;
        if (hint == MDH_SELECTION)
            return fromSelf ? HintAction::NONE : HintAction::REPAINT;
        return HintAction::NONE;
    case EditorKind::CONTROLLER:
        // Any track's hint repaints the graph, whichever track it shows and whoever sent it.
        if (track || hint == MDH_ALL || hint == MDH_SELECTION)
            return HintAction::REPAINT;
        if (hint == MDH_TEMPO && showsTempo)
            return HintAction::REPAINT;
        return HintAction::NONE;
    case EditorKind::STAFF:
        if (track)
            return HintAction::REBUILD_TRACK;
        switch (hint) {
        case MDH_ALL:
            return HintAction::REBUILD_ALL;
        case MDH_SELECTION:
            return fromSelf ? HintAction::NONE : HintAction::REPAINT;
        case MDH_ACTIVE_TRACK:
            return HintAction::REFILL_TRACK_LIST;
        case MDH_LYRIC_MARK:
            return HintAction::PLACE_LYRIC_STRIP;
        default:
            return HintAction::NONE;
        }
    }
    return HintAction::NONE;
}

bool CanEdit(CMusic* song) {
    return song != nullptr && !song->IsPlay() && song->GetNumTracks() != 0;
}

CMusicBackupData* NewUndoRecord(CMusic* song, DWORD code) {
    // A failed allocation gives null instead of an exception, which callers must test for.
    return new (std::nothrow) CMusicBackupData(song, code);
}

void CommitEdit(CMusic* song, CMusicBackupData* chain, platform::Document* document, LPARAM hint) {
    if (chain != nullptr)
        song->Backup(chain);
    // The null sender means no editor can take the hint for its own, so the editing one updates
    // too.
    if (document != nullptr)
        document->UpdateAllViews(nullptr, hint, nullptr);
}

void CommitSelection(CMusic* song, platform::Document* document, platform::View* sender) {
    song->UpdateFromThru(0, 1);
    if (document != nullptr)
        document->UpdateAllViews(sender, MDH_SELECTION, nullptr);
}

QString PositionText(CMusic* song, long tick, const char* name, int value) {
    short measure = 0, beat = 0, inBeat = 0;
    // Without a song the zeros stay and the text begins "1 : 1 : 0".
    if (song != nullptr)
        song->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    return QString::asprintf("%d : %d : %d %s(%d)", measure + 1, beat + 1, inBeat, name, value);
}
