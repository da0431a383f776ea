#pragma once
// The sequencer program: its start-up (resource bundles, one running copy, the engine and its
// timer, the bus to other programs, plug-ins, shared pictures, cursors, icons, undo names, the
// music font, balloon tips), its song windows (at most 16) and the command line, and its exit
// in the reverse order.
//
// GUI thread. One per program run (Instance()); tests make and end several in turn.

#include "CommandLine.h"
#include "common/CBalloonTip.h"
#include "common/ConfigSettings.h"
#include "common/InstrumentPictures.h"

#include "platform/CommandRouter.h"

#include <records/WinTypes.h>

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CMusicFrame;
class CSplashWnd;
class CPlugInManager;
class QWidget;

namespace platform {
class BusBridge;
class ResourceBundle;
class SingleInstance;
} // namespace platform

class CSequencerApp : public platform::CommandTarget {
public:
    static constexpr int kMaxSongWindows = 16;
    static constexpr int kUndoNames = 60;
    static constexpr int kUndoNameLength = 30;

    // Prints the song of a window (to printer, the default one when empty); the score fills it.
    using PrintHook = std::function<bool(CMusicFrame* window, const QString& printer)>;
    static void SetPrintHook(PrintHook hook);

    // programFolder: where the bundles, the font and "Config.ini" lie (the program's own folder
    // when empty).
    explicit CSequencerApp(const QString& programFolder = {});
    ~CSequencerApp() override;
    CSequencerApp(const CSequencerApp&) = delete;
    CSequencerApp& operator=(const CSequencerApp&) = delete;

    // The running program's object; null outside its life.
    static CSequencerApp* Instance();

    // Starts the program; false when it must end (ExitCode() says how).
    bool InitInstance(const QStringList& arguments);
    // Ends what InitInstance started, in reverse order; returns the exit code.
    int ExitInstance();
    // 0 for a start that ended on purpose (another copy runs, print or unregister done), 1 for a
    // failed start.
    int ExitCode() const { return m_exitCode; }

    CMusicFrame* OnNewSongWindow();
    // Where the song window of slot goes: the saved place for the first song of a run, else
    // most of the screen, cascading by slot.
    QRect SongWindowPlace(int slot, bool first) const;
    // A new song window with path opened in it; null (nothing opened) when 16 are open.
    CMusicFrame* OpenInNewWindow(const QString& path);
    // A song window went; the last one ends the program.
    void ReleaseSongWindow(CMusicFrame* window);
    // True once the last song window went and the program is ending.
    bool IsEnding() const { return m_ending; }
    int GetSongWindowCount() const { return m_songWindowCount; }
    CMusicFrame* GetSongWindow(int slot) const { return m_songWindows[slot]; }
    CMusicFrame* GetCurrentSongWindow() const;
    // The window new child windows attach to.
    void SetCurrentSongWindow(CMusicFrame* window);

    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& HelpPath() const { return m_helpPath; }
    ConfigSettings& Settings() { return m_settings; }
    const platform::ResourceBundle* Resources() const { return m_ostra.get(); }
    const platform::ResourceBundle* ToolBarResources() const { return m_toolBar.get(); }
    const QStringList& UndoNames() const { return m_undoNames; }
    const InstrumentPictures& Instruments() const { return m_instruments; }
    QCursor Cursor(UINT id) const { return m_cursors.value(id, QCursor(Qt::ArrowCursor)); }
    QIcon Icon(UINT id) const { return m_icons.value(id); }
    CBalloonTip& BalloonTip(int index) { return m_balloons[index]; }
    CPlugInManager* PlugIns() const { return m_plugIns.get(); }
    // How many times another copy asked this one to come to the front (or to open a song).
    int RaiseCount() const { return m_raiseCount; }

    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;
    void OnFileNewWindow(UINT);
    void OnAppExit(UINT);
    // The session ends (SIGTERM): nobody is there to answer the save question, so every
    // modified song is written as an autosave copy (each named on stderr) and the song windows
    // close without asking.
    void OnSessionEnd();
    bool IsSessionEnding() const { return m_sessionEnding; }
    // Writes every modified song as its autosave copy and names each (or its failure) on
    // stderr; touches no window, so it also serves when the display has gone.
    void RescueModifiedSongs();

private:
    enum Stage {
        NOTHING,
        LIBRARIES,
        BUNDLES,
        ENGINE_BOUND,
        ENGINE_CREATED,
        RUNNING,
    };

    bool Fail(const QString& message = {});
    bool OpenBundles(const CommandLine& line);
    bool StartEngine();
    void LoadSharedResources();
    void InstallMusicFont();
    void CreateBalloonTips();
    bool CarryOut(const CommandLine& line);
    // The print form: the song read without a word, then printed; false with a one-line reason
    // on standard error when either fails.
    bool PrintSong(CMusicFrame* window, const CommandLine& line);
    // Another copy's request: a song to open in a window of its own, or only to come forward.
    void OnRequest(const QString& path);
    void Raise();

    QString m_programFolder;
    QString m_helpPath;
    ConfigSettings& m_settings;
    Stage m_stage = NOTHING;
    int m_exitCode = 0;
    bool m_sessionEnding = false;
    std::unique_ptr<platform::ResourceBundle> m_ostra;
    std::unique_ptr<platform::ResourceBundle> m_toolBar;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::BusBridge> m_bus;
    std::unique_ptr<CPlugInManager> m_plugIns;
    std::unique_ptr<QWidget> m_mainFrame;
    QPointer<CSplashWnd> m_splash;
    std::array<CMusicFrame*, kMaxSongWindows> m_songWindows{};
    int m_songWindowCount = 0;
    QPointer<CMusicFrame> m_currentSongWindow;
    QStringList m_undoNames;
    InstrumentPictures m_instruments;
    QHash<UINT, QCursor> m_cursors;
    QHash<UINT, QIcon> m_icons;
    std::array<CBalloonTip, 3> m_balloons;
    int m_raiseCount = 0;
    // Songs handed over by other copies before this one was running.
    QStringList m_handedSongs;
    // A print job runs beside a running copy, and is not found by other programs.
    bool m_printJob = false;
    bool m_exiting = false;
    bool m_ending = false;
};
