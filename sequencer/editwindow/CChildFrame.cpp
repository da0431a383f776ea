/*
 * Builds and runs a child window of the song window: the track window, an edit window with event
 * list, staff, piano roll and controller panes, or the system-exclusive window. The constructor
 * derives the kind from the template and creates the panes, which JoinPane ties to the document
 * and to the event filter that follows the active pane. Song notices enter at MusicCallback and
 * move the cursor and scroll position of an edit window. A table of proportions shares out the
 * edit window's area. The song holds a pointer to this window, so the callback has to be
 * unregistered before the window goes.
 */
#include "CChildFrame.h"

#include "rOstraIds.h"

#include "grid/CGridView.h"
#include "grid/TrackWindowPane.h"

#include "app/CSequencerApp.h"
#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "songwindow/CMusicFrame.h"
#include "toolbars/CEditToolBar.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Caption texts of the program's strings.

constexpr DWORD kTrackWindowMask =
    MCB_POSITION | MCB_STATUS | MCB_FROM_THRU | MCB_ACTIVE_TRACK | MCB_LENGTH;
// Leaves out the From/Thru notice. Only the two track window panes do anything with it, and the
// other kinds don't have them.
constexpr DWORD kChildMask = MCB_POSITION | MCB_STATUS | MCB_ACTIVE_TRACK | MCB_LENGTH;

UINT IconOfKind(int kind) {
    switch (kind) {
    case CChildFrame::TRACK:
        return icon::TrackWindow;
    case CChildFrame::EDIT:
        return icon::EditWindow;
    default:
        return icon::SysexWindow;
    }
}

// Every template besides the track and system-exclusive ones opens an edit window. They differ
// only in their proportions and in the pane that starts active.
int KindOf(ChildTemplate from) {
    switch (from) {
    case ChildTemplate::TRACK_WINDOW:
        return CChildFrame::TRACK;
    case ChildTemplate::SYSEX_WINDOW:
        return CChildFrame::SYSEX_UNDER_CONSTRUCTION;
    default:
        return CChildFrame::EDIT;
    }
}

} // namespace

CChildFrame::CChildFrame(CMusicFrame* frame, ChildTemplate from)
    : QMdiSubWindow(nullptr), m_frame(frame), m_template(from), m_kind(KindOf(from)),
      m_document(frame->GetDocument()) {
    // Closing deletes the window, so pointers to it must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(frame->Strings().LoadIcon(IconOfKind(m_kind)));
    m_song = m_document != nullptr ? m_document->GetMusic() : nullptr;
    // A track window is left out here because RegisterMusic registers it, with the wider mask.
    // Until a registration is made the key stays at -2, the value tested wherever one is given up.
    if (m_song != nullptr && m_kind != TRACK)
        m_callbackKey = m_song->RegisterCallback(kChildMask, &CChildFrame::MusicCallback, this);
    QMdiArea* area = frame->MdiArea();
    area->addSubWindow(this);
    // New windows cascade from the area's top left corner.
    const QSize client = area->viewport()->size();
    // The count already includes this window, hence the minus one. The third window starts at 2 ×
    // 24 = 48 pixels, and the ninth is back in the corner.
    const int step = 24 * ((int(area->subWindowList().size()) - 1) % 8);
    // The size is set before the panes are made, since the track window uses this geometry as the
    // default for its saved place.
    setGeometry(step, step, std::max(400, client.width() * 3 / 4),
                std::max(300, client.height() * 3 / 4));
    switch (m_kind) {
    case TRACK:
        CreateTrackWindow();
        break;
    case EDIT:
        CreateEditWindow();
        break;
    default:
        CreateSysExWindow();
        break;
    }
}

CChildFrame::~CChildFrame() {
    // After a regular close the key is already -2, which keeps the callback from being
    // unregistered twice.
    if (m_callbackKey != -2 && m_song != nullptr)
        m_song->UnregisterCallback(m_callbackKey);
    // The track window refuses to close by itself, so its place is saved here, while the geometry
    // can still be read.
    if (m_kind == TRACK)
        SaveTrackFrame();
    // The bar reads the panes and this window: it goes before they do.
    delete m_editToolBar;
}

QString CChildFrame::Caption(UINT id) const {
    return m_frame->Strings().LoadString(id);
}

// Moves the track window to another song, which must not be null. The old registration ends first,
// because the key belongs to the song that gave it out.
void CChildFrame::RegisterMusic(CMusic* song) {
    if (m_callbackKey != -2 && m_song != nullptr)
        m_song->UnregisterCallback(m_callbackKey);
    m_song = song;
    m_callbackKey = song->RegisterCallback(kTrackWindowMask, &CChildFrame::MusicCallback, this);
    m_trackSplitter.SetMusic(song);
}

// Accepts null, for a pane that was not made. The initial update comes last, when the pane already
// knows its edit window and its document.
void CChildFrame::JoinPane(SongPane* pane) {
    if (pane == nullptr)
        return;
    if (auto* edit = dynamic_cast<EditPane*>(pane))
        edit->SetEditWindow(this);
    pane->Widget()->installEventFilter(this);
    if (m_document != nullptr)
        m_document->AddView(pane);
    pane->OnInitialUpdate();
}

void CChildFrame::CreateTrackWindow() {
    ConfigSettings& settings = m_frame->App().Settings();
    const QRect place = geometry();
    settings.ReadTrackFrame(place.x(), place.y(), place.width(), place.height());
    const SettingsRect& r = settings.trackFrameRect;
    // An empty rectangle counts as no saved place, and the cascaded geometry stays.
    if (r.Width() > 0 && r.Height() > 0)
        setGeometry(int(r.left), int(r.top), r.Width(), r.Height());
    m_trackSplitter.SetOwner(this);
    m_trackSplitter.SetMusic(m_song);
    m_trackSplitter.CreateStatic(1, 2);
    m_trackSplitter.CreatePane(0, 0, PaneKind::TRACK_LIST, settings.trackViewWidth, height(),
                               &m_trackList);
    // The measure grid takes the rest.
    m_trackSplitter.CreatePane(0, 1, PaneKind::MEASURE_GRID, 0, height(), &m_measureGrid);
    setWidget(&m_trackSplitter);
    JoinPane(m_trackList);
    JoinPane(m_measureGrid);
    // Remembered for FitToArea, which must not override a size or list width that the user has
    // saved.
    m_sizeSaved = settings.trackFrameSaved;
    m_listWidthSaved = settings.trackViewWidthSaved;
    m_trackSplitter.RecalcLayout();
    // Maximizing comes after the normal geometry is set, so that restoring the window returns to
    // that size.
    if (settings.trackFrameShowType == SW_SHOWMAXIMIZED)
        showMaximized();
    SetActivePane(m_trackList);
}

// Without a saved size the track window takes three quarters of the area; without a saved width
// its track list shows all its columns, the window widening for them and a quarter more for the
// measure grid as far as the area allows.
void CChildFrame::FitToArea() {
    if (m_kind != TRACK || isMaximized())
        return;
    const QSize area = m_frame->MdiArea()->viewport()->size();
    if (!m_sizeSaved)
        resize(std::max(400, area.width() * 3 / 4), std::max(300, area.height() * 3 / 4));
    auto* list = dynamic_cast<CGridView*>(m_trackList);
    if (m_listWidthSaved || list == nullptr)
        return;
    const int listWidth = list->FullWidth();
    if (!m_sizeSaved) {
        // A list 400 pixels wide asks for 500 plus both frame borders.
        const int wanted =
            listWidth * 5 / 4 + 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        // The window only ever grows here. With an area of 1000, a left edge at 48 and a width of
        // 750, a wish for 1100 is cut to 952, the room up to the area's right edge.
        if (wanted > width())
            resize(std::min(wanted, std::max(area.width() - x(), width())), height());
    }
    m_trackSplitter.SetColumnInfo(0, listWidth);
    m_trackSplitter.RecalcLayout();
}

void CChildFrame::SetProportions(ChildTemplate from) {
    m_proportions.fill(0.0f);
    auto set = [this](Proportion pane, float width, float height) {
        m_proportions[std::size_t(pane) * 2] = width;
        m_proportions[std::size_t(pane) * 2 + 1] = height;
    };
    switch (from) {
    case ChildTemplate::EDIT_WINDOW:
        set(P_EVENT_LIST, 0.4f, 1.0f);
        set(P_STAFF, 0.6f, 0.3f);
        set(P_PIANO_ROLL, 0.6f, 0.4f);
        set(P_CONTROLLER, 0.6f, 0.3f);
        break;
    case ChildTemplate::EVENT_LIST_WINDOW:
        set(P_EVENT_LIST, 1.0f, 1.0f);
        break;
    case ChildTemplate::PIANO_ROLL_WINDOW:
        set(P_PIANO_ROLL, 1.0f, 1.0f);
        break;
    case ChildTemplate::STAFF_WINDOW:
        set(P_STAFF, 1.0f, 1.0f);
        break;
    case ChildTemplate::CONTROLLER_WINDOW:
        set(P_CONTROLLER, 1.0f, 1.0f);
        break;
    default:
        break;
    }
}

// The order matters: the bar object comes first because the panes are given a pointer to it, then
// the panes, and only then the bar's controls, which need the panes. The event list stands on the
// left, and the inner splitter stacks the other three on the right.
void CChildFrame::CreateEditWindow() {
    SetProportions(m_template);
    // The edit tool bar at the top, the panes below it.
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_editToolBar = new CEditToolBar(m_document, this, client);
    layout->addWidget(m_editToolBar);
    layout->addWidget(&m_outerSplitter, 1);
    setWidget(client);
    // The splitter may not be laid out yet, so sizes taken from it are only starting values.
    // ApplyProportions sets them again below and once the window is shown.
    const QSize area = m_outerSplitter.size();
    const int w = area.width();
    const int h = area.height();
    auto width = [&](Proportion p) { return int(float(w) * GetProportion(p, false)); };
    auto height = [&](Proportion p) { return int(float(h) * GetProportion(p, true)); };
    m_outerSplitter.SetOwner(this);
    m_innerSplitter.SetOwner(this);
    // The three stacked panes share one time axis, so scrolling and position go through the inner
    // splitter.
    m_innerSplitter.SetTimeAxis(true);
    m_outerSplitter.SetMusic(m_song);
    m_innerSplitter.SetMusic(m_song);
    m_outerSplitter.CreateStatic(1, 2);
    m_innerSplitter.CreateStatic(3, 1);
    SongPane* made = nullptr;
    m_outerSplitter.CreatePane(0, 0, PaneKind::EVENT_LIST, width(P_EVENT_LIST),
                               height(P_EVENT_LIST), &made);
    m_editPanes.eventList = dynamic_cast<EventListPane*>(made);
    m_outerSplitter.AddWidget(0, 1, &m_innerSplitter, width(P_STAFF), h);
    m_innerSplitter.CreatePane(0, 0, PaneKind::STAFF, width(P_STAFF), height(P_STAFF), &made);
    m_editPanes.staff = dynamic_cast<StaffPane*>(made);
    m_innerSplitter.CreatePane(1, 0, PaneKind::PIANO_ROLL, width(P_PIANO_ROLL),
                               height(P_PIANO_ROLL), &made);
    m_editPanes.pianoRoll = dynamic_cast<PianoRollPane*>(made);
    m_innerSplitter.CreatePane(2, 0, PaneKind::CONTROLLER, width(P_CONTROLLER),
                               height(P_CONTROLLER), &made);
    m_editPanes.controller = dynamic_cast<ControllerPane*>(made);
    // The list can hold null for a pane that is missing. JoinPane copes with that, while the call
    // after it needs the check.
    for (EditPane* pane : EditPaneList(true)) {
        JoinPane(pane);
        if (pane != nullptr)
            pane->SetEditToolBar(m_editToolBar);
    }
    // The bar has its panes before it is made.
    m_editToolBar->SetPanes(m_editPanes);
    m_editToolBar->Create(client, dlg::EditBar, dlg::EditBar, 1, &m_frame->Strings());
    m_editToolBar->WrapToParent();
    ApplyProportions();
    switch (m_template) {
    case ChildTemplate::PIANO_ROLL_WINDOW:
        SetActivePane(m_editPanes.pianoRoll);
        break;
    case ChildTemplate::STAFF_WINDOW:
        SetActivePane(m_editPanes.staff);
        break;
    case ChildTemplate::CONTROLLER_WINDOW:
        SetActivePane(m_editPanes.controller);
        break;
    default:
        SetActivePane(m_editPanes.eventList);
        break;
    }
    // SetActivePane returns early when its pane is missing, so the title is set here in any case.
    UpdateTitle();
}

void CChildFrame::CreateSysExWindow() {
    // Ends the construction state before the pane joins, so that whatever asks for the kind from
    // then on sees the finished one.
    m_kind = SYSEX;
    m_sysEx = MakePane(PaneKind::SYSEX, this);
    if (m_sysEx != nullptr) {
        setWidget(m_sysEx->Widget());
        JoinPane(m_sysEx);
    }
    SetActivePane(m_sysEx);
}

void CChildFrame::ApplyProportions() {
    const QSize client = m_outerSplitter.size();
    const float w = float(client.width());
    const float h = float(client.height());
    m_outerSplitter.SetColumnInfo(0, int(w * GetProportion(P_EVENT_LIST, false)));
    m_outerSplitter.SetColumnInfo(1, int(w * GetProportion(P_STAFF, false)));
    m_outerSplitter.RecalcLayout();
    int staff = int(h * GetProportion(P_STAFF, true));
    int pianoRoll = int(h * GetProportion(P_PIANO_ROLL, true));
    int controller = int(h * GetProportion(P_CONTROLLER, true));
    // A score that shares the window is tall enough for one whole system: the height comes from
    // the piano roll as far as a quarter of the whole stays to it, then from the controller
    // graph down to an eighth.
    if (m_editPanes.staff != nullptr && staff > 0 && pianoRoll > 0) {
        // With a height of 600 the staff starts at 180, the piano roll at 240 and the controller
        // at 180. If a system needs 300, then 120 are missing: the roll gives 90 and stops at 150,
        // the controller gives the other 30, and the sum is still 600.
        int missing = m_editPanes.staff->WholeSystemHeight() - staff;
        for (auto [pane, least] :
             {std::pair{&pianoRoll, int(h) / 4}, std::pair{&controller, int(h) / 8}}) {
            // A pane already below its least height gives nothing. The inner maximum keeps the
            // upper bound from going negative when the staff is tall enough, as the clamp needs
            // its bounds in order.
            const int given = std::clamp(*pane - least, 0, std::max(missing, 0));
            *pane -= given;
            staff += given;
            missing -= given;
        }
    }
    m_innerSplitter.SetRowInfo(0, staff);
    m_innerSplitter.SetRowInfo(1, pianoRoll);
    m_innerSplitter.SetRowInfo(2, controller);
    m_innerSplitter.RecalcLayout();
}

// Gives one pane the whole area and takes every other share down to 0. The former shares are not
// kept. With the staff alone the piano roll's height is 0, so ApplyProportions skips the borrowing
// of rows.
void CChildFrame::Maximize(Proportion pane, SongPane* active) {
    if (m_kind != EDIT)
        return;
    m_proportions.fill(0.0f);
    m_proportions[std::size_t(pane) * 2] = 1.0f;
    m_proportions[std::size_t(pane) * 2 + 1] = 1.0f;
    ApplyProportions();
    SetActivePane(active);
}

void CChildFrame::MaximizeEventList() {
    Maximize(P_EVENT_LIST, m_editPanes.eventList);
}

void CChildFrame::MaximizeStaff() {
    Maximize(P_STAFF, m_editPanes.staff);
}

void CChildFrame::MaximizePianoRoll() {
    Maximize(P_PIANO_ROLL, m_editPanes.pianoRoll);
}

SongPane* CChildFrame::Pane(PaneKind kind) const {
    switch (kind) {
    case PaneKind::TRACK_LIST:
        return m_trackList;
    case PaneKind::MEASURE_GRID:
        return m_measureGrid;
    case PaneKind::EVENT_LIST:
        return m_editPanes.eventList;
    case PaneKind::STAFF:
        return m_editPanes.staff;
    case PaneKind::PIANO_ROLL:
        return m_editPanes.pianoRoll;
    case PaneKind::CONTROLLER:
        return m_editPanes.controller;
    case PaneKind::SYSEX:
        return m_sysEx;
    }
    return nullptr;
}

// A null pane leaves the active one as it was. The pane is stored before it gets the focus, so the
// event filter finds it already active and does not build the title again.
void CChildFrame::SetActivePane(SongPane* pane) {
    if (pane == nullptr)
        return;
    m_activePane = pane;
    if (m_kind == EDIT && m_frame->isVisible())
        pane->Widget()->setFocus();
    UpdateTitle();
}

void CChildFrame::UpdateTitle() {
    // Without an active pane the kind for system-exclusive stands in, which matches none of the
    // labels below.
    const PaneKind active = m_activePane != nullptr ? m_activePane->Kind() : PaneKind::SYSEX;
    switch (m_kind) {
    case TRACK: {
        QString label;
        if (active == PaneKind::MEASURE_GRID)
            label = Caption(str::LabelMeasures);
        else if (active == PaneKind::TRACK_LIST)
            label = Caption(str::LabelTracks);
        m_caption = Caption(str::TrackWindow) + QStringLiteral(" [") + label + QLatin1Char(']');
        char title[MUSIC_TEXT_LENGTH + 1] = {};
        if (m_song != nullptr && m_song->GetText(0, title) != nullptr && title[0] != '\0')
            m_caption += QStringLiteral(" - ") + QString::fromLocal8Bit(title);
        break;
    }
    case EDIT: {
        UINT label = str::LabelNone;
        switch (active) {
        case PaneKind::EVENT_LIST:
            label = str::LabelEventList;
            break;
        case PaneKind::PIANO_ROLL:
            label = str::LabelPianoRoll;
            break;
        case PaneKind::STAFF:
            label = str::LabelStaff;
            break;
        case PaneKind::CONTROLLER:
            label = str::LabelController;
            break;
        default:
            break;
        }
        m_caption =
            Caption(str::EditWindow) + QStringLiteral(" [") + Caption(label) + QStringLiteral("] ");
        const EventListPane* list = m_editPanes.eventList;
        // Without an event list there is no current track to name, and the title ends after the
        // pane's label.
        CTrack* track = list != nullptr && m_song != nullptr
                            ? m_song->GetTrack(short(list->m_currentTrack))
                            : nullptr;
        if (track != nullptr) {
            // Track numbers count from 0 inside and from 1 on screen, so track 0 reads as 1.
            m_caption += Caption(str::Track) + QStringLiteral(" %1").arg(list->m_currentTrack + 1);
            char name[MUSIC_TEXT_LENGTH + 1] = {};
            if (track->GetName(name) != nullptr && name[0] != '\0')
                m_caption += QStringLiteral(". ") + QString::fromLocal8Bit(name);
        }
        break;
    }
    default:
        m_caption = Caption(str::SysexWindow);
        break;
    }
    setWindowTitle(m_caption);
}

// Covers the splitters of every window kind. All of them are members, so they exist even where
// they hold no panes.
void CChildFrame::SetTimeZoom(short zoom) {
    for (CTimeSplitterWnd* splitter : {&m_trackSplitter, &m_outerSplitter, &m_innerSplitter})
        splitter->SetZoom(zoom);
}

void CChildFrame::SetSongPosition(long tick) {
    m_innerSplitter.SetSongPosition(tick);
}

// The staff keeps a margin left of its first tick, and the splitter is told its width each time
// the range is renewed.
void CChildFrame::UpdateTimeScrollRange() {
    m_innerSplitter.UpdateScrollRange();
    if (m_editPanes.staff != nullptr)
        m_innerSplitter.SetLeftMargin(m_editPanes.staff->m_leftMargin);
}

void CChildFrame::ScrollPanesTo(long tick) {
    if (m_editPanes.eventList != nullptr)
        m_editPanes.eventList->ScrollToTick(tick);
    for (EditPane* pane : EditPaneList(false)) {
        if (pane != nullptr)
            pane->SetStartTick(tick);
    }
}

// Entries can be null, so callers have to check each one. The event list comes first when asked
// for. It is left out where a start tick is set, as it scrolls by its own method.
std::vector<EditPane*> CChildFrame::EditPaneList(bool withEventList) const {
    std::vector<EditPane*> panes{m_editPanes.staff, m_editPanes.pianoRoll, m_editPanes.controller};
    if (withEventList)
        panes.insert(panes.begin(), m_editPanes.eventList);
    return panes;
}

void CChildFrame::ResetEventListScroll() {
    if (m_editPanes.eventList != nullptr)
        m_editPanes.eventList->ResetVerticalScroll();
}

BOOL CChildFrame::MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    auto* frame = static_cast<CChildFrame*>(user);
    // A notice under a key other than the current one belongs to an earlier registration and is
    // dropped.
    if (frame == nullptr || frame->m_callbackKey != key)
        return 0;
    // The track panes see every notice before the switch, including those that it answers with 0.
    // In the other window kinds neither pane exists and the loop does nothing.
    for (SongPane* pane : {frame->m_trackList, frame->m_measureGrid}) {
        if (auto* trackPane = dynamic_cast<TrackWindowPane*>(pane))
            trackPane->SongNotice(mask, p1);
    }
    switch (mask) {
    case MCB_POSITION:
        frame->OnPosition(long(p1));
        return 1;
    case MCB_STATUS:
        frame->OnStatus(p1);
        return 1;
    // The window itself has nothing to do for these, since its panes were told above.
    case MCB_FROM_THRU:
    case MCB_ACTIVE_TRACK:
    case MCB_LENGTH:
        return 1;
    default:
        return 0;
    }
}

void CChildFrame::ShowTick(long tick) {
    if (m_kind != EDIT)
        return;
    // Scrolls only when the tick leaves the view, so the panes move on a page at a time. The edges
    // count as outside: with ticks 1000 to 5000 in view, 4999 changes nothing, while 5000 becomes
    // the new start.
    if (tick <= m_innerSplitter.GetFirstTick() || tick >= m_innerSplitter.GetLastTick()) {
        m_innerSplitter.SetScrollTick(tick);
        for (EditPane* pane : EditPaneList(false)) {
            if (pane != nullptr)
                pane->SetStartTick(tick);
        }
    }
}

void CChildFrame::OnPosition(long tick) {
    if (m_kind != EDIT)
        return;
    // The panes scroll first, so that the cursor is then set within the stretch of time now in
    // view.
    ShowTick(tick);
    for (EditPane* pane : EditPaneList(true)) {
        if (pane != nullptr)
            pane->SetPlayCursor(tick);
    }
    m_innerSplitter.SetScrollPos(tick);
}

// The timer is bound to this window, so if the window is destroyed before the event loop comes
// round, the pending close is dropped with it.
void CChildFrame::OnStatus(MCBPARAM status) {
    if (m_kind != EDIT)
        return;
    // A new song, a load and a deleted track leave nothing for an edit window to show. It
    // closes once the notice is over, since the song is still walking its procedures.
    if (status == 16 || status == 32 || status == 80)
        QTimer::singleShot(0, this, [this] { close(); });
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // The track window closes only with its song window.
    if (m_kind == TRACK) {
        event->ignore();
        return;
    }
    // Unregistered here and not left to the destructor, because the deletion that follows a close
    // is deferred and a notice could still arrive in between.
    if (m_callbackKey != -2 && m_song != nullptr)
        m_song->UnregisterCallback(m_callbackKey);
    m_callbackKey = -2;
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // The panes take their shares of the client area it has once shown, and again once the edit
    // tool bar, set up after the first show, has taken its rows; the piano roll then shows its
    // track's notes on the height it got.
    if (!m_shown && m_kind == EDIT) {
        ApplyProportions();
        // Queued, so it runs from the event loop after this show event has been handled, and is
        // dropped if the window goes first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Forces the pending layout through, since the proportions are taken from the
                // splitter's present size.
                if (QLayout* layout = widget() != nullptr ? widget()->layout() : nullptr)
                    layout->activate();
                ApplyProportions();
                if (m_editPanes.pianoRoll != nullptr)
                    m_editPanes.pianoRoll->ShowNotesInView();
            },
            Qt::QueuedConnection);
    }
    m_shown = true;
}

// Follows the user's focus and clicks from pane to pane. It sets the active pane directly, because
// SetActivePane would ask for the focus again in the middle of a focus event. The event is never
// swallowed here, so the pane still gets its click.
bool CChildFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        for (PaneKind kind :
             {PaneKind::TRACK_LIST, PaneKind::MEASURE_GRID, PaneKind::EVENT_LIST, PaneKind::STAFF,
              PaneKind::PIANO_ROLL, PaneKind::CONTROLLER, PaneKind::SYSEX}) {
            SongPane* pane = Pane(kind);
            if (pane != nullptr && pane != m_activePane && pane->Widget() == watched) {
                m_activePane = pane;
                UpdateTitle();
            }
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// Commands go to the active pane alone. With none active the answer is false, meaning not handled.
bool CChildFrame::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    return m_activePane != nullptr && m_activePane->OnCmdMsg(id, ui);
}

void CChildFrame::SaveTrackFrame() {
    ConfigSettings& settings = m_frame->App().Settings();
    // While maximized or minimized only the show state is updated. The rectangle keeps the last
    // normal place, to which the window can return.
    if (isMaximized()) {
        settings.trackFrameShowType = SW_SHOWMAXIMIZED;
    } else if (isMinimized()) {
        settings.trackFrameShowType = SW_SHOWMINIMIZED;
    } else {
        settings.trackFrameShowType = 1;
        const QRect r = geometry();
        // The right and bottom edges are worked out from the size, since the edges that QRect
        // reports lie one pixel further in: x 0 and width 400 must give 400, not 399.
        settings.trackFrameRect = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    settings.WriteTrackFrame();
}
