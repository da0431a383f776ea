// The piano roll's keys: the keyboard cursor that moves by grid steps and keys and enters a note
// while Shift is held, Escape and Delete during drags, note-length keys, muting and play.
#include "CPRollView.h"

#include "editors/EditorKeys.h"

#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include "seqcore/CTrack.h"

#include <QKeyEvent>

#include <algorithm>

// Handled keys end in the shared tail, which shows the cursor's position and repaints. Shift
// starts a note at the cursor, Left and Right stretch it while Shift is down, and keyReleaseEvent
// enters it.
void CPRollView::keyPressEvent(QKeyEvent* event) {
    CMusic* song = GetMusic();
    if (song == nullptr)
        return;
    const bool playing = song->IsPlay() != 0;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!playing && m_cursorOn) {
            const int hit = HitTestNote(m_cursorKey, m_cursorTick);
            if (hit >= 0)
                EditNoteDialog(hit);
        }
        break;
    case Qt::Key_Shift:
        // Held Shift repeats its press; letting a repeat through would reset the anchor to the
        // moved cursor and lose the length entered so far.
        if (!playing && m_cursorOn && !m_noteHeld && !event->isAutoRepeat()) {
            SoundNote(m_cursorKey, m_defaultVelocity);
            m_cursorAnchor = m_cursorTick;
            m_noteHeld = true;
        }
        break;
    case Qt::Key_Escape:
        if (!playing) {
            m_captured = false;
            CancelDrag();
        }
        break;
    case Qt::Key_Space:
        // The position is set to the view's first tick before the toggle, so play starts at what
        // is on screen.
        song->SetPosition(m_startTick, -1, 1);
        if (COstraDoc* document = GetOstraDoc())
            document->TogglePlay();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!playing && m_cursorOn)
            CursorLeftRight(event->key() == Qt::Key_Right, ctrl);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (playing) {
            if (event->key() == Qt::Key_Up)
                ScrollKeysUp();
            else
                ScrollKeysDown();
        } else if (m_cursorOn && !shift) {
            // With Shift down the key must not change, since keyReleaseEvent enters and silences
            // the note at m_cursorKey, not at the key first sounded.
            CursorUpDown(event->key() == Qt::Key_Up, ctrl);
        }
        break;
    case Qt::Key_Delete:
        if (playing)
            break;
        switch (m_drag) {
        case MOVE:
            // The lifted note stays deleted.
            if (m_lifted)
                KeepLiftedNoteDeleted(song, m_currentTrack, *m_lifted, UNDO_DELETE);
            // Emptied before CancelDrag, which would otherwise put the note back.
            m_lifted.reset();
            CancelDrag();
            GetDocument()->UpdateAllViews(nullptr, m_currentTrack, nullptr);
            break;
        case RESIZE:
            // m_hitNote is read after the cancel, so CancelDrag has to leave it unchanged.
            CancelDrag();
            DeleteOneNote(m_hitNote);
            break;
        case GROUP:
            CancelDrag();
            if (m_hitWasSelected)
                DeleteSelection();
            else
                DeleteOneNote(m_hitNote);
            break;
        case NONE: {
            // HitTestNote counts a note's end tick as inside and returns the earliest match. With
            // notes at 0-120 and 120-240 and the cursor at 120, testing 121 finds the second note,
            // the one that starts at the cursor.
            const int hit = m_cursorOn ? HitTestNote(m_cursorKey, m_cursorTick + 1) : -1;
            if (hit >= 0)
                DeleteOneNote(hit);
            else
                DeleteSelection();
            break;
        }
        default:
            CancelDrag();
            break;
        }
        break;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        MuteOtherTracks(song, GetDocument(), m_currentTrack, event->key() == Qt::Key_Slash);
        break;
    default:
        // Keys the tool bar does not take go to QWidget, which ignores them so that the parent can
        // act on them; the tail is skipped.
        if (!PressNoteLengthKey(GetEditToolBar(), *event))
            return QWidget::keyPressEvent(event);
        break;
    }
    if (m_cursorOn)
        ShowPosition(m_cursorTick, m_cursorKey);
    update();
}

void CPRollView::keyReleaseEvent(QKeyEvent* event) {
    CMusic* song = GetMusic();
    if (event->key() != Qt::Key_Shift || event->isAutoRepeat() || song == nullptr || song->IsPlay())
        return QWidget::keyReleaseEvent(event);
    // A tap of Shift leaves the cursor on its anchor: the key sounds, but no zero-length note is
    // entered.
    if (m_cursorOn && m_noteHeld && m_cursorAnchor != m_cursorTick)
        EndCursorNote();
    SilenceNote(m_cursorKey);
    m_noteHeld = false;
    update();
}

// The cursor may have moved either way from the anchor: anchor 480 and cursor 240 give a note at
// 240 of length 240.
void CPRollView::EndCursorNote() {
    CMusic* song = GetMusic();
    const long start = std::max(std::min(m_cursorAnchor, m_cursorTick), 0L);
    const long length = std::labs(m_cursorTick - m_cursorAnchor);
    const NewNote note{start, length, NoteMessage(ToolChannel(), m_cursorKey, 100), 0};
    if (InsertNotes(song, m_currentTrack, {note}, UNDO_INSERT, UNDO_INSERT) == 0)
        return;
    CommitEdit(song, nullptr, GetDocument(), m_currentTrack);
}

void CPRollView::CursorLeftRight(bool right, bool ctrl) {
    CMusic* song = GetMusic();
    long tick = m_cursorTick;
    if (!ctrl) {
        const long step = m_snap ? GridStep() : m_timebase / 8;
        tick += right ? step : -step;
    } else {
        short measure = 0, beat = 0, inBeat = 0;
        song->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
        // With beats of 480 ticks, from 500 Left goes to 480 and Right to 960. From 480 Left goes
        // to 0, taking the length of the beat before, which can differ where the meter changes.
        const long beatStart = tick - inBeat;
        if (right)
            tick = beatStart + song->TickPerBeat(beatStart);
        else
            tick =
                inBeat > 0 ? beatStart : beatStart - song->TickPerBeat(std::max(0L, beatStart - 1));
    }
    m_cursorTick = std::max(0L, tick);
    const long last = GetLastVisibleTick();
    // Leaving on the left puts the cursor at the right edge: view 3840-5760 and cursor 3780 give a
    // new start of 1860. Leaving on the right makes the cursor's tick the new start.
    if (!right && m_cursorTick < m_startTick)
        MoveSongPosition(std::max(m_startTick + m_cursorTick - last, 0L));
    else if (right && m_cursorTick >= last)
        MoveSongPosition(m_cursorTick);
}

void CPRollView::CursorUpDown(bool up, bool ctrl) {
    const int step = ctrl ? 12 : 1;
    m_cursorKey = std::clamp(m_cursorKey + (up ? step : -step), 1, 127);
    if (m_cursorKey > m_topKey) {
        m_topKey = m_cursorKey == m_topKey + 1 ? m_topKey + 1 : m_cursorKey;
    } else if (m_cursorKey <= m_topKey - m_visibleRows) {
        // The cursor lands on the bottom row: with 24 rows and key 40 the top key becomes 63.
        m_topKey = m_cursorKey == m_topKey - m_visibleRows ? m_topKey - 1
                                                           : m_cursorKey + m_visibleRows - 1;
    }
    // A top key of at least m_visibleRows keeps the bottom row at key 1 or above; the inner min
    // keeps clamp's lower bound from passing its upper one.
    m_topKey = std::clamp(m_topKey, std::min(m_visibleRows, 127), 127);
    SetKeyScroll();
    if (m_cursorTick < m_startTick || m_cursorTick > GetLastVisibleTick())
        MoveSongPosition(m_cursorTick);
}

void CPRollView::focusOutEvent(QFocusEvent* event) {
    // A drag ends with the focus: a lifted note goes back where it was.
    if (m_drag != NONE) {
        m_captured = false;
        CancelDrag();
    }
    QWidget::focusOutEvent(event);
    update();
}

void CPRollView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}
