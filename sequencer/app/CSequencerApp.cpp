#include "CSequencerApp.h"

#include "rOstraIds.h"

#include "CSplashWnd.h"
#include "common/IdleRefresh.h"
#include "common/MusicFont.h"
#include "document/COstraDoc.h"
#include "songwindow/CMusicFrame.h"

#include "Controls/CControlsApp.h"
#include "platform/BusBridge.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ResourceBundle.h"
#include "platform/SingleInstance.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CPlugInManager.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr DWORD kPostTimerDelay = 100;
constexpr UINT kCursors[] = {104, 188, 151, 159, 156, 157, 158, 160, 187, 189,
                             139, 140, 141, 142, 143, 144, 145, 147, 162};
constexpr UINT kFirstIcon = 500;
constexpr UINT kLastIcon = 517;

CSequencerApp* g_app = nullptr;
CSequencerApp::PrintHook g_printHook;

// The hidden main window: it builds the instrument pictures again when the system colours
// change.
class MainFrame final : public QWidget {
public:
    explicit MainFrame(InstrumentPictures& pictures) : m_pictures(pictures) {}

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            m_pictures.Recolour(palette());
        QWidget::changeEvent(event);
    }

private:
    InstrumentPictures& m_pictures;
};

} // namespace

void CSequencerApp::SetPrintHook(PrintHook hook) {
    g_printHook = std::move(hook);
}

CSequencerApp* CSequencerApp::Instance() {
    return g_app;
}

CSequencerApp::CSequencerApp(const QString& programFolder)
    : m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : programFolder),
      m_settings(GetConfigSettings()) {
    g_app = this;
}

CSequencerApp::~CSequencerApp() {
    ExitInstance();
    if (g_app == this)
        g_app = nullptr;
}

bool CSequencerApp::Fail(const QString& message) {
    if (!message.isEmpty())
        platform::MessageBox(nullptr, message);
    m_exitCode = 1;
    return false;
}

bool CSequencerApp::OpenBundles(const CommandLine& line) {
    QString error;
    m_ostra = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error, m_programFolder);
    if (m_ostra == nullptr)
        return Fail(error);
    // The program's icon, which every window without one of its own shows.
    QApplication::setWindowIcon(m_ostra->LoadIcon(icon::Program));
    // A second copy hands its song to the first (or only raises it) and ends without a word;
    // a print job is a copy's own.
    m_printJob = line.action == CommandLine::PRINT || line.action == CommandLine::PRINT_TO;
    if (!m_printJob) {
        const QString song =
            line.action == CommandLine::OPEN ? QFileInfo(line.file).absoluteFilePath() : QString();
        m_instance = std::make_unique<platform::SingleInstance>(QStringLiteral("Velotta"));
        if (!m_instance->Claim([this](const QString& path) { OnRequest(path); }, song)) {
            m_instance.reset();
            m_exitCode = 0;
            return false;
        }
    }
    m_toolBar =
        platform::ResourceBundle::Open(QStringLiteral("rToolBar"), nullptr, m_programFolder);
    if (m_toolBar == nullptr)
        return Fail(QStringLiteral("rToolbar.rcc not found"));
    return true;
}

bool CSequencerApp::InitInstance(const QStringList& arguments) {
    if (m_stage != NOTHING)
        return false;
    // The libraries' own starts come first: each names its missing bundle.
    if (!CSeqcoreApp::InitInstance(m_programFolder))
        return Fail();
    QString error;
    if (!CControlsApp::InitInstance(&error, m_programFolder)) {
        CSeqcoreApp::ExitInstance();
        return Fail(error);
    }
    m_stage = LIBRARIES;
    const CommandLine line = CommandLine::Parse(arguments);
    if (!OpenBundles(line))
        return false;
    m_stage = BUNDLES;

    m_settings.path =
        platform::SettingsFolderFor(QFile::encodeName(m_programFolder).toStdString()) /
        "Config.ini";
    m_helpPath = QDir(m_programFolder).filePath(QStringLiteral("Velotta.hlp"));

    if (!GetEngine()->ConnectSubModule())
        return Fail();
    m_stage = ENGINE_BOUND;

    m_plugIns = std::make_unique<CPlugInManager>();
    m_plugIns->LoadPlugIns(QFile::encodeName(m_programFolder).constData());

    // The main window is never shown; it holds the start-up picture's place in the order.
    m_mainFrame = std::make_unique<MainFrame>(m_instruments);
    m_mainFrame->setWindowTitle(QStringLiteral("Velotta"));
    const QImage splash = m_ostra->LoadBitmap(bitmap::Splash);
    if (line.showSplash && !splash.isNull()) {
        m_splash = new CSplashWnd(splash, m_plugIns->GetNumPlugIns() > 0);
        m_splash->show();
    }

    LoadSharedResources();
    if (!m_instruments.Load(*m_ostra, QApplication::palette()))
        return Fail();
    InstallMusicFont();
    if (!StartEngine())
        return false;
    m_stage = RUNNING;

    CMusicFrame* first = OnNewSongWindow();
    if (first == nullptr)
        return Fail();
    // A first start has no output port: the device sheet opens at once, over no start-up
    // picture; a start that only prints or unregisters asks nothing.
    const bool shows = line.action == CommandLine::NEW || line.action == CommandLine::OPEN ||
                       line.action == CommandLine::DDE;
    if (shows && first->GetMusic()->GetNumOutPorts() == 0) {
        if (m_splash != nullptr)
            m_splash->close();
        first->SelectDevices();
    }
    first->TellWhenSilent();
    CreateBalloonTips();
    if (!CarryOut(line))
        return false;
    for (const QString& path : std::exchange(m_handedSongs, {}))
        OpenInNewWindow(path);
    return true;
}

void CSequencerApp::LoadSharedResources() {
    for (const UINT id : kCursors) {
        if (const std::optional<QCursor> cursor = m_ostra->LoadCursor(id))
            m_cursors.insert(id, *cursor);
    }
    for (UINT id = kFirstIcon; id <= kLastIcon; ++id)
        m_icons.insert(id, m_ostra->LoadIcon(id));
    m_undoNames.clear();
    const QStringList names = m_ostra->LoadString(str::UndoNames).split('\n');
    for (int i = 0; i < kUndoNames; ++i)
        m_undoNames << (i < names.size() ? names[i].left(kUndoNameLength) : QString());
}

void CSequencerApp::InstallMusicFont() {
    if (MusicFont::IsInstalled())
        return;
    if (!MusicFont::Install(QDir(m_programFolder).filePath(QStringLiteral("Velotta.ttf"))))
        platform::MessageBox(nullptr, QStringLiteral("Failed to add font resource!"));
}

bool CSequencerApp::StartEngine() {
    CEngine* engine = GetEngine();
    m_settings.ReadTimerSystem();
    if (!engine->Create(m_settings.bitType))
        return Fail();
    m_stage = ENGINE_CREATED;
    engine->SetTimer(UINT(m_settings.timerType));
    engine->SetTimerResolution(UINT(m_settings.timerResolution));
    engine->SetTimerDelay(DWORD(m_settings.timerDelay));
    // The bus first: the engine's windows are then found by the lyric display (a print job's
    // are not).
    if (!m_printJob)
        m_bus = std::make_unique<platform::BusBridge>();
    if (!engine->CreateMessageControlWindow())
        return Fail();
    engine->SetPostTimerDelay(kPostTimerDelay);
    return true;
}

void CSequencerApp::CreateBalloonTips() {
    const DWORD fill = 0xC0FFFF;
    m_balloons[0].Create(120, 60, 0, 1, 1, 0, fill);
    m_balloons[1].Create(130, 80, 1, 1, 0, 0, fill);
    m_balloons[2].Create(150, 100, 1, 1, 0, 0, fill);
}

bool CSequencerApp::CarryOut(const CommandLine& line) {
    CMusicFrame* first = GetCurrentSongWindow();
    switch (line.action) {
    case CommandLine::NEW:
    case CommandLine::DDE:
        return true;
    case CommandLine::OPEN:
        first->GetDocument()->OpenFile(QFile::encodeName(line.file).constData());
        return true;
    case CommandLine::PRINT:
    case CommandLine::PRINT_TO:
        first->hide();
        m_exitCode = PrintSong(first, line) ? 0 : 1;
        return false;
    case CommandLine::UNREGISTER:
        // Nothing is registered with the system, so there is nothing that could fail.
        if (!line.embedded)
            platform::MessageBox(nullptr, *m_ostra, str::Unregistered, 0, MB_OK);
        m_exitCode = 0;
        return false;
    }
    return true;
}

bool CSequencerApp::PrintSong(CMusicFrame* window, const CommandLine& line) {
    const QByteArray path = QFile::encodeName(line.file);
    auto fail = [&](const char* reason) {
        std::fprintf(stderr, "Velotta: %s%s%s\n", path.isEmpty() ? "" : path.constData(),
                     path.isEmpty() ? "" : ": ", reason);
        return false;
    };
    if (path.isEmpty())
        return fail("no song to print was named");
    const long result = window->GetDocument()->OpenFile(path.constData(), true);
    if (result != 1) {
        if (result == 0)
            return fail("not a song");
        if (result == 2)
            return fail("a song of a newer version");
        const QFileInfo file(line.file);
        if (!file.exists())
            return fail(std::strerror(ENOENT));
        if (!file.isFile())
            return fail("not a regular file");
        return fail("the song cannot be read");
    }
    if (!g_printHook)
        return fail("printing is not available");
    // The hook names what failed itself.
    return g_printHook(window, line.printer);
}

CMusicFrame* CSequencerApp::GetCurrentSongWindow() const {
    if (m_currentSongWindow != nullptr)
        return m_currentSongWindow;
    for (CMusicFrame* window : m_songWindows) {
        if (window != nullptr)
            return window;
    }
    return nullptr;
}

void CSequencerApp::SetCurrentSongWindow(CMusicFrame* window) {
    m_currentSongWindow = window;
}

// The saved place is taken field by field where it lies on the screen and is large enough. By
// default the first slot's window fills most of the screen's free area, centred; the others take
// three quarters of it, cascading by slot from its top left corner.
QRect CSequencerApp::SongWindowPlace(int slot, bool first) const {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QRect place;
    if (slot == 0) {
        place.setSize(free.size() * 9 / 10);
        place.moveCenter(free.center());
    } else {
        const int step = 32 * (slot % 8);
        place = QRect(free.topLeft() + QPoint(step, step), free.size() * 3 / 4);
    }
    if (!first)
        return place;
    const SettingsRect& r = m_settings.musicFrameRect;
    if (r.left < screen.width() && r.right >= 0)
        place.moveLeft(int(r.left));
    if (r.top < screen.height() && r.bottom >= 0)
        place.moveTop(int(r.top));
    // No larger than the screen: a window is never made that nobody can see whole.
    if (r.right - r.left > 20)
        place.setWidth(std::min(r.Width(), screen.width()));
    if (r.bottom - r.top > 20)
        place.setHeight(std::min(r.Height(), screen.height()));
    return place;
}

CMusicFrame* CSequencerApp::OnNewSongWindow() {
    int slot = 0;
    while (slot < kMaxSongWindows && m_songWindows[slot] != nullptr)
        ++slot;
    if (slot == kMaxSongWindows)
        return nullptr;
    auto* window = new CMusicFrame(*this, slot);
    if (!window->IsValid()) {
        // The window goes without taking a slot, so the count stays as it was.
        delete window;
        return nullptr;
    }
    m_songWindows[slot] = window;
    ++m_songWindowCount;
    m_currentSongWindow = window;
    switch (m_settings.musicFrameShowType) {
    case SW_SHOWMAXIMIZED:
        window->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
        window->showMinimized();
        break;
    default:
        window->show();
        break;
    }
    return window;
}

CMusicFrame* CSequencerApp::OpenInNewWindow(const QString& path) {
    CMusicFrame* window = OnNewSongWindow();
    if (window != nullptr)
        window->GetDocument()->OpenFile(QFile::encodeName(path).constData());
    return window;
}

void CSequencerApp::ReleaseSongWindow(CMusicFrame* window) {
    for (CMusicFrame*& slot : m_songWindows) {
        if (slot == window) {
            slot = nullptr;
            --m_songWindowCount;
        }
    }
    // The last window ends the program: a close posted to the hidden main window, which goes
    // (and takes the close with it) when the program ends first.
    if (m_songWindowCount == 0 && m_stage == RUNNING && !m_exiting) {
        m_ending = true;
        QTimer::singleShot(0, m_mainFrame.get(), [] { QCoreApplication::quit(); });
    }
}

void CSequencerApp::OnRequest(const QString& path) {
    if (path.isEmpty()) {
        Raise();
        return;
    }
    ++m_raiseCount;
    if (m_stage != RUNNING || m_ending) {
        m_handedSongs << path;
        return;
    }
    if (CMusicFrame* window = OpenInNewWindow(path)) {
        window->raise();
        window->activateWindow();
    }
}

void CSequencerApp::Raise() {
    ++m_raiseCount;
    if (CMusicFrame* window = GetCurrentSongWindow()) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

int CSequencerApp::ExitInstance() {
    if (m_stage == NOTHING)
        return m_exitCode;
    m_exiting = true;
    IdleRefresh::Stop();
    delete m_splash; // still up when the program ends at once
    for (CMusicFrame*& window : m_songWindows)
        delete window;
    m_currentSongWindow = nullptr;
    if (m_plugIns != nullptr) {
        m_plugIns->FreePlugIns();
        m_plugIns.reset();
    }
    m_instance.reset();
    CEngine* engine = GetEngine();
    if (m_stage >= ENGINE_CREATED)
        engine->Delete();
    if (m_stage >= ENGINE_BOUND)
        engine->TerminateSubModule();
    m_mainFrame.reset();
    m_toolBar.reset();
    m_ostra.reset();
    CControlsApp::ExitInstance();
    CSeqcoreApp::ExitInstance();
    // Last: the engine's closing notice goes out through the bus to the lyric display.
    m_bus.reset();
    m_stage = NOTHING;
    m_exiting = false;
    m_ending = false;
    return m_exitCode;
}

bool CSequencerApp::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    static const platform::CommandMap<CSequencerApp> map{
        {cmd::FileNewWindow, cmd::FileNewWindow, &CSequencerApp::OnFileNewWindow, nullptr},
        {cmd::AppExit, cmd::AppExit, &CSequencerApp::OnAppExit, nullptr},
    };
    return map.Dispatch(this, id, ui);
}

void CSequencerApp::OnFileNewWindow(UINT) {
    OnNewSongWindow();
}

void CSequencerApp::OnAppExit(UINT) {
    for (CMusicFrame* window : m_songWindows) {
        if (window != nullptr && !window->close())
            return;
    }
}

void CSequencerApp::OnSessionEnd() {
    if (m_stage != RUNNING)
        return;
    // A dialog that waits for its user is cancelled first, and the rest runs once its loop has
    // returned: a window closed under a running dialog would take that dialog with it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, m_mainFrame.get(), [this] { OnSessionEnd(); });
        return;
    }
    m_sessionEnding = true;
    RescueModifiedSongs();
    OnAppExit(0);
}

void CSequencerApp::RescueModifiedSongs() {
    if (m_stage != RUNNING)
        return;
    for (const seqcore::RescuedSong& rescued : seqcore::SaveModifiedSongsNow(*GetEngine())) {
        // Named as its window's title names it.
        QByteArray name = QByteArray::number(rescued.number);
        for (CMusicFrame* window : m_songWindows) {
            if (window != nullptr &&
                window->GetDocument()->GetMusic()->GetNumber() == rescued.number)
                name = window->GetDocument()->GetTitle().toLocal8Bit();
        }
        if (rescued.path.empty())
            std::fprintf(stderr, "Velotta: the changes to %s could not be saved\n",
                         name.constData());
        else
            std::fprintf(stderr, "Velotta: the changes to %s were saved to %s\n", name.constData(),
                         rescued.path.c_str());
    }
}
