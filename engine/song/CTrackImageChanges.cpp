// Display commands (image and page changes) of a lyric track: removing them all, and placing
// them at the pauses of the lyric by their length in milliseconds or by display lines.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

namespace {

enum DisplayCommand : BYTE {
    SHOW_IMAGE = 0,
    SPECIAL_PAGE = 1,
    CLEAR_PAGE = 2,
    TITLE_PAGE = 3,
    INTERLUDE_PAGE = 4,
};

constexpr BYTE TEXT_KIND_DISPLAY = 1;

// Walks the syllables of a track in order while display commands are inserted before them:
// the walk stays on the current syllable whatever an insert moves, and keeps the end of the
// syllable before it (tick 0 and msec 0 before the first).
class SyllableWalk {
public:
    explicit SyllableWalk(CTrack& track) : m_track(track) {}

    // Moves to the next syllable; false at the end of the track.
    bool Next() {
        if (m_index >= 0) {
            const tagEVENT& e = Current();
            previousIndex = m_index;
            previousEndTick = long(e.tick) + e.duration;
            previousEndMsec = long(e.msec) + e.durationMsec;
        }
        for (++m_index; m_index < m_track.GetNumEvents(); ++m_index) {
            if (Current().type == EVT_LYRIC)
                return true;
        }
        return false;
    }

    const tagEVENT& Current() { return *m_track.GetEvent(DWORD(m_index), 1); }
    // The pause before the current syllable, in milliseconds.
    long Gap() { return long(Current().msec) - previousEndMsec; }

    // Inserts a command at `tick`; false when the insert fails.
    bool Insert(long tick, BYTE command) {
        // A command owns an empty text slot, as commands read from files do, so that deleting
        // it frees nothing that belongs to another event.
        const long slot = m_track.AddTextBuffer(nullptr, TEXT_KIND_DISPLAY);
        if (slot < 0)
            return false;
        DWORD at = 0;
        if (!m_track.InsertEvent(tick, 0, 0, DWORD(slot), EVT_DISPLAY, command, &at, 1)) {
            m_track.DeleteTextBuffer(DWORD(slot));
            return false;
        }
        if (long(at) <= m_index)
            ++m_index;
        if (long(at) <= previousIndex)
            ++previousIndex;
        ++inserted;
        return true;
    }

    long previousIndex = -1;
    long previousEndTick = 0;
    long previousEndMsec = 0;
    long inserted = 0;

private:
    CTrack& m_track;
    long m_index = -1;
};

} // namespace

int CTrack::DeleteAllImageChanges() {
    if (!IsLyric() || !HasLyric())
        return -1;
    int deleted = 0;
    for (long i = GetNumEvents() - 1; i >= 0; --i) {
        if (m_events[i].type == EVT_DISPLAY && DeleteEvent(DWORD(i), 1))
            ++deleted;
    }
    MarkChanged();
    return deleted;
}

long CTrack::AutoInsertImageChanges(long gapMs) {
    if (!HasLyric() || GetNumEvents() < 2)
        return -1;
    SyllableWalk walk(*this);
    while (walk.Next()) {
        if (walk.Gap() >= gapMs && walk.previousEndMsec > gapMs &&
            !walk.Insert(walk.previousEndTick, SHOW_IMAGE))
            return -1;
    }
    return walk.inserted;
}

long CTrack::AutoInsertImageChanges(long gap1, long gap2) {
    if (!HasLyric() || GetNumEvents() < 2)
        return 0;
    SyllableWalk walk(*this);
    while (walk.Next()) {
        if (walk.previousEndMsec <= gap1)
            continue;
        const long gap = walk.Gap();
        const bool ok = gap >= gap2   ? walk.Insert(walk.previousEndTick, SPECIAL_PAGE)
                        : gap >= gap1 ? walk.Insert(walk.previousEndTick, SHOW_IMAGE)
                                      : true;
        if (!ok)
            return -1;
    }
    return walk.inserted;
}

long CTrack::AutoInsertImageChanges(long a, long b, long c, long d) {
    if (!HasLyric() || GetNumEvents() < 2 || m_music == nullptr)
        return 0;
    SyllableWalk walk(*this);
    long measure = m_music->TickPerMeasure(0);
    long firstIndex = 0;
    while (firstIndex < GetNumEvents() && m_events[firstIndex].type != EVT_LYRIC)
        ++firstIndex;
    const long first = firstIndex < GetNumEvents() ? long(m_events[firstIndex].tick) : 0;
    if (first >= 3 * measure) {
        if (!walk.Insert(0, TITLE_PAGE) || !walk.Insert(first - 2 * measure, CLEAR_PAGE) ||
            !walk.Insert(first - 2 * measure, SHOW_IMAGE))
            return -1;
    }
    long lines = 0;
    long reference = 0; // end msec of the first syllable of the line before
    while (walk.Next()) {
        if (walk.previousIndex < 0 || CheckEndOfLine(walk.previousIndex) == -1)
            continue;
        ++lines;
        const long tick = walk.Current().tick;
        measure = m_music->TickPerMeasure(tick);
        const long gap = long(walk.Current().msec) - reference;
        const long end = walk.previousEndTick;
        bool ok = true;
        if (gap >= b && reference > a && tick - end >= 3 * measure) {
            ok = walk.Insert(end, SPECIAL_PAGE) && walk.Insert(end, INTERLUDE_PAGE) &&
                 walk.Insert(tick - 2 * measure, CLEAR_PAGE) &&
                 walk.Insert(tick - 2 * measure, SHOW_IMAGE);
            lines = 0;
        } else if (lines >= (gap >= a && reference > a ? c : d)) {
            ok = walk.Insert(end, SHOW_IMAGE);
            lines = 0;
        }
        if (!ok)
            return -1;
        reference = long(walk.Current().msec) + walk.Current().durationMsec;
    }
    return walk.inserted;
}
