// The lyric strip's editing: drags of syllables and marks, Delete during a press, the lyric
// text dialog on a double click, the context menu of lyric marks, the snap of a syllable to the
// note under it and the automatic timing. Each change is one undo step.

#include "editors/score/CLyricEdit.h"

#include "editors/score/CLyricTextDlg.h"

#include "platform/MenuTemplate.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"

#include <seqcore/CMusic.h>
#include <seqcore/CMusicBackupData.h>
#include <seqcore/CTrack.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Undo labels.
constexpr DWORD UNDO_ADD_LYRIC = 3;
constexpr DWORD UNDO_CHANGE_LYRIC = 4;
constexpr DWORD UNDO_DELETE_LYRIC = 5;
constexpr DWORD UNDO_AUTO_TIMING = 7;

constexpr UINT IDM_LYRIC_MARKS = 316;
constexpr UINT IDC_CURSOR_DRAG_TRACK = 156;
constexpr UINT IDC_CURSOR_LEFT_EDGE = 157;
constexpr UINT IDC_CURSOR_RIGHT_EDGE = 158;
constexpr UINT IDC_CURSOR_MOVE = 159;
constexpr UINT IDC_CURSOR_DOT = 160;

// A display command owns a text slot of this kind, as commands read from files do.
constexpr BYTE TEXT_KIND_DISPLAY = 1;

std::vector<BYTE> MarksOf(UINT command) {
    switch (command) {
    case CLyricEdit::ID_INSERT_BREAK_AND_PREPARE:
        return {EVT_LINE_BREAK, EVT_PREPARE_LINE};
    case CLyricEdit::ID_INSERT_BREAK:
        return {EVT_LINE_BREAK};
    case CLyricEdit::ID_INSERT_PREPARE:
        return {EVT_PREPARE_LINE};
    case CLyricEdit::ID_INSERT_DISPLAY:
        return {EVT_DISPLAY};
    default:
        return {};
    }
}

// Inserts one lyric mark at tick; a display command gets an empty text slot of its own, so that
// deleting it frees nothing that another event uses.
bool InsertMark(CTrack& track, long tick, BYTE type) {
    long slot = 0;
    if (type == EVT_DISPLAY && (slot = track.AddTextBuffer(nullptr, TEXT_KIND_DISPLAY)) < 0)
        return false;
    DWORD index = 0;
    if (track.InsertEvent(tick, 0, 0, DWORD(slot), type, 0, &index, 1))
        return true;
    if (type == EVT_DISPLAY)
        track.DeleteTextBuffer(DWORD(slot));
    return false;
}

} // namespace

bool CLyricEdit::EnsureLyricTrack(std::unique_ptr<CMusicBackupData>& made) {
    if (!m_song || m_song->GetNumTracks() == 0)
        return false;
    const short songLyrics = m_song->GetLyricTrack();
    if (songLyrics != -2 && m_song->GetTrack(songLyrics)) {
        if (!LyricTrack())
            m_lyricTrack = songLyrics;
        return true;
    }
    for (int n = 255; n >= 0; --n)
        if (!m_song->GetTrack(n)) {
            if (!m_song->InsertTrack(BYTE(n), 0, 0))
                return false;
            m_song->SetLyricTrack(short(n));
            m_lyricTrack = short(n);
            made = std::make_unique<CMusicBackupData>(m_song, UNDO_ADD_LYRIC);
            made->PackAddTrack(BYTE(n));
            return true;
        }
    return false;
}

void CLyricEdit::Keep(std::unique_ptr<CMusicBackupData> record,
                      std::unique_ptr<CMusicBackupData> made) {
    if (record && made) {
        // The new track is undone last, after the edit made in it.
        CBackupData* last = record.get();
        while (CBackupData* next = last->GetNext(0))
            last = next;
        last->Link(made.release(), 0);
    }
    if (CMusicBackupData* step = record ? record.release() : made.release())
        m_song->Backup(step);
    Changed();
}

void CLyricEdit::Abandon(std::unique_ptr<CMusicBackupData> made) {
    if (made)
        Keep(nullptr, std::move(made));
}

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
        id = IDC_CURSOR_LEFT_EDGE;
        break;
    case HIT_RIGHT_EDGE:
        id = IDC_CURSOR_RIGHT_EDGE;
        break;
    case HIT_BODY:
        id = pressing ? IDC_CURSOR_MOVE : 0;
        break;
    case HIT_BODY_CTRL:
        id = pressing ? IDC_CURSOR_DRAG_TRACK : 0;
        break;
    case HIT_DOT:
        if (!pressing)
            return; // hovering over a dot leaves the cursor as it is
        id = IDC_CURSOR_DOT;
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
    CTrack* track = LyricTrack();
    const tagEVENT old = *track->GetEvent(DWORD(index), 1);
    long delta = TickOfX(event->position().toPoint().x()) - m_pressTick;
    delta = std::max(delta, -long(old.tick));
    if (code == HIT_LEFT_EDGE)
        delta = std::min<long>(delta, old.duration);
    else if (code == HIT_RIGHT_EDGE)
        delta = std::max<long>(delta, -long(old.duration));
    // A click that moved nothing changes nothing and leaves no undo step.
    if (delta == 0)
        return;
    auto record = std::make_unique<CMusicBackupData>(m_song, UNDO_CHANGE_LYRIC);
    tagEVENT copy = old;
    DWORD newIndex = DWORD(index);
    switch (code) {
    case HIT_BODY:
    case HIT_DOT:
        track->ChangeEventPosition(DWORD(index), old.tick + delta, &newIndex);
        record->PackChangeEvent(track, DWORD(index), &copy, newIndex);
        break;
    case HIT_LEFT_EDGE:
        track->ChangeEventDuration(DWORD(index), old.duration - delta);
        track->ChangeEventPosition(DWORD(index), old.tick + delta, &newIndex);
        record->PackChangeEvent(track, DWORD(index), &copy, newIndex);
        break;
    case HIT_RIGHT_EDGE:
        if (!record->PackChangeEvent(track, DWORD(index)))
            return;
        track->ChangeEventDuration(DWORD(index), old.duration + delta);
        break;
    case HIT_BODY_CTRL:
        if (!record->PackChangeTrack(track))
            return;
        track->DragEvent(index, -1, delta);
        break;
    case HIT_NONE:
        break;
    }
    track->ReconstructLyric(1);
    Keep(std::move(record), nullptr);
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
    auto record = std::make_unique<CMusicBackupData>(m_song, UNDO_DELETE_LYRIC);
    tagEVENT copy = *LyricTrack()->GetEvent(DWORD(index), 1);
    if (!record->PackDeleteEvent(LyricTrack(), DWORD(index), &copy) ||
        !m_song->DeleteEvent(BYTE(m_lyricTrack), DWORD(index)))
        return;
    Keep(std::move(record), nullptr);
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
    const bool spread = dialog.Result() == CLyricTextDlg::RESULT_SPREAD;
    // The track is made only now, so that a cancelled dialog leaves the song as it was.
    std::unique_ptr<CMusicBackupData> made;
    if (!EnsureLyricTrack(made))
        return;
    CTrack* track = LyricTrack();
    std::string text = platform::StringToSongText(dialog.Text());
    auto record =
        std::make_unique<CMusicBackupData>(m_song, onSyllable ? UNDO_CHANGE_LYRIC : UNDO_ADD_LYRIC);
    if (onSyllable) {
        const tagEVENT syllable = *track->GetEvent(DWORD(index), 1);
        if (!(spread ? record->PackChangeTrack(track)
                     : record->PackChangeEvent(track, DWORD(index))))
            return Abandon(std::move(made));
        if (spread) {
            track->DeleteEvent(DWORD(index), 1);
            track->ConvertTextToEvent(syllable.tick, syllable.tick + syllable.duration,
                                      text.data());
        } else {
            track->ChangeEventLyricText(DWORD(index), text.data());
        }
    } else if (spread) {
        if (!record->PackChangeTrack(track))
            return Abandon(std::move(made));
        long previousEnd = 0, nextStart = LONG_MAX;
        track->TickToIndex(tick, 5, &previousEnd, &nextStart);
        track->ConvertTextToEvent(tick, nextStart, text.data());
    } else {
        DWORD added = 0;
        if (!track->InsertLyric(tick, m_song->GetTimebase(), text.data(), &added, 1))
            return Abandon(std::move(made));
        // The syllable stays even when its undo record cannot be made.
        if (!record->PackAddEvent(track, added))
            record.reset();
    }
    Keep(std::move(record), std::move(made));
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
        bundle ? bundle->LoadMenu(IDM_LYRIC_MARKS) : std::nullopt;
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
    std::unique_ptr<CMusicBackupData> made;
    if (!CanEdit() || !EnsureLyricTrack(made))
        return;
    CTrack* track = LyricTrack();
    auto record = std::make_unique<CMusicBackupData>(m_song, UNDO_ADD_LYRIC);
    if (!record->PackChangeTrack(track))
        return Abandon(std::move(made));
    for (const BYTE type : MarksOf(command))
        InsertMark(*track, m_menuTick, type);
    track->ReconstructLyric(1);
    Keep(std::move(record), std::move(made));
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
    auto record = std::make_unique<CMusicBackupData>(m_song, UNDO_CHANGE_LYRIC);
    tagEVENT copy = old;
    DWORD newIndex = DWORD(index);
    lyrics->ChangeEventDuration(DWORD(index), length);
    lyrics->ChangeEventPosition(DWORD(index), start, &newIndex);
    record->PackChangeEvent(lyrics, DWORD(index), &copy, newIndex);
    lyrics->ReconstructLyric(1);
    Keep(std::move(record), nullptr);
}

void CLyricEdit::AutoTiming() {
    CTrack* track = LyricTrack();
    if (!track || !CanEdit())
        return;
    auto record = std::make_unique<CMusicBackupData>(m_song, UNDO_AUTO_TIMING);
    if (!record->PackChangeTrack(track))
        return;
    track->AutoSyncLyric(BYTE(m_noteTrack), m_startTick, -1);
    Keep(std::move(record), nullptr);
}
