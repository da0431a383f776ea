// The lyric strip's editing: drags of syllables and marks, Delete during a press, the lyric
// text dialog on a double click, the context menu of lyric marks, the snap of a syllable to the
// note under it and the automatic timing. Each change is one undo step.

#include "editors/score/CLyricEdit.h"

#include "rOstraIds.h"

#include "editors/score/CLyricTextDlg.h"
#include "edits/LyricEdits.h"

#include "platform/MenuTemplate.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> MarksOf(UINT command) {
    switch (command) {
    case cmd::lyricEdit::InsertBreakAndPrepare:
        return {EVT_LINE_BREAK, EVT_PREPARE_LINE};
    case cmd::lyricEdit::InsertBreak:
        return {EVT_LINE_BREAK};
    case cmd::lyricEdit::InsertPrepare:
        return {EVT_PREPARE_LINE};
    case cmd::lyricEdit::InsertDisplay:
        return {EVT_DISPLAY};
    default:
        return {};
    }
}

} // namespace

void CLyricEdit::Changed() {
    Recompute();
    update();
    if (m_changed)
        m_changed();
}

void CLyricEdit::SetCursorFor(HitCode code, bool pressing) {
    UINT id = 0;
    switch (code) {
    case HIT_LEFT_EDGE:
        id = ctl::lyricEditEdit::CursorLeftEdge;
        break;
    case HIT_RIGHT_EDGE:
        id = ctl::lyricEditEdit::CursorRightEdge;
        break;
    case HIT_BODY:
        id = pressing ? ctl::lyricEditEdit::CursorMove : 0;
        break;
    case HIT_BODY_CTRL:
        id = pressing ? ctl::lyricEditEdit::CursorDragTrack : 0;
        break;
    case HIT_DOT:
        if (!pressing)
            return; // hovering over a dot leaves the cursor as it is
        id = ctl::lyricEditEdit::CursorDot;
        break;
    case HIT_NONE:
        break;
    }
    const platform::ResourceBundle* bundle = id ? Resources() : nullptr;
    const std::optional<QCursor> cursor = bundle ? bundle->LoadCursor(id) : std::nullopt;
    setCursor(cursor.value_or(QCursor(Qt::ArrowCursor)));
}

void CLyricEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !CanEdit())
        return CControlBase::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    long index = -1;
    m_hitCode = HitTest(p, index, event->modifiers() & Qt::ControlModifier);
    m_hitIndex = index;
    m_pressTick = TickOfX(p.x());
    if (index >= 0) {
        const tagEVENT* e = LyricTrack()->GetEvent(DWORD(index), 1);
        const int x0 = XOfTick(e->tick);
        m_dragBox =
            QRect(QPoint(x0, m_rowTop), QPoint(x0 + WidthOf(e->duration), m_rowTop + m_rowHeight));
    }
    m_lastPointer = p;
    SetCursorFor(m_hitCode, true);
    update();
    CControlBase::mousePressEvent(event);
}

void CLyricEdit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_hitCode == HIT_BODY || m_hitCode == HIT_BODY_CTRL) {
        m_dragBox.translate(p.x() - m_lastPointer.x(), 0);
        m_lastPointer = p;
        update();
    } else if (m_hitCode == HIT_NONE && CanEdit()) {
        long index = -1;
        SetCursorFor(HitTest(p, index, false), false);
    }
    CControlBase::mouseMoveEvent(event);
}

void CLyricEdit::mouseReleaseEvent(QMouseEvent* event) {
    const HitCode code = m_hitCode;
    const long index = m_hitIndex;
    m_hitCode = HIT_NONE;
    m_hitIndex = -1;
    SetCursorFor(HIT_NONE, false);
    update();
    if (event->button() != Qt::LeftButton || code == HIT_NONE || index < 0 || !CanEdit())
        return;
    const tagEVENT old = *LyricTrack()->GetEvent(DWORD(index), 1);
    long delta = TickOfX(event->position().toPoint().x()) - m_pressTick;
    delta = std::max(delta, -long(old.tick));
    if (code == HIT_LEFT_EDGE)
        delta = std::min<long>(delta, old.duration);
    else if (code == HIT_RIGHT_EDGE)
        delta = std::max<long>(delta, -long(old.duration));
    // A click that moved nothing changes nothing and leaves no undo step.
    if (delta == 0)
        return;
    SyllableDrag how = SyllableDrag::MOVE;
    switch (code) {
    case HIT_LEFT_EDGE:
        how = SyllableDrag::LEFT_EDGE;
        break;
    case HIT_RIGHT_EDGE:
        how = SyllableDrag::RIGHT_EDGE;
        break;
    case HIT_BODY_CTRL:
        how = SyllableDrag::WITH_FOLLOWING;
        break;
    default:
        break;
    }
    if (DragSyllable(m_song, m_lyricTrack, DWORD(index), how, delta))
        Changed();
}

void CLyricEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete || !CanEdit())
        return CControlBase::keyPressEvent(event);
    const HitCode code = m_hitCode;
    const long index = m_hitIndex;
    // The press ends with the delete: its release must not edit an event that is gone.
    m_hitCode = HIT_NONE;
    m_hitIndex = -1;
    update();
    if ((code != HIT_BODY && code != HIT_DOT) || index < 0 || !LyricTrack())
        return;
    if (DeleteSyllable(m_song, m_lyricTrack, DWORD(index)))
        Changed();
}

void CLyricEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_song || m_song->IsPlay())
        return CControlBase::mouseDoubleClickEvent(event);
    EditText(event->position().toPoint());
}

// The lyric text dialog over the syllable at `at`, or over empty space there: one syllable or
// syllables spread over the syllable's span, or from the click to the next syllable.
void CLyricEdit::EditText(QPoint at) {
    const platform::ResourceBundle* bundle = Resources();
    if (!bundle)
        return;
    long index = -1;
    const HitCode code = HitTest(at, index, false);
    const bool onSyllable = code >= HIT_BODY && code <= HIT_BODY_CTRL;
    const long tick = TickOfX(at.x());
    QString initial;
    if (onSyllable) {
        char text[1024] = {};
        LyricTrack()->GetLyric(DWORD(index), text);
        initial = platform::SongTextToString(text);
    }
    CLyricTextDlg dialog(*bundle, initial, this);
    if (dialog.DoModal() != IDOK || dialog.Result() == CLyricTextDlg::RESULT_CANCELLED)
        return;
    // The track is made only now, so that a cancelled dialog leaves the song as it was.
    LyricTextEdit edit;
    edit.syllable = onSyllable ? index : -1;
    edit.tick = tick;
    edit.spread = dialog.Result() == CLyricTextDlg::RESULT_SPREAD;
    edit.text = platform::StringToSongText(dialog.Text());
    if (EditLyricText(m_song, m_lyricTrack, edit))
        Changed();
}

void CLyricEdit::OnRButtonDown(UINT, QPoint point) {
    if (!CanEdit())
        return;
    if (point.y() > m_rowTop + m_rowHeight) {
        m_menuTick = TickOfX(point.x());
        return ShowMenu(point);
    }
    long index = -1;
    const HitCode code = HitTest(point, index, false);
    if (code >= HIT_BODY && code <= HIT_BODY_CTRL)
        SnapToNote(TickOfX(point.x()));
}

void CLyricEdit::ShowMenu(QPoint at) {
    const platform::ResourceBundle* bundle = Resources();
    const std::optional<platform::MenuTemplate> menu =
        bundle ? bundle->LoadMenu(menu::LyricMarks) : std::nullopt;
    if (!menu || menu->empty())
        return;
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    platform::FillMenu(popup, menu->front().items, [this, popup](const platform::MenuItem& item) {
        auto* action = new QAction(item.text, popup);
        const UINT id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { SendCommand(this, id, 0); });
        return action;
    });
    popup->popup(mapToGlobal(at));
}

BOOL CLyricEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (MarksOf(UINT(wParam)).empty())
        return CControlBase::OnCommand(wParam, lParam);
    InsertMarks(UINT(wParam));
    return TRUE;
}

void CLyricEdit::InsertMarks(UINT command) {
    if (CanEdit() && InsertLyricMarks(m_song, m_lyricTrack, m_menuTick, MarksOf(command)))
        Changed();
}

// Fits the syllable at the click to the note of the note track under it: from the note's start
// (not before the previous syllable's end) to its end (not past the next syllable's start).
void CLyricEdit::SnapToNote(long tick) {
    CTrack* lyrics = LyricTrack();
    CTrack* notes = m_noteTrack >= 0 ? m_song->GetTrack(m_noteTrack) : nullptr;
    if (!lyrics || !notes || notes->GetNumEvents() <= 0)
        return;
    long previousEnd = 0, nextStart = LONG_MAX;
    const long index = lyrics->TickToIndex(tick, 5, &previousEnd, &nextStart);
    const long noteIndex = notes->TickToIndex(tick, 0, nullptr, nullptr);
    if (index < 0 || noteIndex < 0)
        return;
    const tagEVENT old = *lyrics->GetEvent(DWORD(index), 1);
    const tagEVENT note = *notes->GetEvent(DWORD(noteIndex), 1);
    if (old.type != EVT_LYRIC || !CTrack::IsNote(note) || tick < note.tick ||
        tick > long(note.tick) + note.duration)
        return;
    const long start = std::max<long>(note.tick, previousEnd);
    const long length = std::min<long>(long(note.tick) + note.duration, nextStart) - start;
    if (length <= 0 || (start == old.tick && length == old.duration))
        return;
    if (FitSyllable(m_song, m_lyricTrack, DWORD(index), start, length))
        Changed();
}

void CLyricEdit::AutoTiming() {
    if (LyricTrack() && CanEdit() && AutoTimeLyrics(m_song, m_lyricTrack, m_noteTrack, m_startTick))
        Changed();
}
