/*
 * Runs the lyric display's main window. The constructor builds the panes, the controller, the
 * media lists and the image engine, then takes settings and place from the profile; StartLink
 * afterwards registers the window with the engine. Messages come in through WindowProc, which
 * hands lyric data and commands to the controller and deals with timers, pictures and closing
 * here. Mouse input moves or resizes the window or is reported to a host, and keys are passed on
 * to the remote window. closeEvent and the destructor share SaveSettings, and m_closed keeps it to
 * one run.
 */
#include "frame/CTuno32Frame.h"

#include "rTuno32Ids.h"

#include "frame/CMenuBarWnd.h"
#include "frame/FrameCommands.h"
#include "frame/HostWindow.h"
#include "frame/ScreenArea.h"

#include "media/CImageEngine.h"
#include "media/CListProgressDlg.h"
#include "media/CMediaList.h"

#include "panes/CPaneMover.h"
#include "panes/CTuno32Info.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32SysMenu.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/Clock.h"
#include "platform/GuiThread.h"
#include "platform/Profile.h"
#include "platform/ResourceBundle.h"

#include "video/VideoCommands.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstdlib>

namespace {

constexpr UINT WM_KEYDOWN = 0x0100;
constexpr int kCaptionChars = 9;
constexpr int kMinimumWidth = 447;
constexpr std::size_t kMaxDroppedPath = 515;
constexpr int kMaxProgressMs = 1000; // the slowest wipe period
// The lyric-position factors: fractions of the screen's height.
constexpr float kMaxPositionFactor = 10.0f;

// Falls back to the primary screen and then to 800 by 600, so callers get a usable size even with
// no screen.
QSize ScreenSize(const QWidget& widget) {
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

float ReadFactor(const char* key, const char* fallback, const std::filesystem::path& config) {
    char text[10];
    platform::GetPrivateProfileString("LyricPosition", key, fallback, text, sizeof text, config);
    const float factor = std::strtof(text, nullptr);
    // Keeps the factor between 0 and 10: "25" gives 10 and "-1" gives 0, as does text that is no
    // number, for which strtof returns 0.
    return factor >= 0.0f ? std::min(factor, kMaxPositionFactor) : 0.0f; // NaN too becomes 0
}

// The Windows virtual-key code of a key, 0 for keys without one here.
int VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // For digits and letters Qt's key codes and the virtual-key codes are the same numbers, so
    // they pass unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // The function keys follow one another in both sets: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    default:
        return 0;
    }
}

} // namespace

CTuno32Frame::CTuno32Frame(const FrameSetup& setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      platform::MessageWindow(
          LYRIC_DISPLAY_CLASS,
          setup.bundle ? setup.bundle->LoadString(str::Caption).left(kCaptionChars).toStdString()
                       : std::string()),
      m_programFolder(setup.programFolder), m_configPath(setup.configPath), m_bundle(setup.bundle),
      m_clock(setup.clock ? *setup.clock : platform::SystemClock()), m_styles(setup.configPath) {
    setWindowTitle(String(str::Caption, kCaptionChars));
    // Qt no longer clears the background before painting, so paintEvent has to cover the exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Comes before the panes, which are built from these styles.
    m_styles.LoadAndStoreAll();

    // Undone in the destructor while the handle still exists.
    RegisterVideoWindow(Handle(), this);
    const auto strings = [this](unsigned id) { return String(id); };
    m_sysMenu = new CTuno32SysMenu(*this);
    m_word = new CTuno32Word(this, m_state, m_styles, m_clock);
    m_word->SetFactors({ReadFactor("Factor_S1", "1.0", m_configPath),
                        ReadFactor("Factor_L1", "1.2", m_configPath),
                        ReadFactor("Factor_S2", "0.14", m_configPath),
                        ReadFactor("Factor_L2", "0.18", m_configPath)});
    m_title = new CTuno32Title(this, m_styles, strings);
    m_num = new CTuno32Num(
        this, m_styles, *m_title,
        [this](int cell) {
            // The first four bytes of a queue entry are not part of its text. The text ends at a
            // zero byte or, if it fills the entry, at the entry's end; strnlen keeps it from
            // running into the next one.
            const char* entry = m_queue.data() + std::size_t(cell) * LYRIC_QUEUE_ENTRY_BYTES + 4;
            return std::string(entry, strnlen(entry, LYRIC_QUEUE_ENTRY_BYTES - 4));
        },
        strings);
    m_info = new CTuno32Info(*this);
    m_menuBar = std::make_unique<CMenuBarHolder>(*this);
    m_controller = std::make_unique<CLyricController>(
        *this, platform::GetPrivateProfileIntInRange("Words", "ProgressDuration", 20, 1,
                                                     kMaxProgressMs, m_configPath));
    // Set only now, because the handler uses m_controller without a test.
    m_word->SetRelayoutHandler([this] { m_controller->RemeasureSyllable(); });
    for (const auto& [pane, prefix] : DetachablePanes())
        pane->installEventFilter(this);
    // The icons of the display and of its panes when they are windows of their own.
    if (m_bundle) {
        setWindowIcon(m_bundle->LoadIcon(icon::Frame));
        m_word->setWindowIcon(m_bundle->LoadIcon(icon::Words));
        m_title->setWindowIcon(m_bundle->LoadIcon(icon::Title));
        m_num->setWindowIcon(m_bundle->LoadIcon(icon::Numbers));
    }
    // Makes m_imageEngine, which paintEvent and resizeEvent use without a test, so it must exist
    // before the window is sized and shown.
    CreateMedia();
    ReadSettings();

    const QSize screen = ScreenSize(*this);
    setMinimumSize(kMinimumWidth, screen.height() / 4);
    setGeometry(ReadWindowRect());
    // Qt holds back the resize event of a hidden window until it is shown, so the panes are laid
    // out by hand here. StartPictures comes last, as it gives the engine the final size.
    LayoutPanes();
    StartPictures();
}

void CTuno32Frame::CreateMedia() {
    for (int kind = MEDIA_PICTURES; kind <= MEDIA_AVI; ++kind) {
        auto& list = m_mediaLists[std::size_t(kind)];
        list = std::make_unique<CMediaList>(kind, m_configPath, m_clock);
        // Only a list whose ReadFolders succeeds is rebuilt. The progress window needs the bundle,
        // so without one the rebuild runs unseen.
        if (!list->ReadFolders())
            continue;
        if (!m_bundle) {
            list->RebuildAll();
            continue;
        }
        CListProgressDlg progress(*m_bundle, this);
        progress.Open();
        list->RebuildAll(&progress);
        progress.Close();
    }
    m_asyncLoading = platform::GetPrivateProfileInt("Image", "AsyncLoading", 0, m_configPath) != 0;
    char folder[260];
    platform::GetPrivateProfileString("Image", "Default", "*", folder, sizeof folder, m_configPath);
    m_pictureFolder = folder;
    // An asterisk, which is also the default, means that no picture folder is set.
    if (m_pictureFolder == "*")
        m_pictureFolder.clear();
    // Cuts one trailing separator of either kind: "pics/" becomes "pics".
    if (!m_pictureFolder.empty() &&
        (m_pictureFolder.back() == '\\' || m_pictureFolder.back() == '/'))
        m_pictureFolder.pop_back();

    ImageEngineSetup setup;
    setup.configPath = m_configPath;
    setup.programFolder = m_programFolder;
    setup.bundle = m_bundle;
    setup.clock = &m_clock;
    setup.imageList = m_mediaLists[MEDIA_PICTURES].get();
    setup.pictureFolder = m_pictureFolder;
    setup.asyncLoading = m_asyncLoading;
    // Posts instead of calling, so that the load runs from WindowProc and not inside the engine's
    // own call. Only the window handle is captured, not the frame.
    setup.postLoadImage = [window = Handle()](WPARAM wParam, LPARAM lParam) {
        platform::PostMessage(window, WMU_LOAD_IMAGE, wParam, lParam);
    };
    m_imageEngine = std::make_unique<CImageEngine>(std::move(setup));
}

void CTuno32Frame::StartPictures() {
    m_imageEngine->Start(size());
}

// Null for an unknown kind, and for MPEG as long as there is no list for it, so callers have to
// test the result.
CMediaList* CTuno32Frame::GetMediaList(int kind) {
    if (kind == MEDIA_MPEG)
        return m_mpegList.get(); // only with an MPEG device
    return kind >= MEDIA_PICTURES && kind <= MEDIA_AVI ? m_mediaLists[std::size_t(kind)].get()
                                                       : nullptr;
}

void CTuno32Frame::ReloadMediaLists(LPARAM kinds) {
    // kinds holds one bit for each list, 1 << kind, so several can be reloaded at once. A kind
    // without a list is passed over.
    for (int kind = MEDIA_PICTURES; kind <= MEDIA_MPEG; ++kind)
        if (CMediaList* list = GetMediaList(kind); list && (kinds & (LPARAM(1) << kind))) {
            list->Clear();
            list->ReadFolders();
        }
    // Reported on each call, whichever lists were reloaded, so the engine's count follows the
    // picture list.
    m_imageEngine->SetHasPictures(m_mediaLists[MEDIA_PICTURES]->Total());
}

void CTuno32Frame::SetPalette(QByteArray palette) {
    // Stored first, because the span handed to the engine points into m_palette and not into the
    // argument. An empty palette takes the override away.
    m_palette = std::move(palette);
    if (m_palette.isEmpty())
        m_imageEngine->DropPaletteOverride();
    else
        m_imageEngine->SetPaletteOverride(
            std::span(reinterpret_cast<const std::uint8_t*>(m_palette.constData()),
                      std::size_t(m_palette.size())));
    update();
}

void CTuno32Frame::RenderBackground() {
    // The wipe is held while the picture is rendered and let go at the end; the two calls belong
    // together.
    if (m_state.playing)
        m_controller->HoldWipe();
    // resizeEvent compares this size with the window's own, so setting it here keeps it from
    // asking for the same rendering again.
    m_imageEngine->SetClientSize(size());
    m_imageEngine->RerenderImage();
    if (m_asyncLoading)
        m_imageEngine->RerenderAsync();
    if (m_state.playing)
        m_controller->ReleaseWipe();
}

// The order counts. The controller window goes first, while the frame it refers to is still whole.
// The pick thread is waited for before the engine frees its pictures, and the message window is
// destroyed last, since the video registration is still looked up by its handle.
CTuno32Frame::~CTuno32Frame() {
    if (!m_closed)
        SaveSettings();
    m_menuBar.reset();
    if (m_pickThread.joinable())
        m_pickThread.join();
    UnregisterVideoWindow(Handle());
    m_imageEngine->FreeAll();
    DestroyWindow();
}

QString CTuno32Frame::String(UINT id, int maxChars) const {
    return m_bundle ? m_bundle->LoadString(id).left(maxChars) : QString();
}

void CTuno32Frame::ReadSettings() {
    const auto& config = m_configPath;
    m_background = platform::GetPrivateProfileInt("Words", "Display", BG_PICTURES, config);
    OpenVideoDevices();
    m_word->SetByChar(platform::GetPrivateProfileInt("Words", "ByChar", 0, config) != 0);
    m_word->SetSmallFont(platform::GetPrivateProfileInt("Words", "SmallFont", 0, config) != 0);
    m_fixedFrame = platform::GetPrivateProfileInt("Config", "FixedFrame", 0, config) != 0;
    m_imageChange = platform::GetPrivateProfileInt("Image", "Change", 1, config) != 0;
}

// Takes up new values of ByChar and Change alone; the small font, the fixed frame and the
// background kind stay as ReadSettings left them.
bool CTuno32Frame::ReloadOptions() {
    m_word->SetByChar(platform::GetPrivateProfileInt("Words", "ByChar", 0, m_configPath) != 0);
    m_imageChange = platform::GetPrivateProfileInt("Image", "Change", 1, m_configPath) != 0;
    return false; // no picture is shown that the options could change
}

QRect CTuno32Frame::ReadWindowRect() const {
    const QSize screen = ScreenSize(*this);
    const int cx = platform::GetPrivateProfileInt("Words", "cx", 640, m_configPath);
    const int cy = platform::GetPrivateProfileInt("Words", "cy", 480, m_configPath);
    // Never placed before: centred, clear of the song window's menu and play bar at the top.
    const bool placed =
        !platform::GetPrivateProfileString("Words", "x", "", m_configPath).empty() ||
        !platform::GetPrivateProfileString("Words", "y", "", m_configPath).empty();
    // One saved coordinate is enough to count as placed; the missing one is then 1.
    int left = placed ? platform::GetPrivateProfileInt("Words", "x", 1, m_configPath)
                      : std::max(0, (screen.width() - cx) / 2);
    int top = placed ? platform::GetPrivateProfileInt("Words", "y", 1, m_configPath)
                     : std::max(0, (screen.height() - cy) / 2);
    // A corner saved off the screen, perhaps on a larger one, goes back to the edge.
    if (left < 0 || left > screen.width())
        left = 0;
    if (top < 0 || top > screen.height())
        top = 0;
    // Cuts the window to the screen, in 64 bits so that a huge saved size cannot overflow the sum.
    // On a screen 1920 wide, left 1600 and cx 640 give 1920 - 1600 = 320. A corner at exactly 1920
    // leaves 0, which the lower limit makes 1.
    const long long right = std::min<long long>(screen.width(), (long long)left + cx);
    const long long bottom = std::min<long long>(screen.height(), (long long)top + cy);
    return QRect(left, top, int(std::max<long long>(1, right - left)),
                 int(std::max<long long>(1, bottom - top)));
}

// The engine gets the handle by a sent message, so it has been handled before this goes on; the
// remote window gets a posted one. The timer then calls Register again and again, which also finds
// an engine started after the display.
bool CTuno32Frame::StartLink() {
    FindEngineWindows();
    if (m_engineWindow)
        platform::SendMessage(m_engineWindow, WM_USER, RCMD_REGISTER, LPARAM(Handle()));
    if (m_remoteWindow)
        platform::PostMessage(m_remoteWindow, WM_USER, RCMD_REMOTE_REGISTER, LPARAM(Handle()));
    return SetTimer(kRegisterTimer, kRegisterPeriodMs) != FALSE;
}

// Both windows are looked up afresh on each call. When the engine has gone, both handles become
// null and the tests before each message leave it out.
void CTuno32Frame::FindEngineWindows() {
    const HWND parent = platform::FindWindow(ENGINE_WINDOW_CLASS, ENGINE_WINDOW_TITLE);
    m_engineWindow =
        parent ? platform::FindWindowEx(parent, nullptr, ENGINE_MESSAGE_CLASS, ENGINE_WINDOW_TITLE)
               : nullptr;
    m_remoteWindow =
        parent ? platform::FindWindowEx(parent, nullptr, REMOTE_MESSAGE_CLASS, ENGINE_WINDOW_TITLE)
               : nullptr;
}

void CTuno32Frame::Register() {
    FindEngineWindows();
    if (m_engineWindow)
        platform::PostMessage(m_engineWindow, WM_USER, RCMD_REGISTER, LPARAM(Handle()));
}

LRESULT CTuno32Frame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::AssertGuiThread();
    switch (message) {
    case WM_COPYDATA:
        // The structure belongs to the sender and holds good only during this call, so whatever is
        // to be kept has to be copied before returning.
        if (lParam)
            return m_controller->OnCopyData(reinterpret_cast<HWND>(wParam),
                                            *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 0;
    case WM_USER:
        return m_controller->OnLyricCommand(wParam, lParam);
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? TRUE : FALSE;
    case WM_TIMER:
        // The register timer goes on ticking, while the other two act once and stop themselves at
        // their first tick.
        if (wParam == kRegisterTimer) {
            Register();
        } else if (wParam == kScorePageTimer) {
            KillTimer(kScorePageTimer);
            m_markupText.clear();
            CloseInfoPane();
        } else if (wParam == kClearTitleTimer) {
            KillTimer(kClearTitleTimer);
            m_title->SetCaption({});
            m_title->ClearAll();
        }
        return 0;
    case WMU_CLOSE_DISPLAY:
        CloseDisplay();
        return 0;
    case WMU_LOAD_IMAGE:
        OnLoadImage(wParam, lParam);
        return 0;
    case WMU_SWAP_IMAGE:
        OnSwapImage(lParam);
        return 0;
    case WMU_RENDER_BACKGROUND:
        RenderBackground();
        update();
        return 0;
    default:
        return 0;
    }
}

// The display's private WMU_ messages, its timers and its other commands get false here; the
// display sends those to itself.
bool CTuno32Frame::AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM) const {
    // The controller window is opened by no menu of the display: an outside controller may ask.
    return message == WM_COPYDATA || message == WM_USER ||
           (message == WM_COMMAND && wParam == cmd::Controller);
}

void CTuno32Frame::RedrawPanes() {
    m_title->Redraw();
    m_num->update();
    if (m_state.lyricsShown)
        m_word->update();
}

void CTuno32Frame::LayoutPanes() {
    // The border is drawn inside the window; video covers what lies within it.
    const int border = isMaximized() || IsEmbedded() ? 0 : kBorder;
    setContentsMargins(border, border, border, border);
    // Panes that are windows of their own (detached, or in a video host) keep their places.
    if (!m_word->isWindow()) {
        // The word pane is laid out first, because the other two are placed by its height and the
        // title by its margin as well. Its own state as a window decides for all three.
        const QSize screen = ScreenSize(*this);
        m_word->LayoutInFrame(size(), screen.height(), IsEmbedded());
        m_num->LayoutInFrame(width(), kBorder, m_word->height(), 0);
        m_title->LayoutInFrame(width(), kBorder, m_word->height(), m_word->Margin());
    }
    m_sysMenu->PlaceInCorner();
    m_info->UpdateLayout();
}

void CTuno32Frame::CloseDisplay() {
    m_controller->StopWipeTimers();
    close();
}

// Does more than save: it brings panes and frame back, stops the timers, leaves the engine, closes
// the controller window and the video devices, and writes the profile last. m_closed is set at the
// start, before any of these steps can lead back here.
void CTuno32Frame::SaveSettings() {
    m_closed = true;
    if (m_detached)
        ToggleDetachedPanes(); // a detached pane keeps its place
    if (m_hostWindow) {
        // The frame and its panes end as the display's own windows, not in the host's.
        if (m_videoMode == LYRIC_VIDEO_EMBED_MODE)
            ReturnPanes();
        HostWindow::Release(*this);
        m_hostWindow.reset();
    }
    m_controller->StopWipeTimers();
    // A zero in place of the handle withdraws the registration. It is sent, not posted, so that
    // the engine has dealt with it before the window goes.
    if (m_engineWindow)
        platform::SendMessage(m_engineWindow, WM_USER, RCMD_REGISTER, 0);
    // Must stop as well, or its next tick would register the closing window again.
    KillTimer(kRegisterTimer);
    m_menuBar->CloseController();
    if (m_mpeg.IsAvailable())
        m_mpeg.Close();
    if (m_overlay.IsAvailable())
        m_overlay.Close();
    SaveWindowPlace();
    platform::WritePrivateProfileInt("Words", "Display", m_background, m_configPath);
}

void CTuno32Frame::SaveWindowPlace() {
    // A maximised or embedded window has no place of its own to keep, so the profile holds on to
    // the last normal one.
    if (isMaximized() || IsEmbedded())
        return;
    const QRect place = geometry();
    platform::ProfileWriteBatch batch(m_configPath);
    platform::WritePrivateProfileInt("Words", "x", place.left(), m_configPath);
    platform::WritePrivateProfileInt("Words", "y", place.top(), m_configPath);
    platform::WritePrivateProfileInt("Words", "cx", place.width(), m_configPath);
    platform::WritePrivateProfileInt("Words", "cy", place.height(), m_configPath);
}

void CTuno32Frame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CTuno32Frame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped files counts, and it has to be a local one.
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    const std::string path = urls.front().toLocalFile().toStdString();
    // Counted in bytes of UTF-8, so accented letters use up the limit faster. A longer path is not
    // opened, though the drop is still accepted.
    if (path.size() <= kMaxDroppedPath)
        OpenFileByType(path);
    event->acceptProposedAction();
}

void CTuno32Frame::closeEvent(QCloseEvent* event) {
    if (!m_closed)
        SaveSettings();
    event->accept();
}

void CTuno32Frame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (m_background == BG_PICTURES)
        m_imageEngine->Paint(painter, event->rect());
    else
        painter.fillRect(event->rect(), Qt::black);
    if (!isMaximized() && !IsEmbedded()) {
        painter.setPen(palette().color(QPalette::Button));
        // Draws the border as one-pixel frames, each inside the last. drawRect's outline reaches
        // one pixel beyond the given width, hence the extra - 1: in a window 100 wide the first
        // frame lies on columns 0 and 99.
        for (int i = 0; i < kBorder; ++i)
            painter.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    }
}

void CTuno32Frame::resizeEvent(QResizeEvent*) {
    LayoutPanes();
    // Sent rather than posted, so that the picture is rendered for the new size before the next
    // painting. An unchanged size costs no rendering.
    if (m_imageEngine->ClientSize() != size())
        platform::SendMessage(Handle(), WMU_RENDER_BACKGROUND, 0, 0);
}

// In a corner two edges are set together, so the point (0, 0) gives left and top and resizes both
// ways. An empty result means the inside, where mousePressEvent moves the window instead.
Qt::Edges CTuno32Frame::BorderAt(const QPoint& point) const {
    Qt::Edges edges;
    if (point.x() < kBorder)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kBorder)
        edges |= Qt::RightEdge;
    if (point.y() < kBorder)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void CTuno32Frame::mouseMoveEvent(QMouseEvent* event) {
    GroupDrag(*event);
}

void CTuno32Frame::mouseReleaseEvent(QMouseEvent* event) {
    GroupDrag(*event);
}

void CTuno32Frame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_sysMenu->ShowMenu(event->globalPosition().toPoint());
        return;
    }
    // GroupDrag is asked before anything else is done with a left press; if it takes the press,
    // the frame itself neither moves nor reports a click.
    if (event->button() != Qt::LeftButton || GroupDrag(*event))
        return;
    // Inside a host the window does not move by itself, so the click is reported to the click
    // target.
    if (IsEmbedded()) {
        platform::PostMessage(m_clickTarget, WM_USER, RCMD_CLICKED, 0);
        return;
    }
    if (isMaximized())
        return;
    raise();
    QWindow* window = windowHandle();
    if (!window)
        return;
    const Qt::Edges edges = BorderAt(event->position().toPoint());
    if (edges)
        window->startSystemResize(edges);
    else
        window->startSystemMove();
}

void CTuno32Frame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IsEmbedded())
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void CTuno32Frame::keyPressEvent(QKeyEvent* event) {
    // F5 is swallowed while a background load is still running. Otherwise it refreshes the
    // background and, like Ctrl+T below, is also passed on to the remote window.
    if (event->key() == Qt::Key_F5 && !RefreshBackground())
        return;
    if (event->key() == Qt::Key_T && event->modifiers() == Qt::ControlModifier)
        SetAlwaysOnTop(!(windowFlags() & Qt::WindowStaysOnTopHint));
    ForwardKey(*event);
}

// False means that the engine is still busy and nothing was asked for. The work itself is only
// posted, so it starts after this has returned.
bool CTuno32Frame::RefreshBackground() {
    if (m_asyncLoading && m_imageEngine->Busy())
        return false;
    switch (m_background) {
    case BG_PICTURES:
        platform::PostMessage(Handle(), WMU_LOAD_IMAGE, 0, 0);
        break;
    case BG_AVI:
        platform::PostMessage(Handle(), WM_COMMAND, cmd::PlayAvi, 0);
        break;
    case BG_MPEG:
        // Posted messages are handled in order, so the start/stop command comes when the device
        // has been stopped and starts it again.
        platform::PostMessage(Handle(), WM_COMMAND, cmd::MpegStop, 0);
        platform::PostMessage(Handle(), WM_COMMAND, cmd::MpegStartStop, 0);
        break;
    default:
        break;
    }
    return true;
}

void CTuno32Frame::SetAlwaysOnTop(bool on) {
    // Changing a window flag makes Qt hide the window, so its visibility is noted first and
    // restored afterwards.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void CTuno32Frame::ForwardKey(const QKeyEvent& event) {
    const int key = VirtualKeyOf(event);
    // Keys without a code here give 0 and are not sent. The final 1 is the repeat count that a
    // key-down message carries.
    if (m_remoteWindow && key)
        platform::PostMessage(m_remoteWindow, WM_KEYDOWN, WPARAM(key), 1);
}
