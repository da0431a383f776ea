// The event list's input: in-place edits and their commits, the keys, the mouse, the grid's
// selection notices and the From/Thru commands.

#include "grid/CEListView.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "grid/CGridEditors.h"
#include "grid/EventListRows.h"

#include "common/NoteNames.h"
#include "document/COstraDoc.h"
#include "settings/SettingsSupport.h"
#include "toolbars/CEditToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"
#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/GeneralMidiNames.h"

#include <QKeyEvent>

namespace {

using namespace event_list;

constexpr int LIST_HEIGHT = 500;
constexpr int SHORT_LIST_HEIGHT = 200;
constexpr int CHANNEL_LIST_WIDTH = 80;
constexpr int NAME_LIST_WIDTH = 200;
constexpr int SLOT_NAME_WIDTH = 24;
// The kinds of the kind list.
constexpr const char* kKindNames[KIND_COUNT] = {"Note",
                                                "Key Aftertouch",
                                                "Control",
                                                "Instrument",
                                                "Channel Aftertouch",
                                                "Pitch Wheel",
                                                "System Exclusive",
                                                "MCI Command String",
                                                "Wave Event",
                                                "Lyric",
                                                "Line Break",
                                                "Next Line",
                                                "Image",
                                                "Singer",
                                                "Text",
                                                "Text MID Lyric"};

// Kinds from note off up to, but not including, 0xF0 carry a channel in the status byte; system
// messages from 0xF0 on have none.
bool IsChannelMessage(const tagEVENT& e) {
    return e.type == EVT_CHANNEL && MsgKind(e.msg) >= MIDI_NOTE_OFF && MsgKind(e.msg) < 0xF0;
}

// A wave event names its wave slot in the message's low byte.
int WaveSlot(const tagEVENT& e) {
    return int(MsgStatus(e.msg));
}

// Events whose text is read from the track's text buffer. EVT_LYRIC is left out on purpose of the
// callers' test: its edit starts from the row's own text.
bool IsTextType(BYTE type) {
    return type == EVT_MCI || type == EVT_DISPLAY || type == EVT_SMF_TEXT || type == 68 ||
           type == EVT_SMF_LYRIC || type == 71;
}

} // namespace

// ---- Edits ----

void CEListView::BeginEdit(int ch, bool byDoubleClick) {
    // Each column first checks that the event has such a value and that the typed character can
    // begin it. If not, the method returns without opening a box, and the cell stays as it was.
    const int row = GetFocusRow();
    const int column = GetFocusColumn();
    if (!IsEvent(row))
        return;
    const tagEVENT& e = *ShownTrack()->GetEvent(DWORD(row), 1);
    EventRow texts;
    MakeEventRow(*m_song, TrackNumber(), DWORD(row), Document()->Settings(), texts);
    const bool digit = ch >= '0' && ch <= '9';
    const BYTE kind = MsgKind(e.msg);
    switch (column) {
    case COL_TIME:
    case COL_POSITION:
        // A ch of -1 passes, since Enter and a double click edit the whole text; a letter or a
        // minus sign is refused.
        if (ch >= 0 && !digit)
            return;
        // Spaces are removed before the colons are spread, so the box has the same form whatever
        // the row's spacing: "1:02:000" becomes "1 : 02 : 000".
        EditCell(
            ch,
            texts.texts[std::size_t(column)].remove(QChar(' ')).replace(':', QStringLiteral(" : ")),
            Qt::AlignRight);
        return;
    case COL_CHANNEL:
        if (!IsChannelMessage(e) || (ch >= 0 && !digit))
            return;
        // The entries show 1 to 16 while the channel in the message runs from 0 to 15, so the
        // channel serves directly as the index of the chosen entry. Enter or a digit opens a text
        // box instead.
        if (byDoubleClick) {
            QStringList channels;
            const QString format = Document()->Strings().LoadString(str::ChannelEntry);
            for (int c = 1; c <= 16; ++c)
                channels << settings::FormatString(format, {QString::number(c)});
            ShowComboBox(row, column, MsgChannel(e.msg), channels, CHANNEL_LIST_WIDTH,
                         CHANNEL_LIST_WIDTH, LIST_HEIGHT);
            return;
        }
        EditCell(ch, texts.texts[COL_CHANNEL], Qt::AlignHCenter);
        return;
    case COL_KIND: {
        // A kind is chosen, not typed: Enter and a double click both open the list.
        if (ch >= 0)
            return;
        QStringList kinds;
        for (const char* kindName : kKindNames)
            kinds << QString::fromLatin1(kindName);
        // The list reaches from the left edge of the kind column to the right edge of the second
        // value, for the long names. The order of kKindNames must match the index
        // GetEventKindIndex returns, or the wrong entry is marked.
        const int width = CellRect(row, COL_VALUE2).right() - CellRect(row, COL_KIND).left() - 1;
        ShowComboBox(row, column, GetEventKindIndex(e.type, MsgStatus(e.msg)), kinds, width, width,
                     LIST_HEIGHT);
        return;
    }
    case COL_VALUE1:
        BeginValueEdit(e, texts, ch, byDoubleClick);
        return;
    case COL_VALUE2:
        // Just notes, key pressure and control changes have an editable second value here, and it
        // is a number, so typing must start with a digit.
        if (!(e.type == EVT_CHANNEL &&
              (kind == MIDI_NOTE_ON || kind == MIDI_KEY_PRESSURE || kind == MIDI_CONTROL_CHANGE)) ||
            (ch >= 0 && !digit))
            return;
        EditCell(ch, texts.texts[COL_VALUE2], Qt::AlignRight);
        return;
    case COL_VALUE3:
        // For a note this is its duration and starts with a digit; a lyric event takes any typed
        // character.
        if (!(CTrack::IsNote(e) || e.type == EVT_LYRIC) ||
            (ch >= 0 && !digit && e.type != EVT_LYRIC))
            return;
        EditCell(ch, texts.texts[COL_VALUE3].remove(QChar(' ')), Qt::AlignRight);
        return;
    default:
        return;
    }
}

// The first value, by the event: a text, a list of programs or of wave or system-exclusive
// slots, the pitch wheel's signed value, a note's name or a number.
void CEListView::BeginValueEdit(const tagEVENT& e, const EventRow& texts, int ch,
                                bool byDoubleClick) {
    const int row = GetFocusRow();
    const QRect cell = CellRect(row, COL_VALUE1);
    const bool digit = ch >= '0' && ch <= '9';
    const BYTE kind = MsgKind(e.msg);
    if (IsTextType(e.type) || e.type == EVT_LYRIC) {
        // The whole text, however long, reaching to the client area's right edge.
        QString text = texts.texts[COL_VALUE1];
        if (IsTextType(e.type)) {
            // The buffer is read rather than the row's text, to edit the full text. An event
            // without a slot or without text opens an empty box.
            const tagTEXTBUFFER* slot = ShownTrack()->GetTextBuffer(&e, nullptr);
            text = slot != nullptr && slot->text != nullptr ? platform::SongTextToString(slot->text)
                                                            : QString();
        }
        EditCell(ch, text, Qt::AlignLeft, ClientWidth() - cell.left());
        return;
    }
    // The list holds all 128 programs in order, numbered from 0, so the program byte is also the
    // index of the marked entry. Enter or a digit falls through to the number box further down.
    if (e.type == EVT_CHANNEL && kind == MIDI_PROGRAM_CHANGE && byDoubleClick) {
        QStringList programs;
        for (int p = 0; p < 128; ++p)
            programs << QStringLiteral("%1. %2").arg(p).arg(
                QString::fromLatin1(seqcore::GeneralMidiProgramName(BYTE(p))));
        const int width = CellRect(row, COL_VALUE3).right() - cell.left() - 1;
        ShowComboBox(row, COL_VALUE1, MsgKey(e.msg), programs, width, NAME_LIST_WIDTH,
                     SHORT_LIST_HEIGHT);
        return;
    }
    if ((e.type == EVT_WAVE || e.type == EVT_SYSEX) && byDoubleClick) {
        ShowSlotList(e);
        return;
    }
    if (e.type == EVT_CHANNEL && kind == MIDI_PITCH_BEND) {
        // Typing starts the value with a digit or its sign; any other key edits it whole.
        EditCell(digit || ch == '-' ? ch : -1, texts.texts[COL_VALUE1], Qt::AlignRight);
        return;
    }
    // This must come before the digit test below: a note can be typed by name, which begins with a
    // letter.
    if (CTrack::IsNote(e) ||
        (e.type == EVT_CHANNEL && (kind == MIDI_KEY_PRESSURE || kind == MIDI_CHANNEL_PRESSURE))) {
        EditCell(ch, texts.texts[COL_VALUE1], Qt::AlignRight);
        return;
    }
    // What remains is edited as a number, so a letter or a minus sign does not open a box.
    if (ch >= 0 && !digit)
        return;
    // The box holds the bare number, not the row's text, for programs, waves and system-exclusive
    // slots alike.
    if (e.type == EVT_CHANNEL && kind == MIDI_PROGRAM_CHANGE)
        EditCell(ch, QString::number(MsgKey(e.msg)), Qt::AlignRight);
    else if (e.type == EVT_WAVE)
        EditCell(ch, QString::number(WaveSlot(e)), Qt::AlignRight);
    else if (e.type == EVT_SYSEX)
        EditCell(ch, QString::number(e.msg0), Qt::AlignRight);
    else if (IsChannelMessage(e) || e.type == EVT_SINGER)
        EditCell(ch, texts.texts[COL_VALUE1], Qt::AlignRight);
}

// The list of the song's wave or system-exclusive slots, with the names of the used ones.
void CEListView::ShowSlotList(const tagEVENT& e) {
    QStringList entries;
    // All 256 slots are listed, the unused ones by number alone, so that an entry's index equals
    // its slot number. Leaving out the unused ones would shift the marked entry and the meaning of
    // the index that CommitChoice receives.
    for (int i = 0; i < 256; ++i) {
        const char* name = nullptr;
        if (e.type == EVT_WAVE && m_song->GetWave(BYTE(i)) != nullptr)
            name = m_song->GetWave(BYTE(i))->name;
        else if (e.type == EVT_SYSEX && m_song->IsSysExUsed(WORD(i)))
            name = m_song->GetSysExName(WORD(i), nullptr);
        entries << (name != nullptr ? QStringLiteral("%1: %2").arg(i).arg(
                                          platform::SongTextToString(name).left(SLOT_NAME_WIDTH))
                                    : QString::number(i));
    }
    const int selected = e.type == EVT_WAVE ? WaveSlot(e) : int(e.msg0);
    ShowComboBox(GetFocusRow(), COL_VALUE1, selected, entries, 0, NAME_LIST_WIDTH,
                 SHORT_LIST_HEIGHT);
}

// The edit box over the focus cell: when typing began the edit (ch >= 0) it holds the typed
// character alone, else the cell's text, selected.
void CEListView::EditCell(int ch, const QString& current, Qt::Alignment align, int width) {
    if (ch >= 0)
        ShowEditBox(GetFocusRow(), GetFocusColumn(), QString(QChar(ch)), FALSE, width, align);
    else
        ShowEditBox(GetFocusRow(), GetFocusColumn(), current, TRUE, width, align);
}

int CEListView::CommitText(const QString& text) {
    // Playback may have begun while the box was open. The text is then dropped and 1 returned, as
    // after a completed edit; 0 means that the editor did not accept the text.
    if (IsPlaying())
        return 1;
    const std::optional<DWORD> row = Editor().CommitText(DWORD(GetFocusRow()), GetFocusColumn(),
                                                         platform::StringToSongText(text));
    if (!row)
        return 0;
    AfterChange(row);
    return 1;
}

int CEListView::CommitChoice(int index) {
    if (IsPlaying())
        return 1;
    const int column = GetFocusColumn();
    const std::optional<DWORD> row = Editor().CommitChoice(DWORD(GetFocusRow()), column, index);
    // A choice that gives no row returns 0 in the channel column and 1 in the others; in neither
    // case are the views told.
    if (!row)
        return column == COL_CHANNEL ? 0 : 1;
    AfterChange(row);
    return 1;
}

// The focus follows the changed event; every view hears of the track.
void CEListView::AfterChange(std::optional<DWORD> row) {
    // An edit can move the event to another row, since the rows are in event order: if a new time
    // takes the event of row 10 to row 14, the focus goes to 14. Without a row the focus stays,
    // but the views are still told.
    if (row && int(*row) != GetFocusRow())
        SetFocusCell(int(*row), GetFocusColumn());
    Tell(m_currentTrack, true);
}

// ---- Keys ----

void CEListView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Combinations with Alt skip the list's own keys and go straight to the grid.
    if (!(modifiers & Qt::AltModifier) && OnEditKey(key, modifiers))
        return;
    // The grid moves the focus first, so PageAndHighlight below works on the new row.
    CGridView::OnKeyDown(key, modifiers);
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        PageAndHighlight();
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Written after the grid has handled the key, so Home ends in the first column and End in
        // the last whatever the grid did with them.
        m_focusColumn = key == Qt::Key_Home ? COL_TIME : COL_VALUE3;
        Invalidate();
        break;
    default:
        break;
    }
    SetVScrollPos(m_firstVisibleRow);
}

// The list's own keys; true when the key is done with.
bool CEListView::OnEditKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    const bool playing = IsPlaying();
    const int row = GetFocusRow();
    // The keypad flag tells the two minus keys apart: the keypad's steps the value, the other one
    // begins a typed value. During playback, or with no event in focus, the key is swallowed.
    if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        if (playing || !IsEvent(row))
            return true;
        const long size = Editor().StepSize(DWORD(row), GetFocusColumn(),
                                            modifiers & Qt::ControlModifier, key == Qt::Key_Plus);
        // Repeated key presses add up here and the song is not touched until OnKeyUp, which makes
        // a whole hold one change. With a step of 1, five presses of + make 5, and a velocity of
        // 64 is previewed as 69.
        m_stepAccumulator += key == Qt::Key_Plus ? size : -size;
        m_stepping = true;
        GridDC dc(this);
        if (QPainter* p = dc.Get()) {
            // The whole row is erased, not just the stepped cell, because DrawRow draws every
            // visible text again and an unclipped value may run over its neighbours.
            for (int column = 0; column < event_list::COLUMN_COUNT; ++column)
                EraseCell(*p, row, column);
            DrawRow(*p, row, GetFocusColumn(), m_stepAccumulator);
        }
        return true;
    }
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    // Qt's codes for letters and digits equal their Latin capitals and figures, so a letter
    // reaches BeginEdit as a capital whatever the Shift state. With Ctrl held the key is left to
    // the code below.
    if ((letter || digit || (key == Qt::Key_Minus && !keypad)) &&
        !(modifiers & Qt::ControlModifier)) {
        if (!playing)
            BeginEdit(letter ? int('A' + (key - Qt::Key_A)) : digit ? int(key) : '-');
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!playing)
            BeginEdit(-1);
        return true;
    case Qt::Key_Space:
        // With Shift the event sounds until the key is released; without it the song is placed at
        // the event and play is toggled, which also works as a stop during playback.
        if (modifiers & Qt::ShiftModifier) {
            if (!playing && IsEvent(row))
                StartSounding();
        } else if (IsEvent(row)) {
            m_song->SetPosition(ShownTrack()->GetEvent(DWORD(row), 1)->tick, -1, 1);
            Document()->TogglePlay();
        }
        return true;
    case Qt::Key_Insert:
        // Asks for a track but not for an event, so the key reaches the editor on an empty track
        // too.
        if (!playing && ShownTrack() != nullptr) {
            // The copy goes before the focus event, which moves one row down with the focus.
            if (Editor().InsertCopy(DWORD(row))) {
                m_focusRow = row + 1;
                UpdateScrollRange();
                Tell(m_currentTrack, true);
            }
        }
        return true;
    case Qt::Key_Delete:
        // The focus keeps its row number and so lands on the event that followed the deleted one.
        if (!playing && IsEvent(row) && Editor().Delete(DWORD(row))) {
            UpdateScrollRange();
            Tell(m_currentTrack, true);
        }
        return true;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        // Slash mutes every track but the shown one, backslash unmutes them all. Unlike the
        // editing keys, these also work during playback. Numbers without a track are skipped.
        for (short t = 0; t < 256; ++t) {
            if (CTrack* track = m_song->GetTrack(t))
                track->SetMute(key == Qt::Key_Slash && t != m_currentTrack ? 1 : 0);
        }
        Tell(HINT_SELECTION, true);
        return true;
    default:
        return false;
    }
}

void CEListView::OnKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    // m_stepping makes sure that a release commits a step only if a press on an event began one.
    if ((modifiers & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus) &&
        m_stepping) {
        // The step is copied and cleared before the change is made, so the next hold starts from 0
        // and a redraw set off by the change finds no step pending.
        const long delta = m_stepAccumulator;
        m_stepAccumulator = 0;
        m_stepping = false;
        const std::optional<DWORD> row =
            Editor().StepValue(DWORD(GetFocusRow()), GetFocusColumn(), delta);
        InvalidateRow(-2);
        AfterChange(row);
        return;
    }
    if (key == Qt::Key_Space && m_sounding) {
        StopSounding();
        return;
    }
    CGridView::OnKeyUp(key, modifiers);
}

void CEListView::StartSounding() {
    m_sounding = true;
    const DWORD message = ShownTrack()->GetEvent(DWORD(GetFocusRow()), 1)->msg;
    // A held key may call this again and again; the same message is not sent twice, so the note is
    // not struck anew. StopSounding resets the remembered message to 0, which lets the same event
    // sound at the next press.
    if (message != m_soundedMessage) {
        m_soundedMessage = message;
        m_song->SendShortMsg(ShownTrack(), message);
    }
}

void CEListView::StopSounding() {
    m_sounding = false;
    // The note off keeps the channel and the key and changes just the upper half of the status
    // byte: 0x643C90 becomes 0x643C80. It uses the remembered message, not the event in focus, so
    // the note that was started is the one that ends.
    if (MsgKind(m_soundedMessage) == MIDI_NOTE_ON)
        m_song->SendShortMsg(ShownTrack(), (m_soundedMessage & ~0xF0u) | MIDI_NOTE_OFF);
    m_soundedMessage = 0;
    // The grid's own handler moves the focus down a row, so pressing Shift and Space repeatedly
    // walks through the track. Calling it directly leaves out the paging and highlighting that
    // this class adds for the Down key.
    CGridView::OnKeyDown(Qt::Key_Down, Qt::NoModifier);
    if (IsEvent(GetFocusRow()))
        m_song->SetPosition(ShownTrack()->GetEvent(DWORD(GetFocusRow()), 1)->tick, 0, 1);
}

// The text a held step of delta would show in column, the song unchanged.
QString CEListView::PreviewText(int column, long delta) const {
    // The focus row must hold an event; OnEditKey checks this before a step is drawn.
    const tagEVENT& e = *ShownTrack()->GetEvent(DWORD(GetFocusRow()), 1);
    const long d1 = MsgKey(e.msg);
    const long d2 = MsgVelocity(e.msg);
    switch (column) {
    case COL_TIME:
        // A time step counts sync frames: at 25 frames a second a delta of 3 adds 3 * 1000 / 25 =
        // 120 milliseconds. Multiplying first keeps the fraction from being lost early.
        return TimeText(*m_song, std::max(0L, e.msec + delta * 1000 / m_song->GetSyncFPS()));
    case COL_POSITION:
        return PositionText(*m_song, std::max(0L, e.tick + delta));
    case COL_CHANNEL:
        // Clamped as 0 to 15 and then shown from 1: channel 14 with a delta of 5 stops at 15 and
        // reads 16.
        return QString::number(std::clamp(long(MsgChannel(e.msg)) + delta, 0L, 15L) + 1);
    case COL_VALUE1:
        if (CTrack::IsNote(e) || MsgKind(e.msg) == MIDI_KEY_PRESSURE) {
            char name[8] = {};
            NoteNumberToName(BYTE(std::clamp(d1 + delta, 0L, 127L)), name);
            return QString::fromLatin1(name);
        }
        // The two data bytes form a 14-bit number with its centre at 8192. Bytes 0 and 64 give 64
        // * 128 + 0 - 8192 = 0, and 127 and 127 give the upper limit, 8191.
        if (MsgKind(e.msg) == MIDI_PITCH_BEND)
            return QString::number(std::clamp(d2 * 128 + d1 - 8192 + delta, -8192L, 8191L));
        if (e.type == EVT_SYSEX)
            return QString::number(std::clamp(long(e.msg0) + delta, 0L, 255L));
        if (e.type == EVT_WAVE)
            return QString::number(std::clamp(long(WaveSlot(e)) + delta, 0L, 255L));
        return QString::number(std::clamp(d1 + delta, 0L, 127L));
    case COL_VALUE2:
        return QString::number(std::clamp(d2 + delta, 0L, 127L));
    case COL_VALUE3: {
        short m = 0, b = 0, t = 0;
        // The duration is split into measures, beats and ticks, the ticks padded to three digits,
        // as in 0:1:030.
        m_song->TickToMeasBeatTick(std::max(0L, e.duration + delta), &m, &b, &t);
        return QStringLiteral("%1:%2:%3").arg(m).arg(b).arg(t, 3, 10, QChar('0'));
    }
    default:
        return {};
    }
}

// ---- Mouse ----

void CEListView::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    // The grid goes first, so the focus and the border state tested below belong to this click.
    CGridView::OnLButtonDown(point, modifiers);
    if (m_song == nullptr || m_song->GetNumTracks() == 0)
        return;
    if (!IsPlaying()) {
        // A press on a column border starts a resize and must not move the other panes.
        if (ColumnBorderState() == GRID_NO_BORDER || ColumnBorderState() == GRID_HEADER)
            PageAndHighlight();
        return;
    }
    int row = 0, column = 0;
    // During playback a click on an event's cell moves the song there; clicks on the headers and
    // below the last event are ignored.
    if (point.y() > m_headerHeight && point.x() > m_rowHeaderWidth &&
        CellFromPoint(&row, &column, point.x(), point.y()) && IsEvent(row))
        m_song->SetPosition(ShownTrack()->GetEvent(DWORD(row), 1)->tick, -1, 1);
}

void CEListView::OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers) {
    int row = 0, column = 0;
    // The double click counts only on the cell that has the focus, so one that ends on another
    // cell does not open an edit.
    if (!IsPlaying() && CellFromPoint(&row, &column, point.x(), point.y()) &&
        row == GetFocusRow() && column == GetFocusColumn())
        BeginEdit(-1, true);
    CGridView::OnLButtonDblClk(point, modifiers);
}

// The other panes move to the focus event when it lies outside their ticks, and the focus
// note is highlighted in the score and the piano roll.
void CEListView::PageAndHighlight() {
    const int row = GetFocusRow();
    if (!IsEvent(row))
        return;
    const tagEVENT& e = *ShownTrack()->GetEvent(DWORD(row), 1);
    if (m_editWindow != nullptr)
        m_editWindow->ShowTick(e.tick);
    // Without a tool bar the set of panes is default-made, and the null tests below cover that
    // case together with an absent score or piano roll.
    const EditPanes panes = m_editToolBar != nullptr ? m_editToolBar->GetPanes() : EditPanes{};
    const int track = m_currentTrack;
    // The previous note gets back its selected or plain look before a new one is marked. The row
    // is checked again because events may have been deleted since it was stored.
    if (m_highlighted >= 0 && IsEvent(m_highlighted)) {
        const bool selected =
            ShownTrack()->GetEvent(DWORD(m_highlighted), 1)->flags & EVENT_SELECTED;
        if (panes.staff != nullptr)
            panes.staff->HighlightEvent(track, int(m_highlighted),
                                        selected ? STAFF_HIGHLIGHT_SELECTED : STAFF_HIGHLIGHT_NONE,
                                        1);
        if (panes.pianoRoll != nullptr)
            panes.pianoRoll->HighlightEvent(track, int(m_highlighted), 0, selected);
    }
    m_highlighted = -1;
    // Other kinds of event are not highlighted; m_highlighted then stays at -1 and the next call
    // has nothing to restore.
    if (CTrack::IsNote(e)) {
        const BOOL selected = e.flags & EVENT_SELECTED;
        if (panes.staff != nullptr)
            panes.staff->HighlightEvent(track, row, STAFF_HIGHLIGHT_FOCUS, 1);
        if (panes.pianoRoll != nullptr)
            panes.pianoRoll->HighlightEvent(track, row, 1, selected);
        m_highlighted = row;
    }
}

// ---- Selection ----

void CEListView::SelectRows(long first, long last, bool clearOthers) {
    CTrack* track = ShownTrack();
    const long count = EventCount();
    // Walks the events rather than the given range, so a first or last beyond the track does no
    // harm. Without clearOthers the rows outside the range keep their state.
    for (long i = 0; i < count; ++i) {
        if (i >= first && i <= last)
            track->Select(i);
        else if (clearOthers)
            track->Deselect(i);
    }
}

int CEListView::OnGridNotify(int code, LPARAM a, LPARAM b) {
    // The selection is frozen during playback: the notice counts as handled, but nothing changes.
    if (IsPlaying() || ShownTrack() == nullptr)
        return 1;
    switch (code) {
    case GN_SELECTROWS:
        // Clears through the song, where the other cases clear through the shown track.
        m_song->DeselectAll(1);
        SelectRows(long(a), long(b), true);
        break;
    case GN_ADDROWS:
        SelectRows(long(a), long(b), false);
        break;
    case GN_DESELECTROW:
        for (long i = long(a); i <= long(b) && i < EventCount(); ++i)
            ShownTrack()->Deselect(i);
        break;
    case GN_CLEARROWS:
        ShownTrack()->DeselectAll();
        break;
    case GN_RANGE:
    case GN_RANGEADD: {
        // The argument carries a pointer to the range's corners, with the rows at 1 and 3. A range
        // drawn upwards has them reversed, so rows 12 and 5 are sorted into 5 to 12.
        const int* range = reinterpret_cast<const int*>(a);
        const long first = std::min(range[1], range[3]);
        const long last = std::max(range[1], range[3]);
        if (code == GN_RANGE)
            ShownTrack()->DeselectAll();
        SelectRows(first, last, false);
        m_song->UpdateFromThru(1, 1);
        // Sent to this view as well, so that OnUpdate redraws its row headers. The cases that
        // leave the switch exclude it at the end.
        Tell(HINT_SELECTION, true);
        return 1;
    }
    case GN_CORNERDBLCLK:
        if (CTrack* track = ShownTrack(); track->IsAllSelected())
            track->DeselectAll();
        else
            track->SelectAll();
        DrawRowHeaders(nullptr);
        break;
    default:
        return 0;
    }
    // From and Thru are brought in line with the new selection before the other views are told, so
    // they read the updated limits.
    m_song->UpdateFromThru(0, 1);
    Tell(HINT_SELECTION, false);
    return 1;
}

// ---- Commands ----

bool CEListView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    switch (id) {
    case cmd::FromToPosition:
    case cmd::FromToStart:
    case cmd::ThruToPosition:
    case cmd::ThruToEnd:
        // A non-null ui is a query about the command's state: it is answered as handled without
        // carrying anything out.
        if (ui == nullptr)
            OnFromThruCommand(id);
        return true;
    case cmd::FilePrint:
    case cmd::FilePrintPreview: {
        // The list itself is not printed: its edit window's score is.
        StaffPane* staff = m_editToolBar != nullptr ? m_editToolBar->GetPanes().staff : nullptr;
        // Without a score the command is reported as not handled.
        return staff != nullptr && staff->OnCmdMsg(id, ui);
    }
    case cmd::Help:
        if (ui == nullptr)
            ShowProgramHelp(this, help::EventList);
        return true;
    default:
        return false;
    }
}

void CEListView::OnFromThruCommand(UINT id) {
    const long now = m_song->GetPosition();
    switch (id) {
    case cmd::FromToPosition:
        m_song->SetFrom(now, 1);
        // From must not pass Thru, so the other limit is pulled along: with Thru at 480, setting
        // From to 960 moves Thru to 960 too. The Thru commands do the same to From.
        if (m_song->GetThru() <= now)
            m_song->SetThru(now, 1);
        break;
    case cmd::FromToStart:
        m_song->SetFrom(0, 1);
        if (m_song->GetThru() <= 0)
            m_song->SetThru(0, 1);
        break;
    case cmd::ThruToPosition:
    case cmd::ThruToEnd: {
        const long thru = id == cmd::ThruToPosition ? now : m_song->GetTotalTS();
        m_song->SetThru(thru, 1);
        if (m_song->GetFrom() >= thru)
            m_song->SetFrom(thru, 1);
        break;
    }
    default:
        return;
    }
    // Deselecting moves From and Thru: they are set again to what the command made them.
    const long from = m_song->GetFrom();
    const long thru = m_song->GetThru();
    m_song->DeselectAll(1);
    m_song->SetFrom(from, 1);
    m_song->SetThru(thru, 1);
    if (CTrack* track = ShownTrack()) {
        const long count = EventCount();
        for (long i = 0; i < count; ++i) {
            const long tick = track->GetEvent(DWORD(i), 1)->tick;
            // Both limits count as inside: with From 480 and Thru 960, an event at tick 960 is
            // selected. This covers the shown track alone; DeselectAll has already cleared the
            // song's selection.
            if (tick >= from && tick <= thru)
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
    Tell(HINT_SELECTION, true);
}
