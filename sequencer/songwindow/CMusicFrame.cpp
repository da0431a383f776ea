/*
 * Runs the top-level window of one song, from building it to saving its layout. The constructor
 * reads the settings and places the window, then Create makes the document, opens the track
 * window, registers for the engine's news and builds menu and bars; its result becomes m_valid.
 * Afterwards news arrives on two ways, posted notices through WindowProc and direct calls through
 * MusicCallback, and both end in refreshing the document's views. An accepted close saves the
 * layout and deletes the window, and the destructor undoes the registrations before the song they
 * refer to goes.
 */
#include "CMusicFrame.h"

#include "rOstraIds.h"

#include "app/CSequencerApp.h"
#include "common/LockPanes.h"
#include "common/WaitCursor.h"
#include "document/COstraDoc.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/GuiThread.h"
#include "platform/MenuTemplate.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMsgController.h"
#include "seqcore/CMusic.h"
#include "seqcore/CPlugIn.h"
#include "seqcore/CPlugInManager.h"
#include "seqcore/CTrack.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

constexpr int kPlugInMenu = 6;
// What MusicCallback is registered for; a new case in its switch also needs its bit here.
constexpr DWORD kFrameMask = MCB_DATA_UPDATE | MCB_BUSY;
// Covers the four alignment bits (0x1000 to 0x8000) and the four border bits (0x0100 to 0x0800),
// so BarStyle clears both kinds at once.
constexpr UINT CBRS_SIDES = 0xFF00;

} // namespace

// The first matching bit wins, and a style without an alignment bit docks on top. ToolBarArea
// differs in this fallback: there such a style docks on the left.
Qt::ToolBarArea PlayToolBarArea(UINT style) {
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

Qt::ToolBarArea ToolBarArea(UINT style) {
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopToolBarArea;
    return Qt::LeftToolBarArea;
}

UINT BarStyle(Qt::ToolBarArea area, UINT style) {
    // The alignment bit of the side and the border toward the window's middle.
    UINT side;
    switch (area) {
    case Qt::BottomToolBarArea:
        side = CBRS_ALIGN_BOTTOM | 0x0200;
        break;
    case Qt::LeftToolBarArea:
        side = CBRS_ALIGN_LEFT | 0x0400;
        break;
    case Qt::RightToolBarArea:
        side = CBRS_ALIGN_RIGHT | 0x0100;
        break;
    // Any other area value, not just the top one, is stored as top.
    default:
        side = CBRS_ALIGN_TOP | 0x0800;
        break;
    }
    // Only the side is replaced: style 0x2804 (top) moved to the left area keeps 0x0004 and gains
    // 0x1400, giving 0x1404.
    return (style & ~CBRS_SIDES) | side;
}

CMusicFrame::CMusicFrame(CSequencerApp& app, int slot)
    : platform::MessageWindow("CMusicFrame"), m_app(app), m_slot(slot) {
    // An accepted close deletes the object, so a frame must be created with new and not be used
    // after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read before Create, which takes the visibility, docking side and position of the bars from
    // these settings.
    m_app.Settings().ReadMusicFrame();
    m_app.Settings().ReadPlayTool();
    m_router = new platform::CommandRouter(
        [this]() -> std::vector<platform::CommandTarget*> {
            // The list is put together at each call, so it follows the active child window. Its
            // first two entries are null until Create has made the document and the track window.
            return {ActiveChild(), m_document.get(), this, &m_app};
        },
        this);
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    // Placed before its child windows open, which take their sizes from its area.
    setGeometry(m_app.SongWindowPlace(slot, GetEngine()->GetNumMusics() == 0));
    // Until Create returns, IsValid is false, even for code that Create itself calls.
    m_valid = Create();
}

CMusicFrame::~CMusicFrame() {
    // The override cursor belongs to the whole application; without this, a window closed while
    // busy would leave the wait cursor on the others.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
    // The callback holds a pointer to this window and the song belongs to the document, so this
    // must come before the document is reset. A key of -2 means Create never got as far as
    // registering.
    if (m_song != nullptr && m_callbackKey != -2)
        m_song->UnregisterCallback(m_callbackKey);
    // Needs the window handle to unregister, so it runs before DestroyWindow.
    RegisterNotices(false);
    DestroyWindow();
    // The child windows, their panes and the play tool bar go before the document, the document
    // (and its song) before the slot is free.
    delete m_mdi;
    m_mdi = nullptr;
    m_trackWindow = nullptr;
    delete m_playToolBar;
    m_playToolBar = nullptr;
    m_document.reset();
    m_app.ReleaseSongWindow(this);
}

const platform::ResourceBundle& CMusicFrame::Strings() const {
    return *m_app.Resources();
}

// Returns false at the first part that fails and leaves the earlier parts in place; the destructor
// checks for what was made and clears it up.
bool CMusicFrame::Create() {
    m_document = std::make_unique<COstraDoc>(m_app.Settings(), Strings());
    if (!m_document->IsValid())
        return false;
    m_song = m_document->GetMusic();
    m_document->SetMusicFrame(this);
    m_document->SetOpenInNewWindow([this](const QString& path) { m_app.OpenInNewWindow(path); });
    // The active pane is looked up when the document asks, not now, so the proposal comes from the
    // pane in use at that time. Without a pane it is an empty PasteProposal.
    m_document->SetPasteStart([this] {
        CChildFrame* child = ActiveChild();
        SongPane* pane = child != nullptr ? child->GetActivePane() : nullptr;
        return pane != nullptr ? pane->PasteStart() : PasteProposal{};
    });
    // The listener serves later title changes; the title the document already has is set once by
    // hand below.
    m_document->SetTitleListener([this](const QString& title) {
        setWindowTitle(QStringLiteral("%1 - Velotta").arg(title));
    });
    setWindowTitle(QStringLiteral("%1 - Velotta").arg(m_document->GetTitle()));
    setWindowIcon(Strings().LoadIcon(icon::Program));

    m_trackWindow = OpenChildWindow(ChildTemplate::TRACK_WINDOW);
    m_trackWindow->RegisterMusic(m_song);
    m_callbackKey = m_song->RegisterCallback(kFrameMask, &CMusicFrame::MusicCallback, this);
    RegisterNotices(true);

    BuildMenu();
    if (!CreatePlayToolBar() || !CreateToolBar())
        return false;
    CreateStatusBar();
    setAcceptDrops(true);
    const ConfigSettings& settings = m_app.Settings();
    m_toolBar->setVisible(settings.showToolBar != 0);
    statusBar()->setVisible(settings.showStatusBar != 0);
    // Saved in the song window's coordinates, and put back in them.
    m_playToolBar->MoveToClientPosition(this, QPoint(settings.playToolX, settings.playToolY));
    // Must follow BuildMenu, since it refills or removes a popup of the finished menu bar.
    AddPlugInMenu();
    m_router->UpdateEvery(250);
    return true;
}

// The two branches mirror each other: a notice registered in one must be unregistered in the
// other, or the controller keeps the handle of a destroyed window. Without a controller or a
// handle there is nothing to do.
void CMusicFrame::RegisterNotices(bool on) {
    CMsgController* controller = GetEngine()->GetMsgCtrlWnd();
    if (controller == nullptr || Handle() == nullptr)
        return;
    const HWND window = Handle();
    if (on) {
        controller->RegisterNotifications(window);
        controller->RegisterStopMsg(window);
        controller->RegisterProgMsg(window);
        controller->RegisterMiscMsg(window);
        controller->RegisterEventMsg(window);
    } else {
        controller->UnregisterNotifications(window);
        controller->UnregisterStopMsg(window);
        controller->UnregisterProgMsg(window);
        controller->UnregisterMiscMsg(window);
        controller->UnregisterEventMsg(window);
    }
}

void CMusicFrame::BuildMenu() {
    const std::optional<platform::MenuTemplate> menu = Strings().LoadMenu(menu::SongWindow);
    if (!menu)
        return;
    platform::FillMenuBar(menuBar(), *menu, [this](const platform::MenuItem& item) {
        QAction* action = m_router->Action(item.id, item.text);
        // A tab parts label and shortcut: "Open\tCtrl+O" becomes the text "Open" with the shortcut
        // "Ctrl+O".
        const int tab = item.text.indexOf('\t');
        if (tab >= 0) {
            action->setText(item.text.left(tab));
            action->setShortcut(QKeySequence(item.text.mid(tab + 1)));
        }
        return action;
    });
    for (QAction* popup : menuBar()->actions()) {
        if (popup->menu() != nullptr)
            m_router->WatchMenu(popup->menu());
    }
    if (!menuBar()->actions().isEmpty()) {
        QMenu* file = menuBar()->actions().front()->menu();
        m_document->RebuildRecentFileMenu(file);
        // Every window shows the one list, whichever window changed it last.
        connect(file, &QMenu::aboutToShow, this,
                [this, file] { m_document->RebuildRecentFileMenu(file); });
    }
}

bool CMusicFrame::CreatePlayToolBar() {
    const ConfigSettings& settings = m_app.Settings();
    m_playToolBar = new CPlayToolBar(m_document.get(), this);
    m_playToolBar->setObjectName(QStringLiteral("PlayToolBar"));
    if (!m_playToolBar->Create(this, dlg::PlayBar, dlg::PlayBarVertical, 1,
                               m_app.ToolBarResources()))
        return false;
    addToolBar(PlayToolBarArea(UINT(settings.playToolStyle)), m_playToolBar);
    m_playToolBar->WatchButtons(*m_router);
    m_playToolBar->setVisible(settings.playToolShow != 0);
    return true;
}

// Builds the bar from a text resource: lines starting with '#' are skipped, and the other lines
// hold command ids parted by blanks. "101 102 0 103" gives two buttons, a separator and a third
// button. False means the resource is missing, which makes the whole window invalid.
bool CMusicFrame::CreateToolBar() {
    const std::optional<QByteArray> buttons =
        Strings().LoadData(QStringLiteral("TOOLBAR"), menu::SongWindow);
    if (!buttons)
        return false;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QByteArray& line : buttons->split('\n')) {
        if (line.startsWith('#'))
            continue;
        for (const QByteArray& word : line.simplified().split(' ')) {
            if (word.isEmpty())
                continue;
            const UINT id = word.toUInt();
            // toUInt also gives 0 for a word that is not a number, so such a word becomes a
            // separator too.
            if (id == 0) {
                m_toolBar->addSeparator();
                continue;
            }
            // A button keeps the short text it starts with (undo and redo later name their
            // step), so a bar docked on a side keeps its width; the tip shows the full text.
            QAction* action = m_router->Action(id);
            // Not a no-op: until an icon text is set, iconText() is derived from the current text
            // and would change with it. Setting the derived value fixes it.
            action->setIconText(action->iconText());
            m_toolBar->addAction(action);
        }
    }
    addToolBar(ToolBarArea(m_app.Settings().toolBarStyle), m_toolBar);
    return true;
}

void CMusicFrame::CreateStatusBar() {
    statusBar()->showMessage(tr("Ready"));
    m_lockPanes = new LockPanes(statusBar());
}

void CMusicFrame::AddPlugInMenu() {
    CPlugInManager* manager = m_app.PlugIns();
    const QList<QAction*> popups = menuBar()->actions();
    if (manager == nullptr || popups.size() <= kPlugInMenu)
        return;
    QAction* popup = popups[kPlugInMenu];
    QMenu* menu = popup->menu();
    if (menu == nullptr)
        return;
    // Without plug-ins the whole popup leaves the menu bar instead of staying there empty.
    if (manager->GetNumPlugIns() == 0) {
        menuBar()->removeAction(popup);
        return;
    }
    menu->clear();
    for (int i = 0; i < manager->GetNumPlugIns(); ++i) {
        char name[256] = {};
        CPlugIn* plugIn = manager->GetPlugIn(i);
        const QString text = QString::fromLocal8Bit(plugIn != nullptr ? plugIn->GetName(name) : "");
        // Past the twentieth, no command takes the id: the item stays disabled.
        const UINT id = cmd::PluginFirst + UINT(i);
        // menu->addAction both creates and appends the item, while an action from the router still
        // has to be added; hence the two branches below.
        QAction* action =
            id <= cmd::PluginLast ? m_router->Action(id, text) : menu->addAction(text);
        if (id > cmd::PluginLast)
            action->setEnabled(false);
        else
            menu->addAction(action);
    }
}

// Falls back to the track window when no child window is active, so commands still have a target.
// Null only before the track window exists or once the MDI area is gone.
CChildFrame* CMusicFrame::ActiveChild() const {
    if (m_mdi == nullptr)
        return nullptr;
    auto* active = dynamic_cast<CChildFrame*>(m_mdi->activeSubWindow());
    return active != nullptr ? active : m_trackWindow;
}

CChildFrame* CMusicFrame::OpenChildWindow(ChildTemplate from) {
    // The track and SysEx windows open without a track to edit. The others need one, but during
    // play no track is inserted and the window opens with the tracks as they are.
    if (from != ChildTemplate::TRACK_WINDOW && from != ChildTemplate::SYSEX_WINDOW &&
        !IsPlaying() && !EnsureCurrentTrack())
        return nullptr;
    m_app.SetCurrentSongWindow(this);
    auto* child = new CChildFrame(this, from);
    child->show();
    m_mdi->setActiveSubWindow(child);
    return child;
}

// Inserts a track when the active one is missing, or when the song has only one or two tracks and
// they are all lyric tracks. Returns FALSE only if an insertion fails; with nothing to insert it
// returns TRUE.
BOOL CMusicFrame::EnsureCurrentTrack() {
    const BYTE active = m_song->GetActiveTrack();
    CTrack* track = m_song->GetTrack(short(active));
    if (track == nullptr)
        return m_song->InsertActiveTrack(0) != 0;
    if (!track->IsLyric())
        return TRUE;
    const int count = m_song->GetNumTracks();
    auto free = [this](int number) { return m_song->GetTrack(short(number)) == nullptr; };
    int number;
    if (count == 1) {
        // The new track goes right behind the lone lyric track, or before it at 255, the last
        // number: 3 gives 4, 255 gives 254.
        number = active == 255 ? 254 : active + 1;
    } else if (count == 2) {
        bool bothLyric = true;
        for (int i = 0; i < 256; ++i) {
            CTrack* other = m_song->GetTrack(short(i));
            if (other != nullptr && !other->IsLyric())
                bothLyric = false;
        }
        if (!bothLyric)
            return TRUE;
        // With two tracks, one of them active, at most one of the next two numbers is taken. Lyric
        // tracks 3 and 4 with 3 active give 5. From 254 on the search goes downward, so the number
        // stays within 0 to 255: 255 with 254 taken gives 253.
        if (active < 254)
            number = free(active + 1) ? active + 1 : active + 2;
        else
            number = free(active - 1) ? active - 1 : active - 2;
    } else {
        // Three or more tracks are accepted without a look at their kind.
        return TRUE;
    }
    return m_song->InsertTrack(number, 0, 0) != 0;
}

bool CMusicFrame::IsPlaying() const {
    return m_song != nullptr && m_song->IsPlay();
}

bool CMusicFrame::IsRecordingUnpaused() const {
    return m_song != nullptr && m_song->IsRecord();
}

void CMusicFrame::SaveLayout() {
    ConfigSettings& settings = m_app.Settings();
    // The rectangle is left alone here, so the last normal place and size survive in the settings.
    // A minimized window is stored as maximized.
    if (isMaximized() || isMinimized()) {
        settings.musicFrameShowType = SW_SHOWMAXIMIZED;
    } else {
        settings.musicFrameShowType = 1;
        const QRect r = frameGeometry();
        // Stored as left, top, right, bottom with the far edges exclusive: x 100 and width 800
        // give 900, where QRect::right() would give 899.
        settings.musicFrameRect = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    if (m_toolBar != nullptr) {
        // isVisibleTo asks whether the bar would show if the window did; isVisible would record a
        // bar as off whenever the window itself is hidden.
        settings.showToolBar = m_toolBar->isVisibleTo(this) ? 1 : 0;
        settings.toolBarStyle = BarStyle(toolBarArea(m_toolBar), settings.toolBarStyle);
        const QRect r = m_toolBar->geometry();
        settings.toolBarRect = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    settings.showStatusBar = statusBar()->isVisibleTo(this) ? 1 : 0;
    if (m_playToolBar != nullptr) {
        settings.playToolShow = m_playToolBar->isVisibleTo(this) ? 1 : 0;
        settings.playToolStyle =
            int(BarStyle(toolBarArea(m_playToolBar), UINT(settings.playToolStyle)));
        const QPoint place = m_playToolBar->ClientPosition(this);
        settings.playToolX = place.x();
        settings.playToolY = place.y();
    }
    settings.WriteMusicFrame();
    settings.WritePlayTool();
}

void CMusicFrame::closeEvent(QCloseEvent* event) {
    // The order counts: an invalid frame may have no usable document, and at the end of a session
    // no question is asked. A false SavePrompt cancels the close.
    if (IsValid() && !m_app.IsSessionEnding() && !m_document->SavePrompt()) {
        event->ignore();
        return;
    }
    // Saved only once the close is certain, and while the bars still exist. An invalid frame may
    // lack bars and must not overwrite the stored layout.
    if (IsValid())
        SaveLayout();
    event->accept();
}

void CMusicFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only now has the area its size, which the track window takes its share of.
    if (!m_shown && m_trackWindow != nullptr)
        m_trackWindow->FitToArea();
    // Set on the first show, so showing the window again does not undo a size the user gave the
    // track window.
    m_shown = true;
}

void CMusicFrame::changeEvent(QEvent* event) {
    // Qt sends ActivationChange on losing activation too; isActiveWindow keeps only the gain.
    QMainWindow::changeEvent(event);
    // The song of the window activated last is the engine's active song.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_song != nullptr)
        GetEngine()->SetActiveMusic(m_song->GetNumber());
}

void CMusicFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting here is what lets the drop arrive at dropEvent; drags without URLs are refused.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMusicFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !IsValid())
        return;
    event->acceptProposedAction();
    // The same question as on closing, without its icon.
    if (!m_document->SavePrompt(0))
        return;
    // The first file only; further ones are ignored.
    const QByteArray path = QFile::encodeName(urls.front().toLocalFile());
    m_document->OpenFile(path.constData());
}

// WM_USER carries the engine's notices, with the notice code in wParam. It answers 1 for those and
// 0 for messages it does not handle.
LRESULT CMusicFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        OnEngineNotify(wParam, lParam);
        return 1;
    }
    return 0;
}

void CMusicFrame::OnEngineNotify(WPARAM notice, LPARAM lParam) {
    platform::AssertGuiThread();
    if (m_song == nullptr)
        return;
    // A stop notice carries the song number in the low byte of lParam, and each window reacts only
    // to its own song. The value -1 is ruled out first, since its low byte, 255, could pass for a
    // song number.
    if (notice == SMN_POSITION) {
        if (m_song->IsPlay())
            m_song->CallPositionChangeProcedures();
    } else if (notice == SMN_STOP && lParam != -1 && BYTE(lParam & 0xFF) == m_song->GetNumber()) {
        // The song reached its end.
        m_song->CallPositionChangeProcedures();
        m_song->CallStatusChangeProcedures();
        // Lives to the end of this branch, so the wait cursor covers the record stop and the view
        // refresh.
        WaitCursor wait;
        if (m_song->IsUpdateMSec()) {
            m_song->SetTempoChange(0);
            m_song->UpdateTempoMSec(0);
        }
        m_song->RecordStop(1, 1);
        // Comes last, so the views draw the song as RecordStop left it.
        m_document->UpdateAllViews(nullptr, HINT_ALL);
    }
}

// Static, so the window comes in through user, the pointer given at registration. The key check
// turns away calls for another registration and any made before RegisterCallback has returned,
// while m_callbackKey is still -2. Returns 1 for a handled mask, else 0.
BOOL CMusicFrame::MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    auto* frame = static_cast<CMusicFrame*>(user);
    if (frame == nullptr || frame->m_callbackKey != key)
        return 0;
    platform::AssertGuiThread();
    switch (mask) {
    case MCB_DATA_UPDATE:
        // The first parameter is passed on as the hint that tells the views what changed.
        frame->m_document->UpdateAllViews(nullptr, LPARAM(p1));
        return 1;
    case MCB_BUSY:
        // On and off, however often each is told.
        if ((p1 != 0) != frame->m_busyCursor) {
            // Qt keeps override cursors on a stack, so each set needs exactly one restore. Told
            // busy, busy, idle, this sets once and restores once; the destructor restores a cursor
            // still set.
            frame->m_busyCursor = p1 != 0;
            if (frame->m_busyCursor)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        }
        return 1;
    default:
        return 0;
    }
}
