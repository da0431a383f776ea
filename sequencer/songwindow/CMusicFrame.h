#pragma once
// A song window: the top-level window of one song. It owns the song's document, its menu, tool
// bar, play tool bar and status bar, and an MDI area of the song's child windows (the track
// window first). Commands go to the active child window's pane, the document, this window and
// the application, in that order (CMusicFrameCommands.cpp has this window's commands). The
// engine's notices reach it through its message window; it saves the window layout into
// "Config.ini" when it closes.
//
// GUI thread.

#include "editwindow/CChildFrame.h"

#include "platform/CommandRouter.h"
#include "platform/MessageWindow.h"
#include "seqcore/MusicCallback.h"

#include <QMainWindow>

#include <memory>

class COstraDoc;
class CMusic;
class CPlayToolBar;
class CSequencerApp;
class LockPanes;
class QMdiArea;
class QToolBar;

namespace platform {
class ResourceBundle;
}

// Bar styles as the settings keep them: the docking side's alignment bit and the border facing
// the window's middle, beside other bits of the bar.
inline constexpr UINT CBRS_ALIGN_LEFT = 0x1000;
inline constexpr UINT CBRS_ALIGN_TOP = 0x2000;
inline constexpr UINT CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr UINT CBRS_ALIGN_BOTTOM = 0x8000;

// The side a play tool bar style docks on (bottom, left, right, else top) and a tool bar style
// (bottom, right, top, else left).
Qt::ToolBarArea PlayToolBarArea(UINT style);
Qt::ToolBarArea ToolBarArea(UINT style);
// The style of a bar docked on area, keeping the bits of style that are not about the side.
UINT BarStyle(Qt::ToolBarArea area, UINT style);

class CMusicFrame : public QMainWindow,
                    public platform::CommandTarget,
                    public platform::MessageWindow {
    Q_OBJECT
public:
    // Not valid (IsValid false) when its document could not make a song or a bar failed.
    CMusicFrame(CSequencerApp& app, int slot);
    ~CMusicFrame() override;

    bool IsValid() const { return m_valid; }
    int Slot() const { return m_slot; }
    CSequencerApp& App() const { return m_app; }
    const platform::ResourceBundle& Strings() const;
    COstraDoc* GetDocument() const { return m_document.get(); }
    CMusic* GetMusic() const { return m_song; }
    platform::CommandRouter& Router() { return *m_router; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CPlayToolBar* PlayToolBar() const { return m_playToolBar; }
    CChildFrame* TrackWindow() const { return m_trackWindow; }
    CChildFrame* ActiveChild() const;
    LockPanes* GetLockPanes() const { return m_lockPanes; }

    // Opens a new child window of that template; null when it cannot open (no track to edit).
    CChildFrame* OpenChildWindow(ChildTemplate from);
    // Makes sure the active track exists and is not the only kind of track left (lyrics).
    BOOL EnsureCurrentTrack();
    // Rebuilds the plug-in menu (the seventh popup) from the application's plug-ins.
    void AddPlugInMenu();
    // The layout into the settings record and "Config.ini".
    void SaveLayout();
    // The MIDI device sheet on this window's song; IDOK or IDCANCEL.
    int SelectDevices();
    // Says in the status bar when the song's outputs take its notes but make no sound.
    void TellWhenSilent();

    static BOOL MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2,
                              MCBPARAM p3);

    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // Commands (CMusicFrameCommands.cpp).
    void OnClose(UINT);
    void OnSelectDevices(UINT);
    // The settings sheets and dialogs but the devices' (CMusicFrameSettings.cpp).
    void OnSettings(UINT id);
    void OnPanic(UINT);
    void OnTogglePlay(UINT);
    void OnStop(UINT);
    void OnRecord(UINT);
    void OnOpenWindow(UINT id);
    void OnLyricSync(UINT);
    void OnLyricDisplay(UINT);
    void OnHelpContents(UINT);
    void OnManual(UINT);
    void OnToggleAll(UINT);
    void OnSetPosition(UINT id);
    void OnNextMeasure(UINT);
    void OnPrevMeasure(UINT);
    void OnRecordRegion(UINT);
    void OnQuantize(UINT);
    void OnFromThru(UINT id);
    void OnEditingDialog(UINT id);
    void OnToggleBar(UINT id);
    void OnPlugIn(UINT id);

    void OnUpdateNotPlaying(platform::CommandUI& ui);
    void OnUpdateTogglePlay(platform::CommandUI& ui);
    void OnUpdateStop(platform::CommandUI& ui);
    void OnUpdateNotRecording(platform::CommandUI& ui);
    void OnUpdateLyricSync(platform::CommandUI& ui);
    void OnUpdateNextMeasure(platform::CommandUI& ui);
    void OnUpdatePrevMeasure(platform::CommandUI& ui);
    void OnUpdateAll(platform::CommandUI& ui);
    void OnUpdateBar(platform::CommandUI& ui);
    void OnUpdateUndo(platform::CommandUI& ui);
    void OnUpdateRedo(platform::CommandUI& ui);
    void OnUpdateClearUndo(platform::CommandUI& ui);
    void OnUpdatePaste(platform::CommandUI& ui);
    void OnUpdateNotEmpty(platform::CommandUI& ui);
    void OnUpdateHasLyric(platform::CommandUI& ui);
    void OnUpdateEditableSelection(platform::CommandUI& ui);
    void OnUpdateNever(platform::CommandUI& ui);
    void OnUpdateTimerStopped(platform::CommandUI& ui);
    void OnUpdateEditingDialog(platform::CommandUI& ui);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Create();
    void BuildMenu();
    bool CreatePlayToolBar();
    bool CreateToolBar();
    // The bar of a bar command (tool bar, status bar, play tool bar).
    QWidget* Bar(UINT id) const;
    void CreateStatusBar();
    void RegisterNotices(bool on);
    void OnEngineNotify(WPARAM notice, LPARAM lParam);
    QString MenuText(UINT id) const;
    bool IsPlaying() const;
    bool IsRecordingUnpaused() const;
    // The song is not empty, not playing, and some track has selected events.
    bool HasEditableSelection() const;
    // The rule of each command that runs one of the editing dialogs.
    bool MayRunEditingDialog(UINT id) const;

    CSequencerApp& m_app;
    int m_slot;
    bool m_valid = false;
    std::unique_ptr<COstraDoc> m_document;
    CMusic* m_song = nullptr;
    int m_callbackKey = -2;
    platform::CommandRouter* m_router = nullptr;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    CPlayToolBar* m_playToolBar = nullptr;
    LockPanes* m_lockPanes = nullptr;
    CChildFrame* m_trackWindow = nullptr;
    bool m_busyCursor = false;
    bool m_shown = false;
};
