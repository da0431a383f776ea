// The score pane's editing: new notes and triads, moves and copies of a note, deletes, band
// selection, and the keys. Every change is one undo step (a chain of records handed to the
// song) and is announced to the document's views.

#include "editors/score/CStaffView.h"

#include "shell/CEditToolBar.h"
#include "shell/COstraDoc.h"

#include <seqcore/CMusic.h>
#include <seqcore/CMusicBackupData.h>
#include <seqcore/CTrack.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Undo labels of the score's edits.
constexpr DWORD UNDO_INSERT_NOTE = 3;
constexpr DWORD UNDO_CHANGE_NOTE = 4;
constexpr DWORD UNDO_DELETE_NOTE = 5;
constexpr DWORD UNDO_FURTHER_NOTES = 6;
constexpr DWORD UNDO_MOVE_NOTE = 7;
constexpr DWORD UNDO_DELETE_SELECTED = 8;

constexpr int MODE_NOTE = 0;
constexpr int MODE_DELETE = 2;

int KeyOf(const tagEVENT& e) {
    return int(e.msg >> 8 & 0x7F);
}

bool IsNoteOn(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && (e.msg & 0xF0) == 0x90;
}

} // namespace

bool CStaffView::CanEdit() const {
    return m_song && m_song->GetNumTracks() > 0 && !m_song->IsPlay() && !m_rows.empty() &&
           m_mapValid;
}

int CStaffView::EditMode() const {
    return m_editToolBar ? m_editToolBar->GetEditMode() : MODE_NOTE;
}

int CStaffView::ChannelOf(int track) const {
    return m_editToolBar ? m_editToolBar->FirstChannel(track) & 0x0F : 0;
}

CStaffView::ScorePoint CStaffView::PointAt(QPoint point) const {
    ScorePoint at;
    at.track = RowFromY(point.y(), at.staff, at.inNoteArea);
    if (point.x() <= m_noteAreaX)
        at.inNoteArea = false;
    at.tick = TickFromX(point.x());
    at.key = KeyAt(at.tick);
    at.pitch = std::clamp(PitchFromY(at.track, point.y(), at.key), 0, 127);
    at.snapped = SnapTick(at.tick, m_editToolBar ? ScoreGrid() : 3);
    if (at.inNoteArea && at.track >= 0 && IsShownStaff(at.track)) {
        const int row = RowOfTrack(at.track);
        const tagSTAFFROW& r = m_rows[std::size_t(row)];
        const long tolerance = long(4.0 * m_c / std::max(m_zoom, 1) * m_metrics.qBlack);
        at.event = m_notation.HitTest(at.track, at.pitch, at.tick, at.item, at.staff,
                                      at.staff == 0 ? r.firstItem : r.firstItem2,
                                      at.staff == 0 ? r.lastItem : r.lastItem2, tolerance);
    }
    return at;
}

void CStaffView::Notify(LPARAM hint) {
    if (platform::Document* document = GetDocument())
        document->UpdateAllViews(nullptr, hint, nullptr);
    else
        OnUpdate(nullptr, hint, nullptr);
}

bool CStaffView::InsertNote(int track, long tick, long length, int pitch, int velocity, int channel,
                            BYTE flags, CMusicBackupData*& head, CMusicBackupData*& tail) {
    if (pitch < 0 || pitch > 127)
        return true; // a triad's note above the keyboard is left out
    DWORD index = 0;
    const DWORD msg = DWORD(0x90 | channel) | DWORD(pitch) << 8 | DWORD(velocity) << 16;
    if (!m_song->InsertEvent(BYTE(track), std::max<long>(tick, 0), std::max<long>(length, 1), 0,
                             msg, EVT_CHANNEL, flags, &index))
        return false;
    auto* record = new CMusicBackupData(m_song, head ? UNDO_FURTHER_NOTES : UNDO_INSERT_NOTE);
    record->PackAddEvent(BYTE(track), index);
    if (!head)
        head = record;
    else
        tail->SetNext(record, 0);
    tail = record;
    return true;
}

void CStaffView::FinishNewNote(const ScorePoint& at) {
    const long length = m_editToolBar ? m_editToolBar->GetNoteLength() : m_c;
    const bool triplet = m_editToolBar && m_editToolBar->IsTriplet();
    const int channel = ChannelOf(at.track);
    CMusicBackupData* head = nullptr;
    CMusicBackupData* tail = nullptr;
    if (triplet) {
        for (int i = 0; i < 3; ++i)
            InsertNote(at.track, at.snapped + i * length, length, at.pitch, m_insertVelocity,
                       channel, 0, head, tail);
    } else {
        InsertNote(at.track, at.snapped, length, at.pitch, m_insertVelocity, channel, 0, head,
                   tail);
        if (m_chord)
            for (int third : {4, 7})
                InsertNote(at.track, at.snapped, length, at.pitch + third, m_insertVelocity,
                           channel, 0, head, tail);
    }
    if (head)
        m_song->Backup(head);
    Notify(at.track);
}

void CStaffView::FinishCopy(const ScorePoint& at) {
    const tagEVENT e = m_song->GetEvents(BYTE(m_pressed.track))[m_pressed.event];
    CMusicBackupData* head = nullptr;
    CMusicBackupData* tail = nullptr;
    InsertNote(at.track, at.snapped, e.duration, at.pitch, int(e.msg >> 16 & 0x7F),
               int(e.msg & 0x0F), BYTE(e.flags & EVENT_SELECTED), head, tail);
    if (head)
        m_song->Backup(head);
    if (e.flags & EVENT_SELECTED)
        m_song->UpdateFromThru(0, 1);
    Notify(at.track);
}

void CStaffView::FinishMove(const ScorePoint& at) {
    const int track = m_pressed.track;
    const DWORD index = DWORD(m_pressed.event);
    tagEVENT old = m_song->GetEvents(BYTE(track))[index];
    if (at.snapped == m_pressed.snapped && at.pitch == m_pressed.pitch && at.track == track)
        return;
    if (at.track == track) {
        auto* record = new CMusicBackupData(m_song, UNDO_MOVE_NOTE);
        const DWORD msg = (old.msg & ~0xFF00u) | DWORD(at.pitch) << 8;
        m_song->ChangeEventMessage(BYTE(track), index, old.msg0, msg);
        DWORD newIndex = index;
        const bool triplet =
            m_pressed.item >= 0 &&
            m_notation.Items(track, m_pressed.staff)[std::size_t(m_pressed.item)].tripletUnit != 0;
        if (!triplet || std::labs(at.snapped - m_pressed.snapped) > old.duration)
            m_song->ChangeEventPosition(BYTE(track), index, at.snapped, &newIndex);
        record->PackChangeEvent(m_song->GetTrack(track), index, &old, newIndex);
        m_song->Backup(record);
        Notify(track);
    } else {
        auto* removed = new CMusicBackupData(m_song, UNDO_CHANGE_NOTE);
        removed->PackDeleteEvent(m_song->GetTrack(track), index, &old);
        m_song->DeleteEvent(BYTE(track), index);
        CMusicBackupData* head = removed;
        CMusicBackupData* tail = removed;
        InsertNote(at.track, at.snapped, old.duration, at.pitch, int(old.msg >> 16 & 0x7F),
                   int(old.msg & 0x0F), old.flags, head, tail);
        m_song->Backup(head);
        Notify(track);
        Notify(at.track);
    }
    m_song->UpdateFromThru(0, 1);
}

void CStaffView::DeleteNote(int track, long event) {
    CTrack* t = m_song->GetTrack(track);
    if (!t || event < 0 || event >= m_song->GetNumEvents(BYTE(track)))
        return;
    auto* record = new CMusicBackupData(m_song, UNDO_DELETE_NOTE);
    tagEVENT copy = m_song->GetEvents(BYTE(track))[event];
    record->PackDeleteEvent(t, DWORD(event), &copy);
    if (!m_song->DeleteEvent(BYTE(track), DWORD(event))) {
        delete record;
        return;
    }
    m_song->Backup(record);
    m_song->UpdateFromThru(0, 1);
    Notify(track);
}

void CStaffView::DeleteSelectedNotes() {
    CMusicBackupData* head = nullptr;
    CMusicBackupData* tail = nullptr;
    for (int t = 0; t < 256; ++t) {
        CTrack* track = m_song->GetTrack(t);
        if (!track || !track->IsEventSelected())
            continue;
        auto* record = new CMusicBackupData(m_song, UNDO_DELETE_SELECTED);
        record->PackChangeTrack(track);
        track->DeleteSelectEvents(0, 0);
        if (!head)
            head = record;
        else
            tail->SetNext(record, 0);
        tail = record;
    }
    if (!head)
        return;
    m_song->Backup(head);
    m_song->UpdateMaxLength(1, 0);
    Notify(HINT_ALL);
}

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
            if (IsNoteOn(events[i]) && KeyOf(events[i]) >= low && KeyOf(events[i]) <= high &&
                events[i].tick >= t0 && events[i].tick <= t1)
                track->Select(i);
    }
    m_song->UpdateFromThru(0, 1);
    Notify(HINT_SELECTION);
    update();
}

void CStaffView::EndGesture() {
    m_gesture = Gesture::NONE;
    m_chord = false;
    m_additive = false;
    update();
}

void CStaffView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !CanEdit())
        return QWidget::mousePressEvent(event);
    const ScorePoint at = PointAt(event->position().toPoint());
    if (!at.inNoteArea || at.track < 0)
        return;
    m_pressed = at;
    m_chord = event->modifiers() & Qt::ShiftModifier;
    m_additive = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int mode = EditMode();
    StartDragTimer();
    if (mode == MODE_NOTE) {
        if (at.event < 0)
            m_gesture = Gesture::NEW_NOTE;
        else
            m_gesture = event->modifiers() & Qt::ControlModifier ? Gesture::COPY : Gesture::MOVE;
    } else if (mode == MODE_DELETE) {
        if (at.event >= 0)
            DeleteNote(at.track, at.event);
    } else if (at.event < 0) {
        m_gesture = Gesture::BAND;
        m_bandStart = m_bandEnd = event->position().toPoint();
    } else {
        // A click on a note selects it (Shift or Ctrl: toggles it).
        CTrack* track = m_song->GetTrack(at.track);
        if (m_additive) {
            track->Reverse(at.event);
        } else {
            m_song->DeselectAll(0);
            track->Select(at.event);
        }
        m_song->UpdateFromThru(0, 1);
        Notify(HINT_SELECTION);
        update();
    }
}

void CStaffView::mouseMoveEvent(QMouseEvent* event) {
    if (m_gesture == Gesture::BAND) {
        m_bandEnd = event->position().toPoint();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CStaffView::mouseReleaseEvent(QMouseEvent* event) {
    StopDragTimer();
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::NONE)
        return QWidget::mouseReleaseEvent(event);
    const Gesture gesture = m_gesture;
    const ScorePoint at = PointAt(event->position().toPoint());
    const bool onStaff = at.track >= 0 && IsShownStaff(at.track) && CanEdit();
    if (onStaff) {
        switch (gesture) {
        case Gesture::NEW_NOTE:
            FinishNewNote(at);
            break;
        case Gesture::COPY:
            FinishCopy(at);
            break;
        case Gesture::MOVE:
            FinishMove(at);
            break;
        case Gesture::BAND:
            SelectInBand(PointAt(m_bandStart), at, m_additive);
            break;
        case Gesture::NONE:
            break;
        }
    }
    EndGesture();
}

void CStaffView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_song || m_song->IsPlay() || !m_mapValid)
        return;
    m_song->SetPosition(TickFromX(event->position().toPoint().x()), -1, 1);
}

void CStaffView::AutoScrollRows(int direction) {
    if (m_gesture == Gesture::NONE)
        return;
    SyncTrackAndRow(1, m_scrollRow + direction);
    SetVerticalScroll();
    repaint();
}

void CStaffView::DrawBand(QPainter& painter) const {
    if (m_gesture != Gesture::BAND)
        return;
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.setClipRect(QRect(m_noteAreaX + 1, 0, width(), height()));
    painter.drawRect(QRect(m_bandStart, m_bandEnd).normalized());
}

void CStaffView::keyPressEvent(QKeyEvent* event) {
    if (!m_song) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool playing = m_song->IsPlay();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!playing)
            EndGesture();
        return;
    case Qt::Key_Delete:
        if (playing)
            return;
        if (m_gesture == Gesture::COPY || m_gesture == Gesture::MOVE)
            DeleteNote(m_pressed.track, m_pressed.event);
        else if (m_gesture == Gesture::NONE)
            DeleteSelectedNotes();
        EndGesture();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (playing)
            return;
        const long tick = event->key() == Qt::Key_Left
                              ? std::max<long>(m_startTick - m_c, 0)
                              : std::min<long>(m_startTick + m_c, m_song->GetTotalTS());
        if (m_editWindow)
            m_editWindow->SetSongPosition(tick);
        else
            SetStartTick(tick);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}
