// The measure grid's set-up, summaries, updates, selection, keys and scrolling; its drawing is
// in CMeasureViewDraw.cpp, its body drags and the block drop in CMeasureViewDrag.cpp.
#include "CMeasureView.h"

#include "CTrackView.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "rOstraIds.h"

#include "platform/ResourceBundle.h"
#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// Whether an event's flags byte is its selection (display commands keep their number there).
bool IsSelectedEvent(const tagEVENT& e) {
    return e.type != EVT_DISPLAY && (e.flags & EVENT_SELECTED) != 0;
}

} // namespace

// The song isn't known yet here, so the constructor fixes only the shape of the grid: a uniform
// one with a row per track slot, numbered from 1. The widths, heights and view mode set here or by
// default hold until ApplySettings replaces them with stored values.
CMeasureView::CMeasureView(QWidget* parent)
    : CGridView(parent), TrackWindowPane(PaneKind::MEASURE_GRID) {
    m_uniform = true;
    m_rowCount = kTrackSlots;
    m_firstRowNumber = 1;
    m_firstColumnNumber = 1;
    m_invertRows = true;
    m_showRangeInRows = false;
    m_showRangeInColumns = false;
    m_showRangeFrame = true;
    m_bandHeight = 8;
    m_uniformWidth = 25;
    m_rowHeight = 25;
    m_rowHeaderWidth = 0;
    m_lineColor = palette().color(QPalette::Light);
    m_bodyColor = palette().color(QPalette::Button);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setRange(0, kTrackSlots);
    // The three callbacks read m_song when they are called, not now, so they can be installed
    // before OnInitialUpdate has attached a song. Until then each row counts as plain.
    m_rowStateProc = [this](int row) {
        CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
        return track != nullptr && track->IsSelected() ? GS_SELECTED : GS_PLAIN;
    };
    // A mark on a column beyond m_measureCount is shown as plain, since marks can outlive a
    // shortening of the song.
    m_columnStateProc = [this](int column) {
        return column <= m_measureCount && IsMarked(column) ? GS_SELECTED : GS_PLAIN;
    };
    m_notifyProc = [this](int code, LPARAM a, LPARAM b) { return GridNotify(code, a, b); };
}

// Undoes the link made in OnInitialUpdate and writes back the sizes and the view mode that
// ApplySettings reads. The header height isn't written, because it comes from the track list's
// settings.
CMeasureView::~CMeasureView() {
    // The track list holds a raw pointer to this grid. It has to be cleared here, or the list
    // would go on calling a destroyed object.
    if (m_trackView != nullptr)
        m_trackView->SetMeasureView(nullptr);
    if (COstraDoc* doc = Document()) {
        ConfigSettings& settings = doc->Settings();
        settings.measureView[ConfigSettings::MV_NUMBER_WIDTH] = m_rowHeaderWidth;
        settings.measureView[ConfigSettings::MV_WIDTH] = m_uniformWidth;
        settings.measureView[ConfigSettings::MV_HEIGHT] = m_rowHeight;
        settings.measureView[ConfigSettings::MV_VIEW_MODE] = m_viewMode;
        settings.WriteMeasureView();
    }
}

// Loads the stored sizes and then limits them, so a value out of range can't give cells too large
// for the screen or too small to use. The header height is taken over before the limits are worked
// out, because the largest row height depends on it.
void CMeasureView::ApplySettings() {
    COstraDoc* doc = Document();
    if (doc == nullptr)
        return;
    ConfigSettings& settings = doc->Settings();
    settings.ReadMeasureView();
    const auto& mv = settings.measureView;
    m_rowHeaderWidth = short(std::max(mv[ConfigSettings::MV_NUMBER_WIDTH], 0));
    m_uniformWidth = short(mv[ConfigSettings::MV_WIDTH]);
    m_rowHeight = short(mv[ConfigSettings::MV_HEIGHT]);
    m_headerHeight = short(settings.trackView[ConfigSettings::TV_NUMBER_HEIGHT]);
    // A stored mode other than ICON_STYLE falls back to GRAPH_STYLE.
    m_viewMode = mv[ConfigSettings::MV_VIEW_MODE] == ICON_STYLE ? ICON_STYLE : GRAPH_STYLE;
    const QRect desktop = QGuiApplication::primaryScreen() != nullptr
                              ? QGuiApplication::primaryScreen()->geometry()
                              : QRect(0, 0, 800, 600);
    // A cell may take about half the screen at most. On the 800 by 600 fallback the widest column
    // is 800 / 2 - 24 = 376 pixels, and with a header of 20 the tallest row is 600 / 2 - 20 = 280.
    const int widest = desktop.width() / 2 - 24;
    const int tallest = desktop.height() / 2 - m_headerHeight;
    if (m_uniformWidth >= widest)
        m_uniformWidth = short(widest);
    if (m_rowHeight >= tallest)
        m_rowHeight = short(tallest);
    // The lower limit comes last, so it also wins over a screen limit below 4. It keeps a stored
    // zero or negative size from reaching the layout.
    m_uniformWidth = std::max<short>(m_uniformWidth, 4);
    m_rowHeight = std::max<short>(m_rowHeight, 4);
    SetColumnTitle(-1, doc->Strings().LoadString(str::TrackTitle).toLocal8Bit().constData());
}

// Attaches the song before the settings are applied and looks through the document's views for the
// track list. The link is set in both directions, since each pane passes row moves and keys to the
// other. Without a document the grid stays without a song, which is why many handlers test m_song.
void CMeasureView::OnInitialUpdate() {
    if (COstraDoc* doc = Document()) {
        m_song = doc->GetMusic();
        ApplySettings();
        for (platform::View* view : doc->Views()) {
            if (auto* list = dynamic_cast<CTrackView*>(view)) {
                m_trackView = list;
                list->SetMeasureView(this);
            }
        }
    }
    TrackWindowPane::OnInitialUpdate();
}

// Hints from 0 to kTrackSlots - 1 name one changed track, while -1 and -3 concern the whole song.
// Other hints are ignored. The summaries are rebuilt before the repaint is requested because
// painting reads them.
void CMeasureView::OnUpdate(platform::View*, LPARAM hint, void*) {
    if (hint == -1 || hint == -3 || (hint >= 0 && hint < kTrackSlots)) {
        RebuildSummaries(int(hint));
        Invalidate();
    }
}

// Works out the number of measures first, since BuildSummary sizes its arrays by it. If the song
// ends in measure 7, counted from 0, the count is 8 and the indexes 0 to 7 are valid.
void CMeasureView::RebuildSummaries(int hint) {
    if (m_song == nullptr)
        return;
    m_measureCount = int(m_song->TickToMeasure(m_song->GetTotalTS())) + 1;
    SetVScrollPos(m_firstVisibleRow);
    // Each array has one record per measure, so a hint for a single track isn't enough once the
    // end has moved: the other tracks would keep arrays of the old length.
    if (m_song->GetTotalTS() != m_endTick)
        hint = -1;
    m_endTick = m_song->GetTotalTS();
    if (hint == -1 || hint == -3) {
        horizontalScrollBar()->setRange(0, m_measureCount);
        for (int track = 0; track < kTrackSlots; ++track)
            BuildSummary(track);
    } else if (hint >= 0 && hint < kTrackSlots) {
        BuildSummary(hint);
    }
    horizontalScrollBar()->setRange(0, m_measureCount);
}

// Makes one pass over the track's events and adds each to the record of its measure. An empty slot
// ends with an empty array, while a track without events gets m_measureCount zeroed records.
// Readers must therefore check the array's size before they index it.
void CMeasureView::BuildSummary(int number) {
    std::vector<MeasureSummary>& summary = m_summaries[std::size_t(number)];
    summary.clear();
    CTrack* track = m_song->GetTrack(number);
    if (track == nullptr)
        return;
    summary.assign(std::size_t(m_measureCount), MeasureSummary{});
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    const BYTE channel = track->GetChannel();
    // The picture is carried from one measure to the next. After a change to program 40 in measure
    // 0, notes in measure 3 still give that record icon 40. A measure without events keeps the
    // zero it was created with.
    BYTE icon = 0;
    // Events come in tick order: the measure is found again only when the tick passes its end.
    long measureEnd = -1;
    int measure = 0;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick >= measureEnd) {
            measure = int(m_song->TickToMeasure(e.tick));
            measureEnd = m_song->MeasureToTick(DWORD(measure + 1));
            // Makes sure the end lies after the current event even if the song returns no later
            // tick for the next measure. The next later event then triggers a new lookup.
            if (measureEnd <= e.tick)
                measureEnd = e.tick + 1;
        }
        // Events past the last counted measure have no record, and writing one would run over the
        // end of the array.
        if (measure >= m_measureCount)
            continue;
        MeasureSummary& record = summary[std::size_t(measure)];
        // The state only rises. Once a selected event has set it to 2, a later unselected event in
        // the same measure leaves it there, because 1 is set only over 0.
        if (IsSelectedEvent(e))
            record.state = 2;
        else if (record.state == 0)
            record.state = 1;
        if (e.type == EVT_CHANNEL) {
            // The upper four bits of the status byte give the kind of message and the lower four
            // the channel, so 0x93 counts as kind 9, a note-on. Kind 8, the note-off, falls to the
            // default and isn't counted, so a note isn't counted twice.
            switch ((e.msg >> 4) & 0x0F) {
            case 9:
                ++record.notes;
                break;
            case 10:
                ++record.polyPressure;
                break;
            case 11:
                ++record.controlChanges;
                break;
            case 12:
                ++record.programChanges;
                icon = BYTE(MsgKey(e.msg));
                break;
            case 13:
                ++record.channelPressure;
                break;
            case 14:
                ++record.pitchBends;
                break;
            default:
                break;
            }
        } else if (e.type == EVT_MCI) {
            icon = 130;
        } else if (e.type == EVT_WAVE) {
            icon = 129;
        } else if (IsLyricLikeType(e.type)) {
            icon = 131;
        }
        // Written again for each event, so the last event of the measure decides the picture.
        record.iconCode = icon;
        // Channel 9, counted from 0, is the General MIDI drum channel. A track channel above 15
        // leaves the decision to the event's own channel. The drum code overrides the record only,
        // so the carried icon isn't lost.
        if (channel == 9 || (channel > 15 && MsgChannel(e.msg) == 9))
            record.iconCode = 128;
    }
}

// Both ends belong to the range, which is cut to the measures the song has and to the size of the
// array. Callers can thus pass kMarkedMeasures to mean up to the end. A range whose last is below
// its first changes nothing.
void CMeasureView::SetMarks(int first, int last, BYTE value) {
    for (int m = std::max(first, 0); m <= last && m < m_measureCount && m < kMarkedMeasures; ++m)
        m_marks[std::size_t(m)] = value;
}

// Selects the tracks and sets the selection of their events by mode: 0 clears it, 1 takes the
// events in marked measures, 2 those from the song's From to its Thru, both included. The rows may
// come in either order. The track itself becomes selected even in mode 0, so callers that want it
// off must deselect it afterwards. A song must be attached.
void CMeasureView::SelectTrackRows(int rowA, int rowB, int mode) {
    for (int row = std::min(rowA, rowB); row <= std::max(rowA, rowB) && row < kTrackSlots; ++row) {
        CTrack* track = m_song->GetTrack(row);
        if (row < 0 || track == nullptr)
            continue;
        track->Select();
        const long count = track->GetNumEvents();
        if (count == 0)
            continue;
        const tagEVENT* events = track->GetEvents(1);
        // With an empty From-Thru range, mode 2 takes the whole track and widens the range to the
        // whole song. Further rows of the same call then pass through the ordinary range test with
        // that wider range.
        if (mode == 2 && m_song->GetFrom() == m_song->GetThru()) {
            for (long i = 0; i < count; ++i)
                track->Select(i);
            m_song->SetFrom(0, 1);
            m_song->SetThru(m_song->GetTotalTS(), 1);
            continue;
        }
        for (long i = 0; i < count; ++i) {
            bool on = false;
            if (mode == 1)
                on = IsMarked(int(m_song->TickToMeasure(events[i].tick)));
            else if (mode == 2)
                on = events[i].tick >= m_song->GetFrom() && events[i].tick <= m_song->GetThru();
            if (on)
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
}

// Changes the events in a block whose corners may be given in either order, leaving events outside
// it as they are. The tick range includes its start but not its end: measures 2 to 4 at 1920 ticks
// each run from 3840 up to, but not including, 9600. Negative measures count as 0, which callers
// must keep in mind when they compute an end such as first - 1.
void CMeasureView::SelectBlock(int rowA, int measureA, int rowB, int measureB, BOOL select) {
    const long s = m_song->MeasureToTick(DWORD(std::max(std::min(measureA, measureB), 0)));
    const long e = m_song->MeasureToTick(DWORD(std::max(std::max(measureA, measureB), 0) + 1));
    for (int row = std::max(std::min(rowA, rowB), 0);
         row <= std::min(std::max(rowA, rowB), kTrackSlots - 1); ++row) {
        CTrack* track = m_song->GetTrack(row);
        if (track == nullptr || track->GetNumEvents() == 0)
            continue;
        const tagEVENT* events = track->GetEvents(1);
        // The index found may be negative or belong to an event before the block, so it is raised
        // to 0 and earlier ticks are skipped. The loop can stop at the first tick past the block
        // because events are in tick order.
        long i = track->TickToEventIndex(s, 0);
        for (i = std::max(i, 0L); i < track->GetNumEvents() && events[i].tick < e; ++i) {
            if (events[i].tick < s)
                continue;
            if (select)
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
}

// Hands over one row at a time, so unselected tracks between selected ones are left alone.
void CMeasureView::SelectBlockInSelectedTracks(int rowA, int measureA, int rowB, int measureB,
                                               BOOL select) {
    for (int row = std::max(std::min(rowA, rowB), 0);
         row <= std::min(std::max(rowA, rowB), kTrackSlots - 1); ++row) {
        CTrack* track = m_song->GetTrack(row);
        if (track != nullptr && track->IsSelected())
            SelectBlock(row, measureA, row, measureB, select);
    }
}

// The four numbers are measure, row, measure, row, for two opposite corners in any order. Whole
// measures are selected, after the old selection is dropped unless the range is added to it.
void CMeasureView::SelectRange(const int* range, bool add) {
    const int rowA = std::clamp(std::min(range[1], range[3]), 0, kTrackSlots - 1);
    const int rowB = std::clamp(std::max(range[1], range[3]), 0, kTrackSlots - 1);
    // The upper bound is kept at 0 or more because std::clamp requires that it isn't below the
    // lower one, and a count of 0 would otherwise give -1.
    const int mA = std::clamp(std::min(range[0], range[2]), 0, std::max(m_measureCount - 1, 0));
    const int mB = std::clamp(std::max(range[0], range[2]), 0, std::max(m_measureCount - 1, 0));
    if (!add)
        m_song->DeselectAll(1);
    for (int row = rowA; row <= rowB; ++row) {
        if (CTrack* track = m_song->GetTrack(row)) {
            for (int m = mA; m <= mB; ++m)
                track->SelectMeasure(DWORD(m));
        }
    }
    // The order matters: From and Thru follow the new event selection, and the summaries must be
    // rebuilt from the changed flags before the cells are painted again.
    m_song->UpdateFromThru(1, 1);
    RebuildSummaries(-1);
    RepaintCells();
    if (COstraDoc* doc = Document())
        doc->UpdateAllViews(this, -3);
}

void CMeasureView::RepaintCells() {
    // The whole image is drawn again; the position line is part of it.
    Invalidate();
}

// Answers the grid's notices. A result of 0 means the notice wasn't handled. Resizing and the
// drawing of the band work during playback too, while the selection notices below them are refused
// until it stops.
int CMeasureView::GridNotify(int code, LPARAM a, LPARAM b) {
    if (m_song == nullptr)
        return 0;
    if (code == GN_ROWSIZED) {
        if (m_trackView != nullptr)
            m_trackView->TakeRowGeometry(m_headerHeight, m_rowHeight);
        return 1;
    }
    if (code == GN_COLUMNSIZED)
        return 1;
    if (code == GN_DRAWBAND) {
        DrawRangeBar(m_song->GetFrom(), m_song->GetThru(), nullptr);
        return 1;
    }
    if (IsPlaying())
        return 0;
    // These are row or column numbers for most notices. For the range notices a carries a pointer
    // instead, so first must not be used there.
    const int first = int(a), last = int(b);
    switch (code) {
    case GN_SELECTROWS:
        m_song->DeselectAll(1);
        // Selecting rows is the same as adding them once the old selection is gone.
        [[fallthrough]];
    case GN_ADDROWS:
        SelectTrackRows(first, last, 1);
        break;
    case GN_DESELECTROW:
        SelectTrackRows(first, last, 0);
        // SelectTrackRows has cleared the events but also selected the tracks, so that is taken
        // back here.
        for (int row = first; row <= last; ++row) {
            if (CTrack* track = m_song->GetTrack(row))
                track->Deselect();
        }
        break;
    case GN_CLEARROWS:
        m_song->DeselectAll(1);
        break;
    case GN_SELECTCOLUMNS:
    case GN_ADDCOLUMNS:
    case GN_DESELECTCOLUMN:
    case GN_CLEARCOLUMNS:
        SelectColumns(code, first, last);
        break;
    case GN_RANGE:
    case GN_RANGEADD:
        SelectRange(reinterpret_cast<const int*>(a), code == GN_RANGEADD);
        // SelectRange has already updated the range and the other views, so the shared ending
        // below is skipped.
        return 1;
    case GN_BANDDBLCLK:
        return OnBandDoubleClick(first);
    case GN_CORNERDBLCLK:
        return OnCornerDoubleClick();
    default:
        return 0;
    }
    m_song->UpdateFromThru(1, 1);
    UpdateAllViews(-3);
    return 1;
}

// The measure columns' selection notices: the marks above the measures and the events of those
// measures in the selected tracks.
void CMeasureView::SelectColumns(int code, int first, int last) {
    switch (code) {
    case GN_SELECTCOLUMNS:
        // With first 3 and last 5, measures 0 to 2 are cleared, 3 to 5 marked and those from 6 on
        // cleared. With first 0 the leading range is 0 to -1 and does nothing.
        SetMarks(0, first - 1, 0);
        SetMarks(first, last, 1);
        SetMarks(last + 1, kMarkedMeasures, 0);
        SelectBlockInSelectedTracks(0, first, kTrackSlots - 1, last, 1);
        // SelectBlock would turn an end of -1 into 0 and so deselect measure 0, which has just
        // been selected.
        if (first > 0)
            SelectBlockInSelectedTracks(0, 0, kTrackSlots - 1, first - 1, 0);
        // The end must not lie below the start, because SelectBlock puts the corners in order.
        // With 8 measures and last 9, an end of 8 would reach back and deselect measures 8 and 9;
        // the maximum gives 10 to 10.
        SelectBlockInSelectedTracks(0, last + 1, kTrackSlots - 1,
                                    std::max(m_measureCount, last + 1), 0);
        return;
    case GN_ADDCOLUMNS:
        SetMarks(first, last, 1);
        SelectBlockInSelectedTracks(0, first, kTrackSlots - 1, last, 1);
        return;
    case GN_DESELECTCOLUMN:
        SetMarks(first, last, 0);
        SelectBlockInSelectedTracks(0, first, kTrackSlots - 1, last, 0);
        return;
    case GN_CLEARCOLUMNS:
        SetMarks(0, kMarkedMeasures, 0);
        SelectBlockInSelectedTracks(0, 0, kTrackSlots - 1, std::max(m_measureCount, 1), 0);
        return;
    default:
        return;
    }
}

// A double click on the corner selects every track, or deselects all when all are selected.
int CMeasureView::OnCornerDoubleClick() {
    // Read once before the loop, since the loop itself changes which tracks are selected.
    const bool someUnselected = SomeTrackUnselected();
    for (int j = 0; j < kTrackSlots; ++j) {
        CTrack* track = m_song->GetTrack(j);
        if (track == nullptr)
            continue;
        // Mode 1 selects the events in marked measures only, so a track can become selected while
        // none of its events are.
        SelectTrackRows(j, j, someUnselected ? 1 : 0);
        if (!someUnselected)
            track->Deselect();
    }
    m_song->UpdateFromThru(1, 1);
    RebuildSummaries(-1);
    UpdateAllViews(-3);
    return 1;
}

// Turns the whole content of the selected tracks on or off. A double click on a marked measure or
// inside the From-Thru range turns it off, and one elsewhere turns it on.
int CMeasureView::OnBandDoubleClick(int x) {
    int row = 0, measure = 0;
    CellFromPoint(&row, &measure, x, m_headerHeight);
    const long start = m_song->MeasureToTick(DWORD(std::max(measure, 0)));
    const QRect cell = CellRect(0, measure);
    // Finds the tick within the measure from the distance to the cell's left edge. In a cell 25
    // pixels wide that holds 1920 ticks, 10 pixels give 10 * 1920 / 25 = 768 ticks after the
    // start.
    const long tick = start + long(x - cell.left()) * m_song->TickPerMeasure(start) /
                                  std::max<int>(m_uniformWidth, 1);
    const bool inside = tick >= m_song->GetFrom() && tick <= m_song->GetThru();
    const bool selectAll = !IsMarked(measure) && !inside;
    for (int j = 0; j < kTrackSlots; ++j) {
        CTrack* track = m_song->GetTrack(j);
        if (track == nullptr || !track->IsSelected())
            continue;
        if (selectAll) {
            track->SelectAll();
        } else {
            track->DeselectAll();
            // Leaves the track selected, so that only its events are cleared and the next double
            // click still finds it.
            track->Select();
        }
    }
    if (selectAll) {
        m_song->SetFromThru(0, m_song->GetTotalTS(), 1);
        SetMarks(0, kMarkedMeasures, 1);
    } else {
        SetMarks(0, kMarkedMeasures, 0);
        m_song->UpdateFromThru(1, 1);
    }
    RebuildSummaries(-1);
    UpdateAllViews(-3);
    return 1;
}

void CMeasureView::SetViewMode(int mode) {
    m_viewMode = mode;
    Invalidate();
}

bool CMeasureView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    switch (id) {
    case cmd::MeasureGraphStyle:
    case cmd::MeasureIconStyle:
        // A query only sets the check mark, which is on where command and mode agree: in icon
        // style the graph command compares false with true and stays unchecked. Without a ui
        // object the command is carried out.
        if (ui != nullptr)
            ui->SetCheck((id == cmd::MeasureIconStyle) == (m_viewMode == ICON_STYLE));
        else
            SetViewMode(id == cmd::MeasureIconStyle ? ICON_STYLE : GRAPH_STYLE);
        return true;
    default:
        // The track list gets the command first, with this grid's focus row as its target, and the
        // pane's general handler sees only what the list declines.
        return (m_trackView != nullptr && m_trackView->OnTrackCommand(id, ui, GetFocusRow())) ||
               OnPaneCommand(id, ui, help::MeasureGrid);
    }
}

void CMeasureView::OnSongNotice(DWORD mask, MCBPARAM p1) {
    switch (mask) {
    case MCB_POSITION:
        SetPlayCursor(long(p1));
        break;
    case MCB_FROM_THRU:
        // The band is cleared with the column headers, which then draw the bar again.
        DrawColumnHeaders(nullptr);
        break;
    case MCB_ACTIVE_TRACK:
        SetCurrentTrack(int(p1));
        break;
    case MCB_STATUS:
        if (p1 == 16 || p1 == 32)
            ResetScroll();
        break;
    default:
        break;
    }
}

PasteProposal CMeasureView::PasteStart() {
    if (m_song == nullptr)
        return {};
    return {long(m_song->MeasureToTick(DWORD(std::max(GetFocusColumn(), 0)))), true};
}

// Moves the focus to the track's row and keeps the measure. During playback the focus stays where
// it is, yet the result is still 1.
BOOL CMeasureView::SetCurrentTrack(int track) {
    if (!IsPlaying())
        SetFocusCell(track, GetFocusColumn());
    return 1;
}

void CMeasureView::ResetScroll() {
    SetMarks(0, kMarkedMeasures - 1, 0);
    m_firstVisibleRow = 0;
    m_firstVisibleColumn = 0;
    SetFirstColumn(0);
    SetVScrollPos(0);
    SetHScrollPos(0);
}

// Handles the grid's own keys, then lets the base class move the focus, and only after that brings
// the song position, the track list and the scroll bars into line with it. During playback Escape,
// Insert and Delete return at once and don't reach the base class.
void CMeasureView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool playing = IsPlaying();
    switch (key) {
    case Qt::Key_Escape:
        if (playing)
            return;
        CancelDrag();
        break;
    case Qt::Key_Space:
        if (modifiers & Qt::ShiftModifier) {
            CTrack* track = m_song->GetTrack(GetFocusRow());
            if (track != nullptr) {
                const int row = GetFocusRow();
                // Goes through the notice handler so that range and views are updated as for a
                // header click; that handler also refuses the change during playback.
                GridNotify(track->IsSelected() ? GN_DESELECTROW : GN_ADDROWS, row, row);
            }
        } else if (COstraDoc* doc = Document()) {
            m_song->SetPosition(m_song->MeasureToTick(DWORD(GetFocusColumn())), -1, 1);
            doc->TogglePlay();
        }
        break;
    case Qt::Key_Insert:
        if (playing)
            return;
        if (m_trackView != nullptr)
            m_trackView->InsertTrack(GetFocusRow());
        Invalidate();
        break;
    case Qt::Key_Delete:
        if (playing)
            return;
        // During a drag, Delete abandons the drag and leaves the selected events alone.
        if (IsDragging()) {
            CancelDrag();
        } else {
            m_song->DeleteSelectEvents(1, 1, 44);
            UpdateAllViews(-1);
        }
        break;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        // Slash mutes every used track but the focused one, and Backslash unmutes them all. With
        // tracks in slots 2, 5 and 9 and the focus on 5, Slash mutes 2 and 9. The loop counts used
        // tracks, so their slot number is fetched for the comparison with the focus row.
        for (int pos = 0; pos < m_song->GetNumTracks(); ++pos) {
            CTrack* track = m_song->GetUseTrack(pos);
            const bool solo = key == Qt::Key_Slash;
            if (track != nullptr)
                track->SetMute(solo && m_song->GetUseTrackNumber(pos) != GetFocusRow());
        }
        Invalidate();
        if (m_trackView != nullptr)
            m_trackView->Invalidate();
        break;
    default:
        break;
    }
    CGridView::OnKeyDown(key, modifiers);
    const bool vertical = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                          key == Qt::Key_Down;
    if ((vertical || key == Qt::Key_Left || key == Qt::Key_Right) && !playing)
        m_song->SetPosition(m_song->MeasureToTick(DWORD(GetFocusColumn())), -1, 1);
    if (vertical && m_link && m_trackView != nullptr)
        m_trackView->OnLinkedKeyDown(key, modifiers);
    SetHScrollPos(GetFirstVisibleColumn());
    SetVScrollPos(GetFirstVisibleRow());
}

// With the link off, OnKeyDown doesn't send the vertical key back to the list it came from. The
// earlier setting is restored afterwards.
void CMeasureView::OnLinkedKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool link = m_link;
    m_link = false;
    OnKeyDown(key, modifiers);
    m_link = link;
}

void CMeasureView::OnHScroll(int code, int position) {
    CGridView::OnHScroll(code, position);
    // The distance between the first and last visible column is kept while scrolling, so the last
    // one can be derived again below. With columns 10 to 18 shown it is 8, and a page to the right
    // shows 18 to 26.
    const int page = m_lastVisibleColumn - m_firstVisibleColumn;
    switch (code) {
    case SB_LINELEFT:
        if (m_firstVisibleColumn > 0)
            --m_firstVisibleColumn;
        break;
    case SB_LINERIGHT:
        if (m_firstVisibleColumn < m_measureCount + page)
            ++m_firstVisibleColumn;
        break;
    case SB_PAGELEFT:
        if (GetFocusColumn() == 0 && m_firstVisibleColumn == 0)
            return;
        m_firstVisibleColumn = std::max(m_firstVisibleColumn - page, 0);
        break;
    case SB_PAGERIGHT:
        m_firstVisibleColumn = std::min(m_firstVisibleColumn + page, m_measureCount + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        m_firstVisibleColumn = std::max(position, 0);
        break;
    default:
        return;
    }
    m_lastVisibleColumn = m_firstVisibleColumn + page;
    SetHScrollPos(m_firstVisibleColumn);
    Invalidate();
}

// The bar and the track list follow every move of the rows, also one that no bar action made
// (a focus move, a key, the wheel).
void CMeasureView::OnFirstRowChanged(int firstRow) {
    SetVScrollPos(firstRow);
    if (m_trackView != nullptr)
        m_trackView->FollowRows(firstRow);
}

void CMeasureView::FollowRows(int firstRow) {
    // The test ends the exchange between the two panes: a row change here is reported to the track
    // list, and without it an echo of the same row would set off another round.
    if (firstRow != m_firstVisibleRow)
        SetFirstRow(firstRow);
}

void CMeasureView::contextMenuEvent(QContextMenuEvent* event) {
    CloseEditors();
    // The event's position is relative to the widget, but cells are measured in the viewport.
    const QPoint at = viewport()->mapFrom(this, event->pos());
    if (at.y() < m_headerHeight || m_song == nullptr || m_trackView == nullptr)
        return;
    int row = 0, column = 0;
    if (CellFromPoint(&row, &column, at.x(), at.y()))
        SetFocusCell(row, GetFocusColumn());
    // The focus has just moved to the clicked row, so the menu works on that track. Rows end at
    // 255, which still fits a BYTE.
    m_song->SetActiveTrack(BYTE(GetFocusRow()), 1);
    if (const std::unique_ptr<QMenu> menu = BuildContextMenu(menu::MeasureGridMenu))
        menu->exec(event->globalPos());
}
