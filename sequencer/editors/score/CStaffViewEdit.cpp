// The score pane's mouse: new notes, triads and triplets, moves and copies of a note, deletes,
// the note edit dialog on the right button, the song position on a double click, the pressed
// note sounding while the button is down, and the position text. Every change is one undo step
// (a chain of records handed to the song) and is announced to the document's views.

#include "editors/score/CStaffView.h"

#include "editors/NoteEditing.h"
#include "edits/NoteEdits.h"

#include "app/CSequencerApp.h"
#include "common/NoteNames.h"
#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include "platform/DialogItems.h"

#include <records/EventFields.h>
#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QMouseEvent>

#include <algorithm>

namespace {

// A left-button gesture runs through three handlers: the press stores its ScorePoint in m_pressed
// and picks m_gesture, moves sound the pitch or stretch the band or box, and the release passes
// its own point to the matching Finish method before EndGesture clears the state. PointAt supplies
// track, tick, pitch and the note hit to all of them. CanEdit is asked again at each stage,
// because playback may start in mid-gesture. Deleting and the right button act at the press and
// start no gesture. Successful edits end in Notify, which passes the changed track or HINT_ALL to
// the views.
constexpr int MODE_NOTE = CEditToolBar::MODE_NOTE;
constexpr int MODE_DELETE = CEditToolBar::MODE_DELETE;

// Pointer shapes of the program's resources.
constexpr UINT CURSOR_OUTSIDE = 139;
constexpr UINT CURSOR_OVER_STAFF = 140;
constexpr UINT CURSOR_DRAGGING = 141;
constexpr UINT CURSOR_DELETE = 142;
constexpr UINT CURSOR_OVER_NOTE = 143;
constexpr UINT CURSOR_PLAYING = 189;

} // namespace

bool CStaffView::CanEdit() const {
    // Besides a stopped song with tracks, editing needs laid-out rows and a valid measure map,
    // since pointer positions are turned into tracks and ticks through them.
    return m_song && m_song->GetNumTracks() > 0 && !m_song->IsPlay() && !m_rows.empty() &&
           m_mapValid;
}

int CStaffView::EditMode() const {
    // Without a tool bar the view behaves as in note mode.
    return m_editToolBar ? m_editToolBar->GetEditMode() : MODE_NOTE;
}

int CStaffView::ChannelOf(int track) const {
    // The mask keeps the channel within 0 to 15, the range a MIDI status byte can hold.
    return m_editToolBar ? m_editToolBar->FirstChannel(track) & 0x0F : 0;
}

bool CStaffView::IsInLyricRow(int y) const {
    return std::any_of(m_rows.begin(), m_rows.end(), [y](const tagSTAFFROW& r) {
        return r.lyricRow && y >= r.rowTop && y <= r.rowBottom;
    });
}

CStaffView::ScorePoint CStaffView::PointAt(QPoint point) const {
    ScorePoint at;
    at.track = RowFromY(point.y(), at.staff, at.inNoteArea);
    // The row lookup sees only y, so a point left of the notes has to be ruled out here; a press
    // on a staff's header then starts nothing.
    if (point.x() <= m_noteAreaX)
        at.inNoteArea = false;
    at.tick = TickFromX(point.x());
    at.key = KeyAt(at.tick);
    // The clamp keeps points far above or below a staff within the MIDI key range, as the pitch
    // goes into note messages.
    at.pitch = std::clamp(PitchFromY(at.track, point.y(), at.key), 0, 127);
    at.snapped = SnapTick(at.tick, m_editToolBar ? ScoreGrid() : 3);
    // Without a hit test event stays -1, which the callers read as empty staff.
    if (at.inNoteArea && at.track >= 0 && IsShownStaff(at.track)) {
        const int row = RowOfTrack(at.track);
        const tagSTAFFROW& r = m_rows[std::size_t(row)];
        // The reach is a width in ticks that shrinks as the zoom grows: m_c 120, zoom 40 and
        // qBlack 6 give 480 / 40 * 6 = 72 ticks. The lower bound of 1 prevents a division by zero.
        const long tolerance = long(4.0 * m_c / std::max(m_zoom, 1) * m_metrics.qBlack);
        at.event = m_notation.HitTest(at.track, at.pitch, at.tick, at.item, at.staff,
                                      at.staff == 0 ? r.firstItem : r.firstItem2,
                                      at.staff == 0 ? r.lastItem : r.lastItem2, tolerance);
    }
    return at;
}

void CStaffView::Notify(LPARAM hint) {
    // A view that was given its song directly may have no document; it then refreshes itself.
    if (platform::Document* document = GetDocument())
        document->UpdateAllViews(nullptr, hint, nullptr);
    else
        OnUpdate(nullptr, hint, nullptr);
}

std::optional<NewNote> CStaffView::ScoreNote(long tick, long length, int pitch, int velocity,
                                             int channel, BYTE flags) {
    if (pitch < 0 || pitch > 127)
        return std::nullopt; // a triad's note above the keyboard is left out
    // Out-of-range times are corrected rather than refused: tick -30 with length 0 becomes tick 0
    // with length 1.
    return NewNote{std::max(tick, 0L), std::max(length, 1L), NoteMessage(channel, pitch, velocity),
                   flags};
}

void CStaffView::FinishNewNote(const ScorePoint& at) {
    const long length = m_editToolBar ? m_editToolBar->GetNoteLength() : m_c;
    const bool triplet = m_editToolBar && m_editToolBar->IsTriplet();
    const int channel = ChannelOf(at.track);
    std::vector<NewNote> notes;
    auto add = [&](long tick, int pitch) {
        if (const auto note = ScoreNote(tick, length, pitch, m_insertVelocity, channel, 0))
            notes.push_back(*note);
    };
    // The triplet's notes follow one another at the same pitch: length 40 at tick 480 gives 480,
    // 520 and 560. The triplet setting wins over Shift, so no triad is added to it.
    if (triplet) {
        for (int i = 0; i < 3; ++i)
            add(at.snapped + i * length, at.pitch);
    } else {
        add(at.snapped, at.pitch);
        if (m_chord) {
            // A major third and a fifth above the root: 60 also gives 64 and 67. From root 125
            // both would pass 127, so ScoreNote drops them and the root stands alone.
            for (int third : {4, 7})
                add(at.snapped, at.pitch + third);
        }
    }
    InsertNotes(m_song, at.track, notes, UNDO_INSERT_NOTE, UNDO_FURTHER_NOTES);
    Notify(at.track);
}

void CStaffView::FinishCopy(const ScorePoint& at) {
    // Taken by value, because its flags are read again after InsertNotes has changed the song's
    // events.
    const tagEVENT e = m_song->GetEvents(BYTE(m_pressed.track))[m_pressed.event];
    // The copy keeps the length, velocity and channel of its source, not the tool bar's settings,
    // and of the flags only the selection.
    if (const auto note = ScoreNote(at.snapped, e.duration, at.pitch, MsgVelocity(e.msg),
                                    MsgChannel(e.msg), BYTE(e.flags & EVENT_SELECTED)))
        InsertNotes(m_song, at.track, {*note}, UNDO_INSERT_NOTE, UNDO_FURTHER_NOTES);
    if (e.flags & EVENT_SELECTED)
        m_song->UpdateFromThru(0, 1);
    Notify(at.track);
}

// Moves one note to a tick and pitch, on its track or onto another one.
void CStaffView::MoveNote(int track, long event, int toTrack, long tick, int pitch, DWORD label,
                          bool keepTick) {
    const DWORD index = DWORD(event);
    const tagEVENT old = m_song->GetEvents(BYTE(track))[index];
    // Only the key is replaced; status, channel and velocity stay as they were.
    const DWORD message = WithData1(old.msg, pitch);
    if (toTrack == track) {
        NoteChange change;
        change.message0 = old.msg0;
        change.message = message;
        // With keepTick the change carries no tick at all, so only the key is altered. This
        // applies only within the same track; a move to another track uses the given tick.
        if (!keepTick)
            change.tick = std::max(tick, 0L);
        if (!ChangeNote(m_song, track, index, change, label))
            return;
        Notify(track);
    } else {
        if (!MoveNoteToTrack(m_song, track, index, toTrack, std::max(tick, 0L), message,
                             UNDO_CHANGE_NOTE))
            return;
        // Both tracks have changed, the one that lost the note and the one that gained it, so both
        // are announced.
        Notify(track);
        Notify(toTrack);
    }
    m_song->UpdateFromThru(0, 1);
}

void CStaffView::FinishMove(const ScorePoint& at) {
    // Snapped ticks are compared, so a plain click or a drag within one grid step leaves no undo
    // step behind.
    if (at.snapped == m_pressed.snapped && at.pitch == m_pressed.pitch &&
        at.track == m_pressed.track)
        return;
    const tagEVENT& e = m_song->GetEvents(BYTE(m_pressed.track))[m_pressed.event];
    // A triplet member keeps its place unless it moved by more than its length.
    const bool triplet =
        m_pressed.item >= 0 &&
        m_notation.Items(m_pressed.track, m_pressed.staff)[std::size_t(m_pressed.item)]
                .tripletUnit != 0;
    // With a duration of 80, a shift of 60 ticks changes at most the key or track settings asked
    // for, while a shift of 120 moves the note in time as well.
    const bool keepTick = triplet && std::labs(at.snapped - m_pressed.snapped) <= e.duration;
    MoveNote(m_pressed.track, m_pressed.event, at.track, at.snapped, at.pitch, UNDO_MOVE_NOTE,
             keepTick);
}

void CStaffView::DeleteNote(int track, long event) {
    // The sign is tested before the cast, as -1 would become a huge index. The leading :: is
    // needed because this member hides the free function of the same name.
    if (event < 0 || !::DeleteNote(m_song, track, DWORD(event), UNDO_DELETE_NOTE))
        return;
    m_song->UpdateFromThru(0, 1);
    Notify(track);
}

// Deletes the selected notes of one track (track >= 0) or of every track, one record per track.
void CStaffView::DeleteSelectedNotes(int only) {
    if (!::DeleteSelectedNotes(m_song, only, UNDO_DELETE_SELECTED))
        return;
    m_song->UpdateFromThru(0, 1);
    // Without a single track any of them may have lost notes, so the hint covers them all.
    Notify(only < 0 ? HINT_ALL : only);
}

void CStaffView::EndGesture() {
    // m_pressed, m_last and the band's points keep their old values; they mean something only
    // while m_gesture is not NONE. The update wipes a band or box from the screen.
    m_gesture = Gesture::NONE;
    m_chord = false;
    m_additive = false;
    m_pressedSelected = false;
    update();
}

void CStaffView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // A right press while the left button is held is swallowed, so the note dialog cannot open
        // in the middle of a drag.
        if (!(event->buttons() & Qt::LeftButton))
            RightButtonDown(point);
        return;
    }
    if (event->button() != Qt::LeftButton || IsInLyricRow(point.y()))
        return QWidget::mousePressEvent(event);
    if (!CanEdit() || (event->buttons() & Qt::RightButton))
        return;
    const ScorePoint at = PointAt(point);
    if (!at.inNoteArea || at.track < 0)
        return;
    m_pressed = m_last = at;
    m_chord = event->modifiers() & Qt::ShiftModifier;
    m_additive = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int mode = EditMode();
    // Started before the mode is known, even for a delete that begins no gesture; the release
    // stops it in every case.
    StartDragTimer();
    if (mode == MODE_NOTE) {
        if (at.event < 0) {
            m_gesture = Gesture::NEW_NOTE;
            ShowCursorPosition(at.snapped, at.pitch, true);
        } else if (event->modifiers() & Qt::ControlModifier) {
            m_gesture = Gesture::COPY;
            m_pressedSelected = m_song->GetEvents(BYTE(at.track))[at.event].flags & EVENT_SELECTED;
        } else {
            m_gesture = Gesture::MOVE;
        }
        // All three note gestures sound the pressed pitch; mouseReleaseEvent silences it.
        SoundPitch(at.track, at.pitch);
    } else if (mode == MODE_DELETE) {
        if (at.event >= 0)
            DeleteNote(at.track, at.event);
    } else if (at.event < 0) {
        // In the modes other than note and delete, empty staff begins a selection band and a note
        // begins a drag of the selection.
        m_gesture = Gesture::BAND;
        m_bandStart = m_bandEnd = point;
        update();
    } else {
        StartSelectionDrag(at);
    }
}

// The pointer's shape: playing, or in note mode outside the notes, dragging, over empty staff or
// over a note; the delete mode's; the arrow elsewhere.
void CStaffView::UpdateCursor(const ScorePoint& at) {
    UINT id = 0;
    // Playback comes first, so its shape shows in every mode. An id of 0 stands for the arrow. The
    // caller must have checked m_song.
    if (m_song->IsPlay())
        id = CURSOR_PLAYING;
    else if (EditMode() == MODE_DELETE)
        id = CURSOR_DELETE;
    else if (EditMode() == MODE_NOTE)
        id = !at.inNoteArea               ? CURSOR_OUTSIDE
             : m_gesture != Gesture::NONE ? CURSOR_DRAGGING
             : at.event >= 0              ? CURSOR_OVER_NOTE
                                          : CURSOR_OVER_STAFF;
    CSequencerApp* app = CSequencerApp::Instance();
    setCursor(id != 0 && app ? app->Cursor(id) : QCursor(Qt::ArrowCursor));
}

void CStaffView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!m_song)
        return QWidget::mouseMoveEvent(event);
    const ScorePoint at = PointAt(point);
    // Done before the CanEdit test, so the pointer's shape also follows while the song plays.
    UpdateCursor(at);
    if (!CanEdit() || point.x() <= m_noteAreaX)
        return QWidget::mouseMoveEvent(event);
    switch (m_gesture) {
    case Gesture::NONE:
        if (at.event >= 0) {
            const tagEVENT& e = m_song->GetEvents(BYTE(at.track))[at.event];
            // Over a note the text gives the note's own start and key, not the pointer's snapped
            // position.
            ShowCursorPosition(e.tick, NoteKey(e), true);
        } else {
            ShowCursorPosition(at.snapped, at.pitch, at.inNoteArea);
        }
        break;
    case Gesture::NEW_NOTE:
    case Gesture::COPY:
    case Gesture::MOVE:
        ShowCursorPosition(at.snapped, at.pitch, at.inNoteArea);
        // The note is struck again only when the pitch, grid step or track changes; otherwise each
        // pixel of movement would retrigger it.
        if (at.pitch != m_last.pitch || at.snapped != m_last.snapped || at.track != m_last.track)
            SoundPitch(at.track, at.pitch);
        break;
    case Gesture::BAND:
        ShowCursorPosition(at.snapped, at.pitch, at.inNoteArea);
        m_bandEnd = point;
        update();
        break;
    case Gesture::SELECTION:
        ShowCursorPosition(at.snapped, at.pitch, at.inNoteArea);
        MoveSelectionBox(at, point);
        break;
    }
    // Stored after the switch, because the comparison above needs the previous point.
    m_last = at;
}

void CStaffView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The timer and the sound are stopped before any early return, so no note hangs when the
    // gesture is dropped.
    StopDragTimer();
    SilencePitch();
    const Gesture gesture = m_gesture;
    const QPoint point = event->position().toPoint();
    // A release on the lyric row, or after playback has begun, abandons the gesture without an
    // edit.
    if (gesture == Gesture::NONE || IsInLyricRow(point.y()) || !CanEdit())
        return EndGesture();
    const ScorePoint at = PointAt(point);
    // Unlike the press, the release does not ask for inNoteArea; a shown track under y is enough.
    const bool onStaff = at.track >= 0 && IsShownStaff(at.track);
    switch (gesture) {
    case Gesture::NEW_NOTE:
        if (onStaff)
            FinishNewNote(at);
        break;
    case Gesture::COPY:
        if (onStaff)
            FinishCopy(at);
        break;
    case Gesture::MOVE:
        if (onStaff)
            FinishMove(at);
        break;
    case Gesture::BAND:
        // The start is converted afresh from pixels, since scrolling during the drag may have
        // moved what lies under it; AutoScrollRows shifts m_bandStart along with the rows.
        if (onStaff)
            SelectInBand(PointAt(m_bandStart), at, m_additive);
        break;
    case Gesture::SELECTION:
        FinishSelectionDrag();
        break;
    case Gesture::NONE:
        break;
    }
    EndGesture();
}

void CStaffView::RightButtonDown(QPoint point) {
    if (!CanEdit() || IsInLyricRow(point.y()) || point.x() <= m_noteAreaX)
        return;
    const ScorePoint at = PointAt(point);
    // The edit mode is not asked, so the dialog opens on a note in any of them.
    if (at.event >= 0)
        EditNoteWithDialog(GetOstraDoc(), at.track, DWORD(at.event), this, m_editToolBar,
                           m_insertVelocity);
}

void CStaffView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_song || m_song->IsPlay() || !m_mapValid)
        return;
    // The position is the raw tick under the pointer, not snapped to the grid.
    m_song->SetPosition(TickFromX(event->position().toPoint().x()), -1, 1);
}

void CStaffView::SoundPitch(int track, int pitch) {
    // Ending the previous note first means at most one audition note sounds. The track is
    // remembered because a drag can reach another track before the note is ended. m_song must be
    // set.
    SilencePitch();
    m_song->SendShortMsg(track, NoteMessage(ChannelOf(track), pitch, m_insertVelocity));
    m_soundTrack = track;
    m_soundPitch = pitch;
}

void CStaffView::SilencePitch() {
    if (m_soundPitch < 0)
        return;
    // A note-off with velocity 0: channel 2 and key 60 give 0x3C82, the status in the low byte and
    // the key in the next.
    m_song->SendShortMsg(m_soundTrack,
                         0x80u | DWORD(ChannelOf(m_soundTrack)) | DWORD(m_soundPitch) << 8);
    // Marks that nothing sounds, so a repeated call sends nothing.
    m_soundPitch = -1;
}

QString CStaffView::CursorPositionText(CMusic* song, long tick, int pitch, bool inNoteArea) {
    short measure = 0, beat = 0, inBeat = 0;
    song->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    // The song's measure and beat count from 0 and are shown from 1, while the tick is shown as it
    // is: 0, 2 and 30 read "1 : 3 : 30".
    if (!inNoteArea)
        return QString::asprintf("%d : %d : %d", measure + 1, beat + 1, inBeat);
    char name[8] = {};
    NoteNumberToName(BYTE(std::clamp(pitch, 0, 127)), name);
    return QString::asprintf("%d : %d : %d %s(%d)", measure + 1, beat + 1, inBeat, name, pitch);
}

void CStaffView::ShowCursorPosition(long tick, int pitch, bool inNoteArea) {
    if (!m_song || !m_editToolBar)
        return;
    m_editToolBar->SetPositionText(CursorPositionText(m_song, tick, pitch, inNoteArea));
}

void CStaffView::AutoScrollRows(int direction) {
    // A selection drag does not scroll rows in the negative direction, and without rows there is
    // nothing to measure the shift on.
    if (m_gesture == Gesture::NONE || (direction < 0 && m_gesture == Gesture::SELECTION) ||
        m_rows.empty())
        return;
    // The band's start follows the rows: measured on a track shown before and after.
    const std::size_t reference = direction > 0 && m_rows.size() > 1 ? 1 : 0;
    // Scrolling forward can push the first row out of the layout, so the second one serves as
    // reference when there is one.
    const int track = m_rows[reference].track;
    const int before = m_rows[reference].rowTop;
    // The old rowTop has to be taken before this and compared only after SetVerticalScroll. If the
    // reference row goes from 180 to 20, a band start at y 200 moves to 40 and stays on the same
    // music.
    SyncTrackAndRow(1, m_scrollRow + direction);
    SetVerticalScroll();
    for (const tagSTAFFROW& r : m_rows)
        if (r.track == track && !r.lyricRow)
            m_bandStart.ry() += r.rowTop - before;
    repaint();
}

void CStaffView::OnAutoScrolled() {
    // The view has scrolled under a resting pointer and no mouse move need follow, so the band or
    // box is brought up to date from the last known position.
    const QPoint point = LastPointer();
    if (m_gesture == Gesture::BAND)
        m_bandEnd = point;
    else if (m_gesture == Gesture::SELECTION && m_mapValid)
        MoveSelectionBox(PointAt(point), point);
    update();
}
