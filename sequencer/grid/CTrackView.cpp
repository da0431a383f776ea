// The track list's set-up, drawing, selection, keys and mouse; its editing and track operations
// are in CTrackViewEdit.cpp, its meters in CTrackViewMeters.cpp.
#include "CTrackView.h"

#include "CMeasureView.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "rOstraIds.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/GeneralMidiNames.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

// Draws the song's tracks as grid rows and turns grid notices, keys, clicks and menu commands into
// selections and track operations. OnInitialUpdate fetches the song, applies the saved widths and
// links this pane with the measure grid; until then m_song is null, which is why the handlers test
// it. The grid base reaches back through two callbacks set in the constructor, one for a row's
// state and one, GridNotify, for resizing and selection. Header and row heights, first row and
// focus row are kept equal in both panes, so a change here has to be passed to the measure grid as
// well.
struct ColumnSetUp {
    UINT title;
    int widthKey;
};

// Title string and width key of each column.
constexpr ColumnSetUp kColumns[CTrackView::COL_COUNT] = {
    {11930, ConfigSettings::TV_PLAY_MUTE_WIDTH},  {11929, ConfigSettings::TV_NAME_WIDTH},
    {11933, ConfigSettings::TV_PORT_WIDTH},       {11934, ConfigSettings::TV_CHANNEL_WIDTH},
    {11948, ConfigSettings::TV_INSTRUMENT_WIDTH}, {11947, ConfigSettings::TV_KEY_WIDTH},
    {11946, ConfigSettings::TV_VELOCITY_WIDTH},   {11935, ConfigSettings::TV_VOLUME_WIDTH},
    {11945, ConfigSettings::TV_PAN_WIDTH},        {11932, ConfigSettings::TV_MELODY_WIDTH},
    {11931, ConfigSettings::TV_LYRIC_WIDTH},
};

// Alignment of each column's text: 0 left, 1 centre, 2 right.
constexpr UINT kAlign[CTrackView::COL_COUNT] = {0, 0, 0, 2, 0, 2, 2, 2, 2, 1, 1};

// 100 gives "100", while kNotSet (255) gives "...", the same text that heads the editing lists.
QString ValueOrNotSet(BYTE value) {
    return value == CTrackView::kNotSet ? QStringLiteral("...") : QString::number(value);
}

} // namespace

// The sizes and blank titles set here are provisional: ApplySettings replaces them once the
// document can be reached.
CTrackView::CTrackView(QWidget* parent) : CGridView(parent), TrackWindowPane(PaneKind::TRACK_LIST) {
    m_rowCount = kTrackSlots;
    m_firstRowNumber = 1;
    m_invertRows = true;
    m_showRangeInRows = true;
    m_showRangeInColumns = false;
    m_showRangeFrame = false;
    m_rowHeight = 25;
    const int widths[COL_COUNT] = {32, 100, 35, 20, 40, 30, 30, 30, 30, 18, 18};
    for (int c = 0; c < COL_COUNT; ++c)
        SetColumn(c, short(widths[c]), "", 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar counts columns, not pixels: its position is the index of the first visible column, 0
    // to 10.
    horizontalScrollBar()->setRange(0, COL_COUNT - 1);
    // Selection is read from the track each time a row is drawn, so the pane holds no copy that
    // could go stale. An empty slot is plain.
    m_rowStateProc = [this](int row) {
        CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
        return track != nullptr && track->IsSelected() ? GS_SELECTED : GS_PLAIN;
    };
    m_notifyProc = [this](int code, LPARAM a, LPARAM b) { return GridNotify(code, a, b); };
    // One pixel less than the meter column's 32 and the row's 25, the same margin the later calls
    // keep.
    RebuildMeters(31, 24);
}

// The measure grid holds a pointer back to this pane, so it is cleared before anything else;
// otherwise it would be left pointing at a destroyed object.
CTrackView::~CTrackView() {
    if (m_measureView != nullptr)
        m_measureView->SetTrackView(nullptr);
    // Widths, header height and meter type go back to the settings. The row height is not stored
    // here, since ApplySettings takes it from the measure grid's own setting.
    if (COstraDoc* doc = Document()) {
        ConfigSettings& settings = doc->Settings();
        settings.trackViewWidth = width();
        settings.trackView[ConfigSettings::TV_NUMBER_WIDTH] = m_rowHeaderWidth;
        settings.trackView[ConfigSettings::TV_NUMBER_HEIGHT] = m_headerHeight;
        for (int c = 0; c < COL_COUNT; ++c)
            settings.trackView[std::size_t(kColumns[c].widthKey)] = GetColumnWidth(c);
        settings.trackView[ConfigSettings::TV_LEVEL_METER_TYPE] = m_meterType;
        settings.WriteTrackView();
    }
}

void CTrackView::ApplySettings() {
    COstraDoc* doc = Document();
    if (doc == nullptr)
        return;
    ConfigSettings& settings = doc->Settings();
    settings.ReadTrackView();
    const auto& tv = settings.trackView;
    // The row height comes from the measure grid's settings so that both panes start with equal
    // rows. Heights under 10, including a missing value of 0, become 10.
    m_rowHeight = short(std::max(settings.measureView[ConfigSettings::MV_HEIGHT], 10));
    m_headerHeight = short(std::max(tv[ConfigSettings::TV_NUMBER_HEIGHT], 10));
    // Kept within the five types that a double click on the meter column steps through.
    m_meterType = std::clamp(tv[ConfigSettings::TV_LEVEL_METER_TYPE], 0, 4);
    // The saved widths, widened where they would cut a title or a cell.
    const QString corner = doc->Strings().LoadString(str::TrackTitle);
    // Column -1 is the row header. It must fit the largest row number as well as the corner title.
    SetColumn(
        -1,
        FitColumnWidth(tv[ConfigSettings::TV_NUMBER_WIDTH], {corner, QString::number(kTrackSlots)}),
        corner.toLocal8Bit().constData(), 0);
    for (int c = 0; c < COL_COUNT; ++c) {
        const QString title = doc->Strings().LoadString(kColumns[c].title);
        SetColumn(c,
                  FitColumnWidth(tv[std::size_t(kColumns[c].widthKey)],
                                 QStringList{title} + CellChoices(c)),
                  title.toLocal8Bit().constData(), 0);
    }
    // Comes last because the meter images depend on the final width of the meter column and the
    // final row height.
    RebuildMeters(GetColumnWidth(COL_METER) - 1, m_rowHeight - 1);
}

// The song is set before ApplySettings because sizing the port column asks it for its device
// names; with m_song null, CellChoices would return no port texts to measure.
void CTrackView::OnInitialUpdate() {
    if (COstraDoc* doc = Document()) {
        m_song = doc->GetMusic();
        ApplySettings();
        for (platform::View* view : doc->Views()) {
            // The link is made in both directions here. If the document has no measure grid,
            // m_measureView stays null, and code that uses it has to test for that.
            if (auto* grid = dynamic_cast<CMeasureView*>(view)) {
                m_measureView = grid;
                grid->SetTrackView(this);
            }
        }
    }
    TrackWindowPane::OnInitialUpdate();
}

void CTrackView::OnUpdate(platform::View* sender, LPARAM hint, void*) {
    if (sender == this)
        return;
    // Repaints for three general hints and for a hint that is a slot number, 0 to 255. Other hints
    // are ignored, such as the -5 that ToggleMark sends for the lyric mark.
    if (hint == -1 || hint == -3 || hint == -4 || (hint >= 0 && hint < kTrackSlots))
        Invalidate();
}

// An empty slot gives an empty text. So does the meter column, through the default case, since
// DrawMeter paints that cell.
QString CTrackView::CellText(int row, int column) const {
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr)
        return {};
    switch (column) {
    case COL_NAME: {
        char name[256] = {};
        track->GetName(name);
        return QString::fromLocal8Bit(name);
    }
    case COL_PORT:
        return PortText(track->GetPort());
    case COL_CHANNEL:
        // Channels are stored from 0 and shown from 1: a stored 9 reads "10", and a value above 15
        // means no channel is set.
        return track->GetChannel() > 15 ? QStringLiteral("...")
                                        : QString::number(track->GetChannel() + 1);
    case COL_PROGRAM:
        return track->GetInstrument() == kNotSet
                   ? QStringLiteral("...")
                   : QString::fromLatin1(seqcore::GeneralMidiProgramName(track->GetInstrument()));
    case COL_KEY:
        return QString::number(int(track->GetKey()));
    case COL_VELOCITY:
        return QString::number(int(track->GetVelocity()));
    case COL_VOLUME:
        return ValueOrNotSet(track->GetVolume());
    case COL_PAN:
        return ValueOrNotSet(track->GetPan());
    case COL_MELODY:
        return m_song->GetMelodyTrack() == row ? QStringLiteral("M") : QStringLiteral("   ");
    case COL_LYRIC:
        // Tested first, so a track that is both the lyric and the minor lyric track shows "L+".
        if (m_song->GetLyricTrack() == row)
            return QStringLiteral("L+");
        return m_song->GetMinorLyricTrack() == row ? QStringLiteral("L-") : QStringLiteral("    ");
    default:
        return {};
    }
}

void CTrackView::OnDraw(QPainter& dc) {
    CGridView::OnDraw(dc);
    if (m_song == nullptr)
        return;
    DrawFocusFrame(&dc, 1);
    for (int row = m_firstVisibleRow; row <= m_lastVisibleRow && row < kTrackSlots; ++row) {
        if (m_song->GetTrack(row) == nullptr)
            continue;
        // Text starts at column 1 at the earliest, because column 0 holds the meter, drawn below
        // at its stored level.
        for (int c = std::max(m_firstVisibleColumn, 1); c <= m_lastVisibleColumn && c < COL_COUNT;
             ++c)
            DrawCellText(dc, row, c, CellText(row, c), kAlign[c]);
        DrawMeter(&dc, row, BYTE(m_levels[std::size_t(row)]), 1);
    }
    DrawFocusFrame(&dc, 1);
}

// Selects rows a to b, both included, through the measure grid, where mode 2 selects and mode 0
// deselects. Without add, whatever was selected before is dropped first. The caller must have
// checked m_song.
void CTrackView::SelectRows(int a, int b, bool add) {
    if (!add)
        m_song->DeselectAll(1);
    if (m_measureView != nullptr)
        m_measureView->SelectTrackRows(a, b, 2);
}

// Returns 1 for a notice dealt with here and 0 otherwise. Size notices are handled before the
// playback test, so rows and columns can be resized while the song plays, but the selection cannot
// change then.
int CTrackView::GridNotify(int code, LPARAM a, LPARAM b) {
    if (m_song == nullptr)
        return 0;
    switch (code) {
    case GN_ROWSIZED:
        RebuildMeters(GetColumnWidth(COL_METER) - 1, m_rowHeight - 1);
        // The heights are written straight into the measure grid's fields and it is only asked to
        // repaint, so no size notice is sent back from here.
        if (m_measureView != nullptr) {
            m_measureView->m_headerHeight = m_headerHeight;
            m_measureView->m_rowHeight = m_rowHeight;
            m_measureView->Invalidate();
        }
        return 1;
    case GN_COLUMNSIZED:
        RebuildMeters(GetColumnWidth(COL_METER) - 1, m_rowHeight - 1);
        return 1;
    // Column selection has no meaning in this pane; the notices are taken and nothing is done.
    case GN_SELECTCOLUMNS:
    case GN_ADDCOLUMNS:
    case GN_DESELECTCOLUMN:
    case GN_CLEARCOLUMNS:
        return 1;
    default:
        break;
    }
    if (IsPlaying())
        return 0;
    // These hold rows only for the row notices. For the range notices a carries a pointer, and
    // first and last must not be used.
    const int first = int(a), last = int(b);
    switch (code) {
    case GN_SELECTROWS:
    case GN_ADDROWS:
        SelectRows(first, last, code == GN_ADDROWS);
        break;
    case GN_DESELECTROW:
        if (m_measureView != nullptr)
            m_measureView->SelectTrackRows(first, last, 0);
        for (int row = first; row <= last; ++row) {
            if (CTrack* track = m_song->GetTrack(row))
                track->Deselect();
        }
        m_song->UpdateFromThru(1, 1);
        break;
    case GN_CLEARROWS:
        m_song->DeselectAll(1);
        m_song->UpdateFromThru(1, 1);
        break;
    case GN_RANGE:
    case GN_RANGEADD: {
        // Elements 1 and 3 are the rows of the range's two ends. A range drawn upwards has them
        // reversed, so 7 and 3 are ordered into 3 to 7, then limited to existing slots.
        const int* range = reinterpret_cast<const int*>(a);
        SelectRows(std::clamp(std::min(range[1], range[3]), 0, kTrackSlots - 1),
                   std::clamp(std::max(range[1], range[3]), 0, kTrackSlots - 1),
                   code == GN_RANGEADD);
        break;
    }
    case GN_CORNERDBLCLK: {
        // The corner works as a switch: if some track is unselected, all tracks become selected,
        // otherwise all are deselected. The state is read once before the loop, since the loop
        // itself changes it.
        const bool someUnselected = SomeTrackUnselected();
        for (int j = 0; j < kTrackSlots; ++j) {
            CTrack* track = m_song->GetTrack(j);
            if (track == nullptr || m_measureView == nullptr)
                continue;
            m_measureView->SelectTrackRows(j, j, someUnselected ? 2 : 0);
            if (!someUnselected)
                track->Deselect();
        }
        if (!someUnselected)
            m_song->UpdateFromThru(1, 1);
        break;
    }
    default:
        return 0;
    }
    // Reached only by the cases that deal with the selection; the others have already returned.
    UpdateAllViews(-3);
    return 1;
}

// The mask is compared whole, so a notice is acted on only when it carries exactly one of these
// three kinds.
void CTrackView::OnSongNotice(DWORD mask, MCBPARAM p1) {
    if (m_song == nullptr)
        return;
    if (mask == MCB_ACTIVE_TRACK) {
        SetCurrentTrack(int(p1));
    } else if (mask == MCB_POSITION) {
        if (IsPlaying())
            UpdateMeters(long(p1), 0);
    } else if (mask == MCB_STATUS) {
        // Stop and pause are tested before play and record, so a status with flags from both
        // groups sets the meters to 0 instead of starting their clock.
        if (p1 & (MS_PAUSE | MS_STOPPED))
            UpdateMeters(m_song->GetPosition(), 1);
        else if (p1 & (MS_PLAY | MS_RECORD))
            ResetMeterClock();
        else if (p1 == 16 || p1 == 32)
            ResetScroll();
        else if (p1 == 64 || p1 == 80)
            Invalidate();
    }
}

// The focus stays where it is during playback. Otherwise only its row follows the song's active
// track; the column is kept.
void CTrackView::SetCurrentTrack(int track) {
    if (!IsPlaying())
        SetFocusCell(track, GetFocusColumn());
}

void CTrackView::ResetScroll() {
    m_firstVisibleRow = 0;
    SetFirstColumn(0);
    SetHScrollPos(0);
    // A new or loaded song: its tracks have not been scanned.
    m_scanCursors.fill(0);
    // Runs after the scan cursors are cleared, because an event index kept from the earlier tracks
    // would mean nothing in the new ones.
    if (m_song != nullptr)
        UpdateMeters(m_song->GetPosition(), 1);
}

// The counterpart of GN_ROWSIZED for a resize made in the measure grid. It changes this pane alone
// and does not itself call the measure grid back.
void CTrackView::TakeRowGeometry(short headerHeight, short rowHeight) {
    m_headerHeight = headerHeight;
    m_rowHeight = rowHeight;
    RebuildMeters(GetColumnWidth(COL_METER) - 1, m_rowHeight - 1);
    Invalidate();
}

// The comparison ends the exchange between the panes: once both show the same first row, a call
// that comes back changes nothing.
void CTrackView::FollowRows(int firstRow) {
    if (firstRow != m_firstVisibleRow)
        SetFirstRow(firstRow);
}

void CTrackView::OnFirstRowChanged(int firstRow) {
    if (m_measureView != nullptr)
        m_measureView->FollowRows(firstRow);
}

// Sets the focus row directly and leaves the focus column alone. The visible rows are changed only
// if they differ, but the repaint is always needed to move the focus mark.
void CTrackView::FollowFocusRow(int focusRow, int firstRow, int lastRow) {
    m_focusRow = focusRow;
    if (firstRow != m_firstVisibleRow || lastRow != m_lastVisibleRow)
        SetVisibleRows(firstRow, lastRow);
    Invalidate();
}

// False means a needed track could not be created, and OnKeyDown then drops the key; true lets the
// key go on to the grid base. The caller must have checked m_song.
bool CTrackView::HandleTrackKey(int key, Qt::KeyboardModifiers modifiers) {
    const int row = GetFocusRow();
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Period) {
        // AddTrack also returns 1 when the slot already has a track, so typing on a used row goes
        // straight to the editor, while on an empty row it creates the track first.
        if (!AddTrack(row))
            return false;
        StartTypedEdit(key);
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The -1 asks for an editor holding the cell's present value instead of a typed character.
        if (AddTrack(row))
            StartTypedEdit(-1);
        return true;
    case Qt::Key_Space:
        // Takes the same path as a selection notice from the grid, so it is refused during
        // playback too.
        if (modifiers & Qt::ShiftModifier) {
            if (CTrack* track = m_song->GetTrack(row))
                GridNotify(track->IsSelected() ? GN_DESELECTROW : GN_ADDROWS, row, row);
        } else if (COstraDoc* doc = Document()) {
            doc->TogglePlay();
        }
        return true;
    case Qt::Key_Insert:
        AddTrack(row);
        return true;
    case Qt::Key_Delete:
        DeleteTrack(row);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (AddTrack(row))
            StepValue(key == Qt::Key_Plus, ctrl ? 10 : 1);
        return true;
    case Qt::Key_Slash:
        SoloTrack(row);
        return true;
    case Qt::Key_Backslash:
        UnmuteAll();
        return true;
    default:
        return true;
    }
}

void CTrackView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (m_song == nullptr || (modifiers & Qt::AltModifier))
        return;
    // The pane's own keys come first, because the base may move the focus and the track operations
    // must act on the row that had it.
    if (IsKeyNavigationEnabled() && !HandleTrackKey(key, modifiers))
        return;
    CGridView::OnKeyDown(key, modifiers);
    const bool vertical = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                          key == Qt::Key_Down;
    if (vertical && m_link && m_measureView != nullptr)
        m_measureView->OnLinkedKeyDown(key, modifiers);
    // Read after the base has handled the key, so the song gets the row the focus moved to. Slot
    // numbers 0 to 255 fit a BYTE exactly.
    m_song->SetActiveTrack(BYTE(GetFocusRow()), 1);
    SetHScrollPos(GetFirstVisibleColumn());
}

// The link is off while the base handles a key that came from the measure grid, so the key is not
// passed back. The earlier value is restored, not simply true, so an unlinked pane stays unlinked.
void CTrackView::OnLinkedKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool link = m_link;
    m_link = false;
    CGridView::OnKeyDown(key, modifiers);
    m_link = link;
}

void CTrackView::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    // The base goes first because it places the focus that the next step hands to the song.
    CGridView::OnLButtonDown(point, modifiers);
    if (m_song != nullptr)
        m_song->SetActiveTrack(BYTE(GetFocusRow()), 1);
    SetHScrollPos(GetFirstVisibleColumn());
}

void CTrackView::OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    if (m_measureView != nullptr) {
        // The measure grid takes over the row only and keeps its own focus column.
        m_measureView->SetFocusCell(GetFocusRow(), m_measureView->GetFocusColumn());
        if (m_measureView->GetFirstVisibleRow() != GetFirstVisibleRow()) {
            m_measureView->SetFirstRow(GetFirstVisibleRow());
        }
    }
    CGridView::OnLButtonUp(point, modifiers);
}

void CTrackView::OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers) {
    // The meter column starts right after the row header only while column 0 is the first visible
    // one, hence the first test.
    if (m_firstVisibleColumn == 0 && point.x() >= m_rowHeaderWidth &&
        point.x() < m_rowHeaderWidth + GetColumnWidth(COL_METER) && point.y() < m_rowHeight) {
        // Steps through types 0 to 4 and from 4 back to 0. The images depend on the type, so they
        // are rebuilt before the repaint.
        m_meterType = (m_meterType + 1) % 5;
        RebuildMeters(GetColumnWidth(COL_METER) - 1, m_rowHeight - 1);
        Invalidate();
    } else {
        int row = 0, column = 0;
        // StartEdit works on the focus cell, so the clicked cell must be that cell. AddTrack gives
        // an empty row its track first.
        if (CellFromPoint(&row, &column, point.x(), point.y()) && row == GetFocusRow() &&
            column == GetFocusColumn() && AddTrack(row))
            StartEdit();
    }
    CGridView::OnLButtonDblClk(point, modifiers);
}

void CTrackView::OnHScroll(int code, int position) {
    CGridView::OnHScroll(code, position);
    // A page is the span of visible columns, at least 1 so that paging always moves. With columns
    // 2 to 6 visible it is 4, and a page right makes column 6 the first.
    const int visible = std::max(m_lastVisibleColumn - m_firstVisibleColumn, 1);
    int first = m_firstVisibleColumn;
    switch (code) {
    case SB_LINELEFT:
        --first;
        break;
    case SB_LINERIGHT:
        ++first;
        break;
    case SB_PAGELEFT:
        first -= visible;
        break;
    case SB_PAGERIGHT:
        first += visible;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        first = position;
        break;
    default:
        return;
    }
    SetFirstColumn(std::clamp(first, 0, COL_COUNT - 1));
    // Set from the column the grid actually took, so bar and grid agree after a step past either
    // end.
    SetHScrollPos(m_firstVisibleColumn);
}

// Track commands are tried first, and the pane's general commands only see what is left.
bool CTrackView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    return OnTrackCommand(id, ui, GetFocusRow()) || OnPaneCommand(id, ui, help::TrackList);
}

// With ui given, the command is only enabled or checked; with ui null it is carried out. The row
// is a parameter so that the measure grid can use the same commands on its own focus row.
bool CTrackView::OnTrackCommand(UINT id, platform::CommandUI* ui, int row) {
    if (m_song == nullptr)
        return false;
    const bool hasTrack = m_song->GetTrack(row) != nullptr;
    bool someMuted = false;
    for (int j = 0; j < kTrackSlots; ++j) {
        CTrack* track = m_song->GetTrack(j);
        someMuted |= track != nullptr && track->IsMute();
    }
    switch (id) {
    case cmd::TrackAdd:
        if (ui != nullptr)
            ui->Enable(!hasTrack);
        else
            AddTrack(row);
        return true;
    case cmd::TrackDelete:
        if (ui != nullptr)
            ui->Enable(hasTrack);
        else
            DeleteTrack(row);
        return true;
    case cmd::TrackMute:
        if (ui != nullptr) {
            ui->Enable(hasTrack);
            // The hasTrack test must come first, as an empty slot has no track to ask.
            ui->SetCheck(hasTrack && m_song->GetTrack(row)->IsMute());
        } else {
            ToggleMute(row);
        }
        return true;
    case cmd::TrackSolo:
        if (ui != nullptr)
            ui->Enable(m_song->GetNumTracks() > 0);
        else
            SoloTrack(row);
        return true;
    case cmd::TrackUnmuteAll:
        if (ui != nullptr)
            ui->Enable(someMuted);
        else
            UnmuteAll();
        return true;
    default:
        return false;
    }
}

void CTrackView::contextMenuEvent(QContextMenuEvent* event) {
    CloseEditors();
    // The event's position is relative to the whole widget, while the cell lookup works in
    // viewport coordinates.
    const QPoint at = viewport()->mapFrom(this, event->pos());
    if (at.y() < m_headerHeight || m_song == nullptr)
        return;
    int row = 0, column = 0;
    CellFromPoint(&row, &column, at.x(), at.y());
    // Menu commands act on the focus row, so it has to move to the clicked row before the menu
    // opens.
    SetFocusCell(row, GetFocusColumn());
    m_song->SetActiveTrack(BYTE(GetFocusRow()), 1);
    // exec returns only once the menu is closed, so the menu can be destroyed at the end of this
    // statement.
    if (const std::unique_ptr<QMenu> menu = BuildContextMenu(menu::TrackListMenu))
        menu->exec(event->globalPos());
}
