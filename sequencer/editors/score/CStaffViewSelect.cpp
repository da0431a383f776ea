// The score pane's selection: the rubber band, the selection drag that moves or copies the
// pressed note or the track's selection (a click selects), and the notes the event list lights
// up. The band and the box are drawn inverting over the painted rows.

#include "editors/score/CStaffView.h"
#include "editors/score/ScoreCanvas.h"

#include "editors/EditorAxis.h"
#include "edits/NoteEdits.h"

#include <records/EventFields.h>
#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>

// ScoreGrid() is consulted only while the edit tool bar exists; without it the grid argument is 3.
long CStaffView::Snap(long tick) const {
    return SnapTick(tick, m_editToolBar ? ScoreGrid() : 3);
}

// Staves are selected like lines of text: the top staff gives the notes at or below the upper
// corner's pitch, the bottom staff those at or above the lower corner's, and staves between give
// all. A band from track 2 at pitch 72 to track 4 at pitch 48 takes 0..72, 0..127 and 48..127.
// Within a single track both corners limit the pitch.
void CStaffView::SelectInBand(const ScorePoint& from, const ScorePoint& to, bool additive) {
    if (!additive)
        m_song->DeselectAll(0);
    const int first = std::min(from.track, to.track), last = std::max(from.track, to.track);
    const long t0 = std::min(from.tick, to.tick), t1 = std::max(from.tick, to.tick);
    const ScorePoint& upper = from.track <= to.track ? from : to;
    const ScorePoint& lower = from.track <= to.track ? to : from;
    for (int t = first; t <= last; ++t) {
        if (!IsShownStaff(t))
            continue;
        long firstEvent = -1, lastEvent = -1;
        // The range found is just a bracket of indices; the loop below tests kind, key and tick
        // again, with t0 and t1 both included.
        m_notation.FindEventRange(t, t0, t1 + 1, firstEvent, lastEvent);
        if (firstEvent < 0)
            continue;
        int low = 0, high = 127;
        if (first == last) {
            low = std::min(from.pitch, to.pitch), high = std::max(from.pitch, to.pitch);
        } else if (t == first) {
            high = upper.pitch;
        } else if (t == last) {
            low = lower.pitch;
        }
        CTrack* track = m_song->GetTrack(t);
        const tagEVENT* events = m_song->GetEvents(BYTE(t));
        for (long i = firstEvent; i <= lastEvent; ++i)
            if (CTrack::IsNote(events[i]) && NoteKey(events[i]) >= low &&
                NoteKey(events[i]) <= high && events[i].tick >= t0 && events[i].tick <= t1)
                track->Select(i);
    }
    CommitSelection(m_song, GetDocument(), this);
    update();
}

// Returns false and leaves box untouched when the track has no selected note. Only the extent
// fields are written, so the caller must reset the offsets itself.
bool CStaffView::SelectionBounds(int track, SelectionBox& box) const {
    const tagEVENT* events = m_song->GetEvents(BYTE(track));
    const long count = m_song->GetNumEvents(BYTE(track));
    bool any = false;
    long first = 0, end = 0;
    int low = 127, high = 0;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        if (!CTrack::IsNote(e) || !(e.flags & EVENT_SELECTED))
            continue;
        // Until any is set, first and end hold no real value; without the test the initial 0 would
        // win every minimum.
        first = any ? std::min<long>(first, e.tick) : e.tick;
        end = any ? std::max<long>(end, e.tick + e.duration) : e.tick + e.duration;
        low = std::min(low, NoteKey(e));
        high = std::max(high, NoteKey(e));
        any = true;
    }
    if (!any)
        return false;
    box.first = Snap(first);
    // The box ends on the last tick sounded, not the one after: a note at 480 lasting 120 gives
    // 599 before snapping. The maximum keeps a note of length 0 from ending before it starts.
    box.last = Snap(std::max(end - 1, first));
    box.low = low;
    box.high = high;
    return true;
}

// The caller must pass a valid track and event index, as neither is checked. Whether the note was
// selected is recorded now, since the release and the Delete key choose between the whole
// selection and this one note by it.
void CStaffView::StartSelectionDrag(const ScorePoint& at) {
    const tagEVENT& e = m_song->GetEvents(BYTE(at.track))[at.event];
    m_gesture = Gesture::SELECTION;
    m_pressedSelected = e.flags & EVENT_SELECTED;
    m_box = SelectionBox{};
    if (m_pressedSelected && SelectionBounds(at.track, m_box)) {
        // DrawBand takes its pen width from here, so a box around the whole selection is told
        // apart from one around a single note.
        m_box.width = 3;
    } else {
        m_box.first = Snap(e.tick);
        m_box.last = Snap(e.tick + std::max<long>(e.duration, 1) - 1);
        m_box.low = m_box.high = NoteKey(e);
    }
    update();
}

// The box follows the pointer by whole grid steps; its keys follow within the track's row and
// step by a semitone per move while the pointer is above or below that row, never leaving 0..127.
void CStaffView::MoveSelectionBox(const ScorePoint& at, QPoint point) {
    // Both ticks are already snapped, so their difference is the offset from the press and not
    // from the last move.
    m_box.dTick = at.snapped - m_pressed.snapped;
    const int row = RowOfTrack(m_pressed.track);
    if (row >= 0) {
        const tagSTAFFROW& r = m_rows[std::size_t(row)];
        // Starting from the present offset lets each move outside the row add one more semitone,
        // while inside the row the offset is set afresh from the pointer's pitch.
        int d = m_box.dPitch;
        if (point.y() < r.rowTop)
            d += 1;
        else if (point.y() > r.rowBottom)
            d -= 1;
        else if (at.track == m_pressed.track)
            d = at.pitch - m_pressed.pitch;
        // A step that would leave the range is refused whole instead of clamped, which keeps the
        // box's height: with keys 60 to 120 an offset of 8 would reach 128, so the previous offset
        // stays.
        if (m_box.low + d >= 0 && m_box.high + d <= 127)
            m_box.dPitch = d;
    }
    update();
}

// Ends the drag by one of four ways: a click alters the selection, a selected note shifts the
// track's selection, an additive drag inserts a copy of the single note, and any other drag moves
// that note.
void CStaffView::FinishSelectionDrag() {
    // The box may not start before tick 0: with first at 240 and an offset of -480, only -240 is
    // applied.
    const long dTick = std::max(m_box.dTick, -m_box.first);
    const int dPitch = m_box.dPitch;
    const int trackNumber = m_pressed.track;
    CTrack* track = m_song->GetTrack(trackNumber);
    // The index stored at the press is checked against the present event count, because the code
    // below uses it directly.
    if (!track || m_pressed.event >= m_song->GetNumEvents(BYTE(trackNumber)))
        return;
    // With m_c at 480 the limit is 30 ticks, so an offset of 29 with no pitch change is still a
    // click.
    if (dPitch == 0 && std::labs(dTick) < m_c / 16) {
        // A click changes the selection only.
        if (m_additive) {
            track->Reverse(m_pressed.event);
        } else if (!m_pressedSelected) {
            // Reached only for an unselected note; a plain click on a selected one leaves the
            // selection as it is.
            m_song->DeselectAll(1);
            track->Select(m_pressed.event);
        }
        CommitSelection(m_song, GetDocument(), this);
        update();
        return;
    }
    const tagEVENT e = m_song->GetEvents(BYTE(trackNumber))[m_pressed.event];
    const int pitch = std::clamp(NoteKey(e) + dPitch, 0, 127);
    // The single note's new place is counted from the snapped box start, not from its own tick, so
    // a note that stood off the grid lands on it.
    const long tick = m_box.first + dTick;
    if (m_pressedSelected) {
        if (ShiftSelectedNotes(m_song, track, m_additive, dTick, dPitch))
            Notify(trackNumber);
    } else if (m_additive) {
        if (const auto note =
                ScoreNote(tick, e.duration, pitch, MsgVelocity(e.msg), MsgChannel(e.msg), 0))
            InsertNotes(m_song, trackNumber, {*note}, UNDO_INSERT_NOTE, UNDO_FURTHER_NOTES);
        Notify(trackNumber);
    } else {
        MoveNote(trackNumber, m_pressed.event, trackNumber, tick, pitch, UNDO_CHANGE_NOTE, false);
    }
    m_song->UpdateFromThru(0, 1);
}

QRect CStaffView::SelectionRect() const {
    const int x1 = XFromTick(PaddedTick(m_box.first + m_box.dTick));
    const int x2 =
        std::max(XFromTick(PaddedTick(m_box.last + m_box.dTick)), x1 + int(m_metrics.qAdvance));
    // The key is read at the box's original start, so the same staff spelling serves both edges
    // throughout the drag.
    const int key = KeyAt(m_box.first);
    const int half = int(m_metrics.s() / 2) + 1;
    const int top = YFromPitch(m_pressed.track, m_box.high + m_box.dPitch, key) - half;
    const int bottom = YFromPitch(m_pressed.track, m_box.low + m_box.dPitch, key) + half;
    return QRect(QPoint(x1, top), QPoint(x2, bottom));
}

void CStaffView::DrawBand(QPainter& painter) const {
    if (m_gesture != Gesture::BAND && m_gesture != Gesture::SELECTION)
        return;
    painter.save();
    // With a black pen this mode inverts the pixels beneath, so the outline shows on both light
    // and dark parts of the score.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(Qt::black, m_gesture == Gesture::BAND ? 1 : m_box.width));
    painter.setBrush(Qt::NoBrush);
    painter.setClipRect(QRect(m_noteAreaX + 1, 0, width(), height()));
    // The band can be dragged in any direction, so its corners are put in order first.
    painter.drawRect(m_gesture == Gesture::BAND ? QRect(m_bandStart, m_bandEnd).normalized()
                                                : SelectionRect());
    painter.restore();
}

// Lights a note in a colour, or puts it out when colour is 0. Notes outside the visible ticks are
// ignored. A track with no row on screen is brought into view only when flags contains
// EVENT_SELECTED; otherwise the call does nothing.
void CStaffView::HighlightEvent(int track, int event, int colour, int flags) {
    if (!m_song || !LargeEnough() || track < 0 || track > 255 || !IsShownStaff(track))
        return;
    CTrack* object = m_song->GetTrack(track);
    const tagEVENT* e = object ? object->GetEvent(DWORD(event), 1) : nullptr;
    if (!e || !CTrack::IsNote(*e) || e->tick < m_startTick || e->tick > GetRightTick())
        return;
    if (RowOfTrack(track) < 0) {
        if (!(flags & EVENT_SELECTED))
            return;
        m_currentTrack = track;
        SyncTrackAndRow(0, track);
        SetVerticalScroll();
    }
    // Dropping the old entry first keeps at most one highlight per note, so a second call replaces
    // the colour.
    std::erase_if(m_highlights,
                  [&](const Highlight& h) { return h.track == track && h.event == event; });
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    if (colour != 0)
        m_highlights.push_back(
            {track, event, QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF)});
    update();
}

// The lit notes' heads over the drawn rows, on every piece of a tied note.
void CStaffView::DrawHighlights(QPainter& painter) {
    if (m_highlights.empty() || !m_mapValid)
        return;
    QFont textFont = font();
    PainterCanvas canvas(painter, *m_font, textFont);
    const StaffLayout staves(m_song, m_spelling, m_metrics, QFontMetricsF(textFont, this));
    for (const Highlight& h : m_highlights) {
        const int row = RowOfTrack(h.track);
        // A highlight stores only track and event indices, so the event is looked up at each
        // drawing and an entry that no longer resolves is skipped.
        CTrack* track = m_song->GetTrack(h.track);
        const tagEVENT* e = track ? track->GetEvent(DWORD(h.event), 1) : nullptr;
        if (row < 0 || !e)
            continue;
        const tagSTAFFROW& r = m_rows[std::size_t(row)];
        const bool grand = r.kind == STAFF_GRAND;
        // On a grand staff, keys below the split go to the second staff, which has its own items,
        // item range and origin.
        const int staff = grand && NoteKey(*e) < TrackSettings(h.track).splitKey ? 1 : 0;
        const int clef = grand ? staff : r.kind == STAFF_BASS ? 1 : 0;
        const std::vector<tagNOTATIONITEM>& items = m_notation.Items(h.track, staff);
        // The row's range is cut to the items that exist; with an empty list last is at most -1
        // and the loop does not run.
        const int last = std::min(staff == 0 ? r.lastItem : r.lastItem2, int(items.size()) - 1);
        for (int i = std::max(staff == 0 ? r.firstItem : r.firstItem2, 0); i <= last; ++i) {
            const tagNOTATIONITEM& item = items[std::size_t(i)];
            if (item.IsRest() || item.eventIndex != h.event)
                continue;
            // With m_c at 480 the limit below is 60 + 30 = 90 ticks. A shorter item moves right by
            // half its drawn span less half of qAdvance, and must match the rows or the lit head
            // would miss the note.
            qreal x = XFromTick(PaddedTick(item.start));
            // Short notes stand in the middle of their span, as the rows draw them.
            if (item.length < (m_c >> 3) + (m_c >> 4))
                x += m_zoom / (4.0 * m_c) * item.length / 2 - m_metrics.qAdvance / 2;
            const qreal y = staves.CellTop(staff == 0 ? r.origin : r.origin2,
                                           staves.PositionOf(item.pitch, KeyAt(item.start), clef));
            canvas.Glyph(x, y, StaffLayout::HighlightHead(item.noteClass), h.colour);
        }
    }
}
