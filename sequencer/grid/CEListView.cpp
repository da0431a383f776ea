/*
 * Shows the current track's events as grid rows and keeps the view in step with the song.
 * OnInitialUpdate takes the song and the stored geometry from the document; until then m_song is
 * null and updates and resets do nothing. Row texts are not stored: each draw makes them afresh
 * for the visible rows, so a change needs just a repaint and a new scroll range. Song changes
 * arrive through OnUpdate and leave through Tell, while playback and the other panes move the list
 * by tick.
 */
#include "grid/CEListView.h"

#include "rOstraIds.h"

#include "grid/CGridEditors.h"
#include "grid/EventListRows.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"

#include "Controls/ControlTypes.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace {

using namespace event_list;

constexpr int kMinHeight = 10;
constexpr int kMaxHeight = 200;
// Titles of the seven columns.
constexpr UINT kColumnTitles[COLUMN_COUNT] = {61248, 61249, 61251, 61250, 61252, 61253, 61254};
// The settings keys of the seven column widths, in column order.
constexpr ConfigSettings::EventListSize kColumnWidths[COLUMN_COUNT] = {
    ConfigSettings::EV_HMSF_WIDTH,    ConfigSettings::EV_MBT_WIDTH,
    ConfigSettings::EV_CHANNEL_WIDTH, ConfigSettings::EV_KIND_WIDTH,
    ConfigSettings::EV_VALUE1_WIDTH,  ConfigSettings::EV_VALUE2_WIDTH,
    ConfigSettings::EV_VALUE3_WIDTH};
// The widest time and position texts of a song of usual length: those columns are never made
// narrower than these need in the view's font, whatever width the settings give.
constexpr const char* kWidestTexts[COLUMN_COUNT] = {
    "0 : 00 : 00 : 000", "999 : 99 : 999", nullptr, nullptr, nullptr, nullptr, nullptr};

std::string Latin(const QString& text) {
    return platform::StringToSongText(text);
}

} // namespace

CEListView::CEListView(QWidget* parent) : CGridView(parent) {
    m_fontFace = QStringLiteral("MS Sans Serif");
    m_fontSize = 10;
    m_firstRowNumber = 1;
    m_invertRows = false;
    m_showRangeInRows = true;
    m_showRangeInColumns = false;
    m_showRangeFrame = false;
    // The selected state is read from the event's own flag whenever the grid asks, so the view
    // keeps no copy that could go stale. Rows past the last event are plain.
    m_rowStateProc = [this](int row) {
        const tagEVENT* e = IsEvent(row) ? ShownTrack()->GetEvent(DWORD(row), 1) : nullptr;
        return e != nullptr && (e->flags & EVENT_SELECTED) ? GS_SELECTED : GS_PLAIN;
    };
    m_notifyProc = [this](int code, LPARAM a, LPARAM b) { return OnGridNotify(code, a, b); };
}

CEListView::~CEListView() {
    // m_song is set in OnInitialUpdate. A view destroyed before that has not read the stored
    // geometry and must not overwrite it with its defaults.
    if (m_song != nullptr)
        SaveGeometry();
}

COstraDoc* CEListView::Document() const {
    return static_cast<COstraDoc*>(GetDocument());
}

long CEListView::EventCount() const {
    CTrack* track = ShownTrack();
    // Without a track the count is 0, which makes IsEvent false for every row. Callers rely on
    // this: once IsEvent holds, ShownTrack() is not null and may be used unchecked.
    return track != nullptr ? track->GetNumEvents() : 0;
}

// The focus event's own tick, not rounded to its measure.
PasteProposal CEListView::PasteStart() {
    const long row = GetFocusRow();
    // With no event in focus the proposal stays empty.
    if (!IsEvent(row))
        return {};
    return {long(ShownTrack()->GetEvents(1)[row].tick), false};
}

bool CEListView::IsPlaying() const {
    return m_song != nullptr && m_song->IsPlay();
}

event_list::EventListEditor CEListView::Editor() const {
    // Made anew for each edit. It dereferences m_song, so it may be called only after
    // OnInitialUpdate.
    return event_list::EventListEditor(*m_song, TrackNumber());
}

void CEListView::OnInitialUpdate() {
    COstraDoc* document = Document();
    m_song = document->GetMusic();
    ConfigSettings& settings = document->Settings();
    settings.ReadEventListView();
    settings.ReadControllerView();
    // A settings file may hold any number: heights keep the grid's own least value.
    m_rowHeight = short(
        std::clamp(settings.eventListView[ConfigSettings::EV_HEIGHT], kMinHeight, kMaxHeight));
    m_headerHeight = short(std::clamp(settings.eventListView[ConfigSettings::EV_NUMBER_HEIGHT],
                                      kMinHeight, kMaxHeight));
    // The settings have to be read before this, since the columns take their widths from them.
    SetUpColumns();
    // The edit tool bar gives the pane its track once the window is made.
    m_currentTrack = document->m_eventListTrack;
    // ResetRows writes m_currentTrack back to the document, so the track must be taken from there
    // first; the other way round, the remembered track would be lost.
    ResetRows(m_currentTrack, 1);
}

void CEListView::SetUpColumns() {
    const ConfigSettings& settings = Document()->Settings();
    const platform::ResourceBundle& strings = Document()->Strings();
    // The row header's title names the current track ("Track:256" at the widest).
    SetColumn(-1,
              FitColumnWidth(settings.eventListView[ConfigSettings::EV_NUMBER_WIDTH],
                             {strings.LoadString(str::TrackTitle) + QStringLiteral(":256")}),
              "", 0);
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        const QString title = strings.LoadString(kColumnTitles[column]);
        QStringList texts{title};
        if (kWidestTexts[column] != nullptr)
            texts << QLatin1String(kWidestTexts[column]);
        SetColumn(column, FitColumnWidth(settings.eventListView[kColumnWidths[column]], texts),
                  Latin(title).c_str(), column >= COL_VALUE1 && column < COL_VALUE3 ? 1 : 0);
    }
}

void CEListView::SaveGeometry() const {
    ConfigSettings& settings = Document()->Settings();
    settings.eventListView[ConfigSettings::EV_NUMBER_WIDTH] = m_rowHeaderWidth;
    settings.eventListView[ConfigSettings::EV_NUMBER_HEIGHT] = m_headerHeight;
    settings.eventListView[ConfigSettings::EV_HEIGHT] = m_rowHeight;
    // Goes through the same key table as SetUpColumns, so each width returns to the column it came
    // from.
    for (int column = 0; column < COLUMN_COUNT; ++column)
        settings.eventListView[kColumnWidths[column]] = GetColumnWidth(column);
    settings.WriteEventListView();
}

void CEListView::UpdateScrollRange() {
    // The range ends one past the last row: 120 events give 0 to 120, though the last row is 119.
    verticalScrollBar()->setRange(0, int(EventCount()));
}

void CEListView::ResetRows(int, BOOL erase) {
    if (m_song == nullptr)
        return;
    // The shown track is m_currentTrack, which must be set before the call. The document remembers
    // it for the next time the list is opened.
    Document()->m_eventListTrack = WORD(m_currentTrack);
    if (erase)
        Invalidate();
    UpdateScrollRange();
    SetVScrollPos(0);
}

void CEListView::Repaint() {
    ResetRows(m_currentTrack, 1);
}

void CEListView::OnUpdate(platform::View* sender, LPARAM hint, void*) {
    if (m_song == nullptr)
        return;
    // A hint may also be a track number: a change in the shown track rereads its rows, while one
    // in another track leaves them alone.
    if (hint == HINT_ALL || hint == MDH_TEMPO || hint == m_currentTrack) {
        ResetRows(m_currentTrack, 0);
        Invalidate();
    } else if (hint == HINT_SELECTION && sender != this) {
        // A changed selection touches the corner and the row headers, not the event texts. When
        // this view sent the hint itself it is skipped here.
        DrawCorner(nullptr);
        DrawRowHeaders(nullptr);
    }
    UpdateScrollRange();
}

void CEListView::OnDraw(QPainter& dc) {
    if (m_song != nullptr) {
        const std::string title = Latin(Document()->Strings().LoadString(str::TrackTitle) +
                                        QStringLiteral(":%1").arg(m_currentTrack + 1));
        // Set again at each draw so that it follows a change of track. Tracks count from 0 but are
        // shown from 1: track 0 reads as 1.
        SetColumnTitle(-1, title.c_str());
    }
    CGridView::OnDraw(dc);
    const long count = EventCount();
    // The grid has painted its own part first; the event texts go on top of it.
    for (int row = m_firstVisibleRow; row <= m_lastVisibleRow && row < count; ++row)
        DrawRow(dc, row, -1, 0);
}

// One row; previewColumn shows the value a held step of previewDelta would give.
void CEListView::DrawRow(QPainter& dc, int row, int previewColumn, long previewDelta) {
    EventRow texts;
    if (!MakeEventRow(*m_song, TrackNumber(), DWORD(row), Document()->Settings(), texts))
        return;
    // Replaces the finished text of one cell, so a preview leaves the song as it is.
    if (previewColumn >= 0)
        texts.texts[std::size_t(previewColumn)] = PreviewText(previewColumn, previewDelta);
    dc.save();
    dc.setPen(controls::ToQColor(texts.color));
    dc.setFont(GridFont());
    for (int column = m_firstVisibleColumn; column <= m_lastVisibleColumn && column < COLUMN_COUNT;
         ++column) {
        QRect cell;
        if (!GetCellRect(&cell, row, column))
            continue;
        const auto c = std::size_t(column);
        // Drawn here rather than by the grid so that the text keeps the row's colour; a value
        // that is not clipped runs on over the cells to its right, up to the client's edge.
        QRect place = cell.adjusted(2, 0, -2, 0);
        if (texts.unclipped[c])
            place.setRight(ClientWidth() - 2);
        const int align = texts.align[c] == ALIGN_RIGHT    ? Qt::AlignRight
                          : texts.align[c] == ALIGN_CENTRE ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
        dc.drawText(place, align | Qt::AlignVCenter | Qt::TextSingleLine, texts.texts[c]);
    }
    dc.restore();
}

void CEListView::SetPlayCursor(long tick) {
    const long count = EventCount();
    if (m_song == nullptr || count == 0)
        return;
    CTrack* track = ShownTrack();
    const long play = track->GetCurrentPlayIndex();
    // The row is the track's play index as long as tick lies before the last event, else the last
    // row. During playback it goes back by one: with 100 events and a play index of 40, the focus
    // goes to row 39. When the song is stopped the focus stays put and just the scroll bar is set.
    long row = play < count && tick < track->GetEvent(DWORD(count - 1), 1)->tick ? play : count - 1;
    if (IsPlaying() && row > 0)
        --row;
    if (IsPlaying())
        SetFocusCell(int(row), GetFocusColumn());
    SetVScrollPos(m_firstVisibleRow);
}

void CEListView::ScrollToTick(long tick) {
    CTrack* track = ShownTrack();
    if (track == nullptr)
        return;
    // An index below 0 becomes the first row. If that row is already at the top the method returns
    // early, leaving the focus where it is and drawing nothing.
    const long row = std::max(0L, track->TickToEventIndex(tick, 1));
    if (row == m_firstVisibleRow)
        return;
    SetFirstRow(int(row));
    m_focusRow = int(row);
    RedrawNow();
    SetVScrollPos(m_firstVisibleRow);
}

void CEListView::ResetVerticalScroll() {
    SetVScrollPos(m_firstVisibleRow);
}

void CEListView::OnVScroll(int code, int position) {
    CGridView::OnVScroll(code, position);
    // The grid scrolls first, so m_firstVisibleRow is already the new top row here. Line, page and
    // thumb moves take the other panes to its tick; the codes beyond SB_THUMBTRACK, such as
    // SB_ENDSCROLL, do not.
    if (code >= SB_LINEUP && code <= SB_THUMBTRACK && IsEvent(m_firstVisibleRow) &&
        m_editWindow != nullptr)
        m_editWindow->ShowTick(ShownTrack()->GetEvent(DWORD(m_firstVisibleRow), 1)->tick);
    SetVScrollPos(m_firstVisibleRow);
}

void CEListView::Tell(LPARAM hint, bool self) {
    Document()->UpdateAllViews(self ? nullptr : this, hint);
}

void InstallEventListPane() {
    // Must run before MakePane is asked for an event list, which otherwise yields the empty pane.
    InstallPaneMaker(PaneKind::EVENT_LIST,
                     [](QWidget* parent) -> SongPane* { return new CEListView(parent); });
}
