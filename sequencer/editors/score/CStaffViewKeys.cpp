// The score pane's keys: Escape ends a gesture, Delete removes what the gesture holds or every
// selection, Left and Right scroll by a quarter note, Space plays from the left edge, the digits
// choose note values, and the mute and select-mode keys of the edit tool bar.

#include "editors/score/CLyricEdit.h"
#include "editors/score/CStaffView.h"

#include "editors/EditorKeys.h"

#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include <seqcore/CMusic.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

void CStaffView::keyPressEvent(QKeyEvent* event) {
    if (!m_song)
        return QWidget::keyPressEvent(event);
    const bool playing = m_song->IsPlay();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!playing) {
            SilencePitch();
            StopDragTimer();
            EndGesture();
        }
        break;
    case Qt::Key_Delete:
        if (playing)
            break;
        DeleteKey();
        if (m_strip)
            QCoreApplication::sendEvent(m_strip, event);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!playing)
            ScrollByKey(event->key() == Qt::Key_Right);
        break;
    case Qt::Key_Space:
        m_song->SetPosition(m_startTick, -1, 1);
        if (COstraDoc* document = GetOstraDoc())
            document->TogglePlay();
        break;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        MuteOtherTracks(m_song, GetOstraDoc(), m_currentTrack, event->key() == Qt::Key_Slash);
        break;
    default:
        if (!PressNoteLengthKey(m_editToolBar, *event))
            return QWidget::keyPressEvent(event);
        break;
    }
}

// During a copy or a move the pressed note goes; during a selection drag the pressed note or,
// when it is selected, its track's selection; a new note or a band is dropped; with no gesture
// the selected notes of every track go.
void CStaffView::DeleteKey() {
    const Gesture gesture = m_gesture;
    const bool pressedSelected = m_pressedSelected;
    SilencePitch();
    StopDragTimer();
    EndGesture();
    switch (gesture) {
    case Gesture::COPY:
    case Gesture::MOVE:
        DeleteNote(m_pressed.track, m_pressed.event);
        break;
    case Gesture::SELECTION:
        if (pressedSelected)
            DeleteSelectedNotes(m_pressed.track);
        else
            DeleteNote(m_pressed.track, m_pressed.event);
        break;
    case Gesture::NONE:
        DeleteSelectedNotes();
        break;
    default:
        break;
    }
}

void CStaffView::ScrollByKey(bool right) {
    const long tick = right ? std::min<long>(m_startTick + m_c, m_song->GetTotalTS())
                            : std::max<long>(m_startTick - m_c, 0);
    MoveSongPosition(tick);
}
