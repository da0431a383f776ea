// The piano roll's mouse: what the left button's drags do (insert, copy, move, resize, velocity
// stick, keyboard-strip range, rubber band, group move and copy, free-line outline) and the
// right button's note edit dialog. Each change is one undo step.
#include "CPRollView.h"

#include "editors/NoteEditing.h"

#include "app/CSequencerApp.h"
#include "common/NoteNames.h"
#include "toolbars/CEditToolBar.h"

#include "seqcore/CTrack.h"

#include <QMouseEvent>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The key sits in bits 8 to 15 of the packed message, between the status byte and the velocity.
// For example, 0x643C90 holds status 0x90, key 0x3C (60) and velocity 0x64 (100).
int KeyOf(const tagEVENT& e) {
    return int((e.msg >> 8) & 0xFF);
}

// Falls back to the plain arrow when there is no application object to supply the cursor.
QCursor RollCursor(UINT id) {
    CSequencerApp* app = CSequencerApp::Instance();
    return app != nullptr ? app->Cursor(id) : QCursor(Qt::ArrowCursor);
}

} // namespace

// Without a toolbar the roll behaves as if the note tool were chosen, so drawing and moving notes
// still work.
int CPRollView::EditTool() const {
    return GetEditToolBar() != nullptr ? GetEditToolBar()->GetEditMode()
                                       : int(CEditToolBar::MODE_NOTE);
}

int CPRollView::ToolChannel() const {
    return GetEditToolBar() != nullptr ? GetEditToolBar()->FirstChannel(m_currentTrack) : 0;
}

// Clamps both before and after snapping, so the result is never negative whatever SnapTick
// returns.
long CPRollView::PlaceTick(long tick) const {
    tick = std::max(0L, tick);
    return m_snap ? std::max(0L, SnapTick(tick)) : tick;
}

// Keeps a resized note from shrinking to nothing or turning backwards. The shortest length is one
// grid step with snap on, otherwise an eighth of m_timebase: with a timebase of 480 and a note at
// 960, a pointer at 970 gives an end of 1020. If m_hitNote no longer names an event, the tick
// comes back unchanged.
long CPRollView::ResizeEnd(long tick) const {
    long count = 0;
    const tagEVENT* events = Events(&count);
    if (events == nullptr || m_hitNote < 0 || m_hitNote >= count)
        return tick;
    const long start = events[m_hitNote].tick;
    return std::max(tick, start + (m_snap ? GridStep() : m_timebase / 8));
}

void CPRollView::SoundNote(int key, int velocity) {
    if (CMusic* song = GetMusic())
        song->SendShortMsg(m_currentTrack, NoteMessage(ToolChannel(), key, velocity));
}

// Sends a note-off (status 0x80) with zero velocity. Key 60 on channel 2 becomes 0x3C82. The
// channel is the toolbar's, as in SoundNote, so both messages reach the same one.
void CPRollView::SilenceNote(int key) {
    if (CMusic* song = GetMusic())
        song->SendShortMsg(m_currentTrack, 0x80u | DWORD(ToolChannel()) | DWORD(key & 0x7F) << 8);
}

// Holds at most one preview key at a time: the previous one is silenced before m_soundingKey is
// overwritten, because that field is the sole record of which key still needs its note-off.
void CPRollView::Sound(int key) {
    if (m_soundingKey != NO_KEY)
        SilenceNote(m_soundingKey);
    m_soundingKey = BYTE(key);
    SoundNote(key, m_defaultVelocity);
}

void CPRollView::ShowPosition(long tick, int key) {
    if (GetEditToolBar() == nullptr)
        return;
    char name[8] = {};
    NoteNumberToName(BYTE(key), name);
    GetEditToolBar()->SetPositionText(PositionText(GetMusic(), tick, name, key));
}

void CPRollView::ShowValue(const char* label, long value) {
    if (GetEditToolBar() != nullptr)
        GetEditToolBar()->SetPositionText(QString::asprintf("%s(%ld)", label, value));
}

// Mode 1 hides the tip and the other arguments are then not used; any other mode shows it or
// refreshes its place and text. The length and velocity come from m_dragLength and m_dragVelocity,
// so those must be set first.
void CPRollView::ShowNoteTip(QPoint at, long tick, int key, int mode) {
    if (!m_infoTip)
        return;
    // The old rectangle is taken before the position and text change, so the update at the end
    // covers both the old and the new place and leaves no remains on screen.
    const QRect before = TipRect();
    m_tipShown = mode != 1;
    if (m_tipShown) {
        // The anchor is held between the keyboard strip and the right edge, and within the height
        // of the view.
        m_tipAt = QPoint(std::min(ClientRight(), std::max(at.x(), int(m_margin))),
                         std::min(height(), std::max(at.y(), 0)));
        short measure = 0, beat = 0, inBeat = 0;
        GetMusic()->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
        char name[8] = {};
        NoteNumberToName(BYTE(key), name);
        // A custom format must take the same arguments in the same order as the default: three
        // integers, a string, then three integers. Measure and beat are counted from zero
        // internally, hence the added 1 in the text.
        const QByteArray format = m_tipFormat.isEmpty()
                                      ? QByteArrayLiteral("%d : %d : %d  %s(%d)  %d  %d")
                                      : m_tipFormat.toLatin1();
        m_tipText = QString::asprintf(format.constData(), measure + 1, beat + 1, inBeat, name, key,
                                      m_dragVelocity, int(m_dragLength));
    }
    update(before.united(TipRect()));
}

// A freshly drawn note starts at the snapped pointer. A moved or copied note keeps its distance
// from the pointer instead: a note at 480 grabbed at 500 has an offset of 20, so a pointer at 1000
// puts its start at 980 before snapping.
long CPRollView::DragStart(long tick, long snapped) const {
    return m_drag == NEW_NOTE && !m_copy ? std::max(0L, snapped) : PlaceTick(tick - m_tickOffset);
}

void CPRollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        CMusic* song = GetMusic();
        // The dialog stays shut during playback and while the left button is down, so it cannot
        // open in the middle of a drag.
        if (song == nullptr || song->IsPlay() || (event->buttons() & Qt::LeftButton))
            return;
        int key = 0;
        long tick = 0;
        PointToKeyTick(event->position().toPoint(), &key, &tick);
        const int hit = HitTestNote(key, tick);
        if (hit >= 0)
            EditNoteDialog(hit);
        return;
    }
    if (event->button() == Qt::LeftButton)
        LeftDown(event);
}

void CPRollView::LeftDown(QMouseEvent* event) {
    // Set before the checks below, so the matching release is still handled and can reset the drag
    // state even if this press starts nothing.
    m_captured = true;
    CMusic* song = GetMusic();
    if (!CanEdit(song) || (event->buttons() & Qt::RightButton))
        return;
    StartDragTimer();
    // A new press ends the flashing of the last free-line outline at once.
    m_flashTimer.stop();
    m_flash.clear();
    const QPoint pos = event->position().toPoint();
    int key = 0;
    long tick = 0;
    PointToKeyTick(pos, &key, &tick);
    // Shift or Ctrl keeps the existing selection; a press without them clears it wherever a new
    // selection is begun.
    const bool extend = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (pos.x() < m_margin) {
        if (!extend)
            song->DeselectAll(1);
        m_drag = KEYBOARD;
        m_firstKey = m_lastKey = key;
        Sound(key);
        update();
        return;
    }
    // Both ticks are passed on: hit tests need the raw one, since a snapped tick could fall
    // outside the note under the pointer, while new notes are placed at the snapped one.
    NoteAreaDown(event, key, tick, m_snap ? SnapTick(tick) : tick);
    update();
}

// Chooses the drag in a fixed order: a velocity stick first, whatever the tool, then the note
// tool, delete, rubber band, group, and last the free line. It records everything at the press
// that the move and end handlers later rely on.
void CPRollView::NoteAreaDown(QMouseEvent* event, int key, long tick, long snapped) {
    CMusic* song = GetMusic();
    const QPoint pos = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool extend = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    ShowPosition(snapped, key);
    m_hitNote = HitTestNote(key, tick);
    // A note under the pointer wins over a stick; sticks are tested only when no note was hit.
    m_hoverStick =
        m_sticksForCurrent && m_hitNote < 0 ? HitTestVelocityStick(pos.x(), pos.y(), tick) : -1;
    long count = 0;
    const tagEVENT* events = Events(&count);
    if (m_hoverStick >= 0) {
        m_drag = STICK;
        m_stickNote = m_hoverStick;
        m_stickVelocity = int((events[m_stickNote].msg >> 16) & 0x7F);
        m_stickLast = pos;
        // SoundNote is called directly, so m_soundingKey does not track this note and EndStick has
        // to silence it itself.
        SoundNote(KeyOf(events[m_stickNote]), m_stickVelocity);
        return;
    }
    const tagEVENT* hit = m_hitNote >= 0 ? &events[m_hitNote] : nullptr;
    const int tool = EditTool();
    if (tool == CEditToolBar::MODE_NOTE) {
        m_dragLast = pos;
        if (hit == nullptr) {
            m_drag = NEW_NOTE;
            m_copy = false;
            m_dragLength =
                GetEditToolBar() != nullptr ? GetEditToolBar()->GetNoteLength() : m_timebase;
            m_dragVelocity = m_defaultVelocity;
            m_dragChannel = ToolChannel();
            m_dragSelected = false;
            // A temporary event, never put in the track, lets NoteRect work out the bar that
            // follows the pointer.
            tagEVENT bar{};
            bar.tick = std::int32_t(snapped);
            bar.duration = std::int32_t(m_dragLength);
            bar.msg = NoteMessage(m_dragChannel, key, m_dragVelocity);
            m_dragBar = NoteRect(bar);
        } else {
            m_dragLength = hit->duration;
            m_dragVelocity = int((hit->msg >> 16) & 0x7F);
            m_dragChannel = int(hit->msg & 0x0F);
            m_dragSelected = (hit->flags & 1) != 0;
            // The distance from the note's start to the grab point. It is subtracted again when
            // the note is placed, so the note does not jump to the pointer.
            m_tickOffset = tick - hit->tick;
            m_dragBar = NoteRect(*hit);
            // Ctrl leaves the original in the track and drags a copy, which shares the NEW_NOTE
            // path and is told apart by m_copy.
            if (ctrl) {
                m_drag = NEW_NOTE;
                m_copy = true;
            } else if (m_hitLeftHalf) {
                m_drag = MOVE;
                // The lifted note is held in m_lifted until EndMove drops it or PutBackLiftedNote
                // restores it. All the values needed from hit are read above, before the track
                // changes, and m_hitNote is cleared because its index no longer stands for this
                // note.
                m_lifted = LiftNote(song, m_currentTrack, DWORD(m_hitNote));
                m_hitNote = -1;
            } else {
                m_drag = RESIZE;
                m_resizeEnd = hit->tick + hit->duration;
            }
        }
        // A resize has no tip; it reports its duration through the toolbar as the pointer moves.
        if (m_drag != RESIZE)
            ShowNoteTip(pos, DragStart(tick, snapped), key, -1);
        Sound(key);
        return;
    }
    // Deleting happens on the press itself, so m_drag is left alone and the release has nothing to
    // finish.
    if (tool == CEditToolBar::MODE_DELETE) {
        if (hit != nullptr)
            DeleteOneNote(m_hitNote);
        return;
    }
    if (hit == nullptr && tool == CEditToolBar::MODE_SELECTION) {
        if (!extend)
            song->DeselectAll(1);
        m_drag = RUBBER_BAND;
        m_boxT1 = m_boxT2 = tick;
        m_boxK1 = m_boxK2 = key;
        return;
    }
    // Reached for a hit note with any tool other than note and delete. Whether this turns out to
    // be a click or a drag is decided in EndGroup.
    if (hit != nullptr) {
        m_drag = GROUP;
        m_additive = extend;
        m_hitWasSelected = (hit->flags & 1) != 0;
        if (m_hitWasSelected) {
            // The limits start inside out, left beyond the end of the song and right at 0, so the
            // first selected note replaces them and later ones can only widen the box.
            m_boxT1 = song->GetTotalTS() + 100;
            m_boxT2 = 0;
            m_boxK1 = 127;
            m_boxK2 = 0;
            for (long i = 0; i < count; ++i) {
                const tagEVENT& e = events[i];
                if (!CTrack::IsNote(e) || !(e.flags & 1))
                    continue;
                m_boxT1 = std::min<long>(m_boxT1, e.tick);
                m_boxT2 = std::max<long>(m_boxT2, e.tick + e.duration);
                m_boxK1 = std::min(m_boxK1, KeyOf(e));
                m_boxK2 = std::max(m_boxK2, KeyOf(e));
            }
        } else {
            m_boxT1 = hit->tick;
            m_boxT2 = hit->tick + hit->duration;
            m_boxK1 = m_boxK2 = KeyOf(*hit);
        }
        // Kept apart from m_boxT1, which moves with the drag, so EndGroup can measure how far the
        // snapped left edge has travelled.
        m_boxLeftAtDown = m_boxT1;
        // Two anchors are needed: m_anchorTick and m_anchorKey advance with each move, while the
        // down anchors stay at the press to give the total shift.
        m_anchorTick = m_downAnchorTick = tick;
        m_anchorKey = m_downAnchorKey = key;
        m_tickOffset = tick - hit->tick;
        return;
    }
    if (!extend)
        song->DeselectAll(1);
    m_drag = FREE_LINE;
    m_points.assign(1, pos);
    m_crossings.clear();
    m_firstLineKey = m_lineKey = key;
    // The first point is stored twice: as the start of the next segment, and as the place where
    // EndFreeLine closes the outline.
    m_firstLineTick = m_lineTick = tick;
}

void CPRollView::mouseMoveEvent(QMouseEvent* event) {
    CMusic* song = GetMusic();
    if (!CanEdit(song))
        return;
    const QPoint pos = event->position().toPoint();
    int key = 0;
    long tick = 0;
    PointToKeyTick(pos, &key, &tick);
    MoveDrag(pos, key, tick, m_snap ? SnapTick(tick) : tick);
}

// Serves both real mouse moves and OnAutoScrolled, which calls it with an unmoved pointer over
// scrolled content. With no drag running it updates only the hover state and the cursor.
void CPRollView::MoveDrag(QPoint pos, int key, long tick, long snapped) {
    // With the note tool the preview follows the pointer from key to key. Stick and resize drags
    // keep their pitch, and the keyboard strip does its own switching below.
    if (EditTool() == CEditToolBar::MODE_NOTE && m_drag != STICK && m_drag != RESIZE &&
        m_drag != KEYBOARD && m_soundingKey != NO_KEY && key != m_soundingKey)
        Sound(key);
    switch (m_drag) {
    case NONE: {
        m_hoverNote = HitTestNote(key, tick);
        long count = 0;
        const tagEVENT* events = Events(&count);
        ShowPosition(m_hoverNote >= 0 ? long(events[m_hoverNote].tick) : snapped, key);
        m_hoverStick = m_hoverNote < 0 && m_sticksForCurrent
                           ? HitTestVelocityStick(pos.x(), pos.y(), tick)
                           : -1;
        // Zero stands for the plain arrow. A stick takes precedence over a note, a note over the
        // tool's own cursor, and the keyboard strip over them all.
        UINT cursor = 0;
        if (m_hoverStick >= 0)
            cursor = 162;
        else if (m_hoverNote >= 0 && EditTool() == CEditToolBar::MODE_NOTE)
            cursor = m_hitLeftHalf ? 145 : 147;
        else
            cursor = std::array<UINT, 4>{140, 0, 142, 187}[size_t(EditTool() & 3)];
        if (pos.x() <= m_margin)
            cursor = 151;
        setCursor(cursor == 0 ? QCursor(Qt::ArrowCursor) : RollCursor(cursor));
        return;
    }
    case KEYBOARD:
        if (key != m_lastKey && m_soundingKey != NO_KEY)
            Sound(key);
        m_lastKey = key;
        break;
    case STICK: {
        long count = 0;
        const tagEVENT* events = Events(&count);
        // Moving right or up raises the velocity by one per pixel. From 100, a move of 5 right and
        // 3 down gives 102. The lower limit is 1 because MIDI treats a note-on with velocity 0 as
        // a note-off. The clamped value is carried on, so turning back after overshooting takes
        // effect at once.
        m_stickVelocity = std::clamp(
            m_stickVelocity + (pos.x() - m_stickLast.x()) + (m_stickLast.y() - pos.y()), 1, 127);
        m_stickLast = pos;
        if (events != nullptr && m_stickNote < count) {
            SilenceNote(KeyOf(events[m_stickNote]));
            SoundNote(KeyOf(events[m_stickNote]), m_stickVelocity);
        }
        ShowValue("Velocity", m_stickVelocity);
        break;
    }
    case NEW_NOTE:
    case MOVE: {
        // The bar follows the pointer pixel by pixel without snapping; the tip and the position
        // text show where the note would start.
        m_dragBar.translate(pos - m_dragLast);
        m_dragLast = pos;
        const bool inside =
            pos.x() > m_margin && pos.x() < ClientRight() && pos.y() > 0 && pos.y() < height();
        const long start = DragStart(tick, snapped);
        // Leaving the note area hides the tip and coming back shows it again. While outside with
        // the tip already hidden, nothing is called.
        if (inside || m_tipShown)
            ShowNoteTip(pos, start, key, !inside ? 1 : m_tipShown ? 0 : -1);
        ShowPosition(start, key);
        break;
    }
    case RESIZE: {
        m_resizeEnd = ResizeEnd(snapped);
        long count = 0;
        const tagEVENT* events = Events(&count);
        if (events != nullptr && m_hitNote >= 0 && m_hitNote < count)
            ShowValue("Duration", m_resizeEnd - events[m_hitNote].tick);
        break;
    }
    case RUBBER_BAND:
        m_boxT2 = tick;
        m_boxK2 = key;
        break;
    case GROUP:
        // Each move shifts the box by the step since the last one, which is why the anchors are
        // advanced only after all four sides have been moved.
        m_boxT1 += tick - m_anchorTick;
        m_boxT2 += tick - m_anchorTick;
        m_boxK1 += key - m_anchorKey;
        m_boxK2 += key - m_anchorKey;
        m_anchorTick = tick;
        m_anchorKey = key;
        ShowPosition(m_hitWasSelected ? PlaceTick(std::min(m_boxT1, m_boxT2))
                                      : PlaceTick(tick - m_tickOffset),
                     key);
        break;
    case FREE_LINE: {
        // Must run before m_lineKey and m_lineTick are overwritten, since they hold the start of
        // this segment.
        AddEdgeCrossings(m_lineKey, m_lineTick, key, tick);
        m_points.push_back(pos);
        const int hit = HitTestNote(key, tick);
        if (hit >= 0)
            Track()->Select(hit);
        m_lineKey = key;
        m_lineTick = tick;
        ShowPosition(tick, key);
        break;
    }
    }
    update();
}

void CPRollView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click to mouseDoubleClickEvent, which does not set
    // m_captured, so the release that follows it is ignored here.
    if (event->button() != Qt::LeftButton || !m_captured)
        return;
    m_captured = false;
    StopDragTimer();
    CMusic* song = GetMusic();
    // Editing may have become impossible since the press. The drag is then undone rather than
    // finished, which also returns a lifted note to the track.
    if (!CanEdit(song)) {
        CancelDrag();
        return;
    }
    int key = 0;
    long tick = 0;
    PointToKeyTick(event->position().toPoint(), &key, &tick);
    EndDrag(key, tick, m_snap ? SnapTick(tick) : tick);
}

void CPRollView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    CMusic* song = GetMusic();
    if (event->button() == Qt::LeftButton && song != nullptr && pos.x() > m_margin)
        song->SetPosition(XToTick(pos.x()), -1, 1);
}

// Finishes the drag: stops the preview and hides the tip, then hands over to the handler for its
// kind. m_drag goes back to NONE before the handlers run, so the kind is kept in a local.
void CPRollView::EndDrag(int key, long tick, long snapped) {
    CMusic* song = GetMusic();
    const Drag drag = m_drag;
    if (drag == KEYBOARD) {
        if (m_soundingKey != NO_KEY)
            SilenceNote(m_soundingKey);
        m_soundingKey = NO_KEY;
        m_drag = NONE;
        // The strip selects across the whole length of the song, for the keys between the press
        // and the last key reached.
        SelectNotesInRange(0, m_firstKey, song->GetTotalTS(), m_lastKey);
        CommitSelection(song, GetDocument(), this);
        update();
        return;
    }
    ShowPosition(snapped, key);
    if (m_tipShown)
        ShowNoteTip(QPoint(), 0, 0, 1);
    if (EditTool() == CEditToolBar::MODE_NOTE && m_soundingKey != NO_KEY) {
        SilenceNote(m_soundingKey);
        m_soundingKey = NO_KEY;
    }
    m_drag = NONE;
    switch (drag) {
    case STICK:
        EndStick();
        break;
    case NEW_NOTE:
        EndNewNote(key, tick, snapped);
        break;
    case MOVE:
        EndMove(key, tick);
        break;
    case RESIZE:
        EndResize(tick);
        break;
    case RUBBER_BAND:
        SelectNotesInRange(m_boxT1, m_boxK1, tick, key);
        CommitSelection(song, GetDocument(), this);
        break;
    case GROUP:
        EndGroup(key, tick);
        break;
    case FREE_LINE:
        EndFreeLine(key, tick);
        break;
    default:
        break;
    }
    update();
}

// The track was not touched during the drag; the velocity gathered in m_stickVelocity is written
// here, in a single change. The event is fetched again because the stored index may no longer be
// valid.
void CPRollView::EndStick() {
    CMusic* song = GetMusic();
    CTrack* track = Track();
    const tagEVENT* e = track != nullptr ? track->GetEvent(DWORD(m_stickNote), 1) : nullptr;
    if (e == nullptr)
        return;
    SilenceNote(KeyOf(*e));
    NoteChange change;
    change.velocity = BYTE(m_stickVelocity);
    if (!ChangeNote(song, m_currentTrack, DWORD(m_stickNote), change, UNDO_CHANGE))
        return;
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}

void CPRollView::EndNewNote(int key, long tick, long snapped) {
    CMusic* song = GetMusic();
    const DWORD message = NoteMessage(m_dragChannel, key, m_dragVelocity);
    std::vector<NewNote> notes;
    // A copy keeps the channel, velocity, length and selection flag of its source, and takes its
    // key from the pointer.
    if (m_copy) {
        notes.push_back(NewNote{PlaceTick(tick - m_tickOffset), m_dragLength, message,
                                BYTE(m_dragSelected ? 1 : 0)});
    } else {
        const bool triplet = GetEditToolBar() != nullptr && GetEditToolBar()->IsTriplet();
        const long start = std::max(0L, snapped);
        // A triplet is three notes of the same length end to end: a length of 160 from tick 960
        // gives starts at 960, 1120 and 1280.
        for (int n = 0; n < (triplet ? 3 : 1); ++n)
            notes.push_back(NewNote{start + n * m_dragLength, m_dragLength, message, 0});
    }
    if (InsertNotes(song, m_currentTrack, notes, UNDO_INSERT, UNDO_FURTHER) > 0 && m_copy &&
        m_dragSelected)
        song->UpdateFromThru(0, 1);
    CommitEdit(song, nullptr, GetDocument(), m_currentTrack);
}

void CPRollView::EndMove(int key, long tick) {
    CMusic* song = GetMusic();
    if (!m_lifted)
        return;
    // A copy, because m_lifted is reset before the flags are read further down.
    const tagEVENT lifted = m_lifted->note;
    // The lifted tick plus the offset is where the press landed, so this compares the pointer's
    // travel with a sixteenth of m_timebase. With 480 the limit is 30 ticks: pressed at 1000 and
    // released at 1025 on the same key counts as a click. Any change of key counts as a move.
    const bool moved =
        key != KeyOf(lifted) || std::labs(lifted.tick + m_tickOffset - tick) > m_timebase / 16;
    if (!moved) {
        // A click: the note goes back exactly as it was.
        PutBackLiftedNote();
        return;
    }
    // Replaces the key byte alone and keeps status, channel and velocity: 0x643C90 dropped on key
    // 62 becomes 0x643E90.
    const DWORD message = (lifted.msg & ~0xFF00u) | DWORD(key & 0x7F) << 8;
    if (!DropLiftedNote(song, m_currentTrack, *m_lifted, PlaceTick(tick - m_tickOffset), message,
                        UNDO_CHANGE))
        return;
    m_lifted.reset();
    if (lifted.flags & 1)
        song->UpdateFromThru(0, 1);
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}

void CPRollView::PutBackLiftedNote() {
    if (!m_lifted)
        return;
    PutBackNote(GetMusic(), m_currentTrack, *m_lifted);
    m_lifted.reset();
}

// Abandons a drag without committing an edit. The lifted note must go back here, as it is out of
// the track for as long as m_lifted holds it.
void CPRollView::CancelDrag() {
    StopDragTimer();
    if (m_soundingKey != NO_KEY)
        SilenceNote(m_soundingKey);
    m_soundingKey = NO_KEY;
    PutBackLiftedNote();
    if (m_tipShown)
        ShowNoteTip(QPoint(), 0, 0, 1);
    m_drag = NONE;
    m_points.clear();
    m_crossings.clear();
    update();
}

void CPRollView::EndResize(long tick) {
    CMusic* song = GetMusic();
    CTrack* track = Track();
    const tagEVENT* e = track != nullptr ? track->GetEvent(DWORD(m_hitNote), 1) : nullptr;
    if (e == nullptr)
        return;
    const long length = ResizeEnd(tick) - e->tick;
    NoteChange change;
    // The length is snapped rather than the end, so a note that starts off the grid still gets a
    // whole number of steps: with a grid of 120, a start at 50 and a release at 290 give 240.
    // ResizeEnd has already ensured the minimum length.
    change.length = m_snap ? SnapTick(length) : length;
    if (!ChangeNote(song, m_currentTrack, DWORD(m_hitNote), change, UNDO_CHANGE))
        return;
    song->UpdateFromThru(0, 1);
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}

// Settles what a press on a note meant. No shift is a click and changes the selection; otherwise a
// selected note takes the whole selection along, and an unselected one goes alone. Shift or Ctrl
// at the press turns a move into a copy.
void CPRollView::EndGroup(int key, long tick) {
    CMusic* song = GetMusic();
    CTrack* track = Track();
    long left = std::min(m_boxT1, m_boxT2);
    if (left < 0)
        left = 0;
    // With snap, the left edge of the box lands on the grid and the whole group shifts by that
    // amount, keeping its inner spacing. If the edge began at 490 and now snaps to 600, the shift
    // is 110. Without snap it is simply the pointer's travel.
    const long dTick = m_snap ? SnapTick(left) - m_boxLeftAtDown : tick - m_downAnchorTick;
    const int dKey = key - m_downAnchorKey;
    const tagEVENT* hit = track != nullptr ? track->GetEvent(DWORD(m_hitNote), 1) : nullptr;
    if (hit == nullptr)
        return;
    // With Shift or Ctrl a click toggles the note. Without them an unselected note becomes the
    // sole selection, while a click on a selected one leaves the selection as it stands.
    if (dKey == 0 && dTick == 0) {
        if (m_additive) {
            if (hit->flags & 1)
                track->Deselect(m_hitNote);
            else
                track->Select(m_hitNote);
        } else if (!m_hitWasSelected) {
            track->DeselectAll();
            track->Select(m_hitNote);
        }
        CommitSelection(song, GetDocument(), this);
        return;
    }
    if (m_hitWasSelected) {
        GroupMoveOrCopy(m_additive, dTick, dKey);
    } else if (m_additive) {
        // A single note is placed by its own grab offset, not by dTick, and its copy goes in
        // unselected.
        const NewNote copy{PlaceTick(tick - m_tickOffset), hit->duration,
                           (hit->msg & ~0xFF00u) | DWORD(key & 0x7F) << 8, 0};
        InsertNotes(song, m_currentTrack, {copy}, UNDO_INSERT, UNDO_INSERT);
    } else {
        NoteChange change;
        change.message0 = hit->msg0;
        change.message = (hit->msg & ~0xFF00u) | DWORD(key & 0x7F) << 8;
        change.tick = PlaceTick(tick - m_tickOffset);
        if (!ChangeNote(song, m_currentTrack, DWORD(m_hitNote), change, UNDO_CHANGE))
            return;
    }
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
    song->UpdateFromThru(0, 1);
}

void CPRollView::GroupMoveOrCopy(bool copy, long dTick, int dKey) {
    ShiftSelectedNotes(GetMusic(), Track(), copy, dTick, dKey);
}

void CPRollView::EndFreeLine(int key, long tick) {
    CMusic* song = GetMusic();
    // The closing segment from the release point to the first point has to be added before the
    // outline is evaluated. With no crossings this is skipped, but the selection is still
    // committed because the drag may have selected notes it touched.
    if (!m_crossings.empty()) {
        AddEdgeCrossings(key, tick, m_firstLineKey, m_firstLineTick);
        SelectNotesInOutline();
        FlashOutline();
    }
    // Cleared only now, because FlashOutline builds its segments from m_points.
    m_points.clear();
    m_crossings.clear();
    CommitSelection(song, GetDocument(), this);
}

void CPRollView::FlashOutline() {
    // The outline closes at its first point; each segment takes its own colour.
    m_points.push_back(m_points.front());
    QRandomGenerator* random = QRandomGenerator::global();
    m_flash.clear();
    // Repeating the first point gives as many segments as there were points: three points make
    // three sides.
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        m_flash.push_back(
            {m_points[i], m_points[i + 1],
             QColor(random->bounded(255), random->bounded(255), random->bounded(255))});
    m_flashPhase = 0;
    m_flashTimer.start();
}

void CPRollView::DeleteOneNote(int index) {
    CMusic* song = GetMusic();
    CTrack* track = Track();
    const tagEVENT* e = track != nullptr ? track->GetEvent(DWORD(index), 1) : nullptr;
    if (e == nullptr)
        return;
    // Read before the deletion, after which the event pointer must not be used.
    const bool selected = e->flags & 1;
    if (!DeleteNote(song, m_currentTrack, DWORD(index), UNDO_DELETE))
        return;
    if (selected)
        song->UpdateFromThru(0, 1);
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}

void CPRollView::DeleteSelection() {
    CMusic* song = GetMusic();
    CTrack* track = Track();
    // An empty selection returns early, so no undo step or view update arises from it.
    if (track == nullptr || track->GetNumSelectEvents() == 0)
        return;
    if (!DeleteSelectedNotes(song, m_currentTrack, UNDO_DELETE_SELECTED))
        return;
    song->UpdateFromThru(0, 1);
    GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
}

void CPRollView::EditNoteDialog(int index) {
    EditNoteWithDialog(GetOstraDoc(), m_currentTrack, DWORD(index), parentWidget(),
                       GetEditToolBar(), m_defaultVelocity);
}

// A negative direction moves towards higher keys. The top key stays between m_visibleRows and 127:
// with 40 visible rows it stops at 40. A resize does not depend on the key, so it does not scroll
// vertically.
void CPRollView::AutoScrollRows(int direction) {
    if (m_drag == RESIZE)
        return;
    m_topKey = direction < 0 ? std::min(127, m_topKey + 1) : std::max(m_visibleRows, m_topKey - 1);
    SetKeyScroll();
}

// A drag on the keyboard strip selects over the whole song, so scrolling in time would serve no
// purpose.
void CPRollView::AutoScrollTime(int direction) {
    if (m_drag != KEYBOARD)
        ScrollTimeBy(direction);
}

// The pointer has stayed still while the content moved beneath it, so it now stands for another
// key or tick. These drags are worked out again from the last pointer position, as if the mouse
// had moved; the rest only need repainting.
void CPRollView::OnAutoScrolled() {
    const QPoint pos = LastPointer();
    int key = 0;
    long tick = 0;
    PointToKeyTick(pos, &key, &tick);
    switch (m_drag) {
    case RUBBER_BAND:
    case GROUP:
    case KEYBOARD:
    case RESIZE:
        MoveDrag(pos, key, tick, m_snap ? SnapTick(tick) : tick);
        break;
    default:
        update();
        break;
    }
}
