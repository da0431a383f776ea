#pragma once
// The display's one top-level window, class "ZENT3LYRIC": a borderless frame that owns the panes
// (words, title, song numbers) and the objects behind them (the lyric controller, the text
// styles). It registers with the engine's message window every 500 ms, takes the records and
// notices of the engine and of other programs and hands them to the lyric controller, lays the
// panes out, and keeps its place in "config.ini".
//
// Thread: the user-interface thread; the wipe runs there too, from the controller's timer.

#include "frame/LyricState.h"
#include "link/CLyricController.h"
#include "style/CTextStyle.h"
#include "video/CMpegPlayer.h"
#include "video/COverlayDevice.h"

#include "platform/MessageWindow.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

class CImageEngine;
class CMediaList;
class CTuno32Word;
class CTuno32Title;
class CTuno32Num;
class CPaneMover;
class CTuno32Info;
class CTuno32SysMenu;
class CMenuBarHolder;
class HostWindow;
namespace platform {
class Clock;
class ResourceBundle;
} // namespace platform

// The frame's private messages (posted or sent to itself).
inline constexpr UINT WMU_RENDER_BACKGROUND = 0x464;
inline constexpr UINT WMU_LOAD_IMAGE = 0x465;
inline constexpr UINT WMU_CLOSE_DISPLAY = 0x466;
inline constexpr UINT WMU_SWAP_IMAGE = 0x467;

// Where an LCD_VIDEO record places the display in its host.
struct VideoEmbed {
    int mode = 0;          // LYRIC_VIDEO_EMBED_MODE: the text panes go into the host too
    WId host = 0;          // the host's native window
    HWND notify = nullptr; // the record's sender, told of clicks (RCMD_CLICKED)
    QRect frame, words, numbers, title; // in the host's client area
};

// What the frame is made with.
struct FrameSetup {
    std::filesystem::path programFolder;              // where "Score.htm" lies
    std::filesystem::path configPath;                 // "config.ini"
    const platform::ResourceBundle* bundle = nullptr; // strings by number; null: none
    platform::Clock* clock = nullptr;                 // null: the system clock
};

class CTuno32Frame : public QWidget, public platform::MessageWindow {
public:
    // Timers of the frame (WM_TIMER ids).
    static constexpr std::uintptr_t kRegisterTimer = 100;
    static constexpr std::uintptr_t kScorePageTimer = 101;
    static constexpr std::uintptr_t kClearTitleTimer = 200;
    static constexpr UINT kRegisterPeriodMs = 500;
    static constexpr UINT kScorePageMs = 1812;
    static constexpr UINT kClearTitleMs = 1000;
    // Background kinds.
    enum Background { BG_PICTURES = 0, BG_OVERLAY = 1, BG_MPEG = 2, BG_AVI = 3 };

    explicit CTuno32Frame(const FrameSetup& setup);
    ~CTuno32Frame() override;

    // Finds the engine's windows, registers with it (sent) and with an outside controller, and
    // starts the 500 ms re-registration; false when the timer cannot be started.
    bool StartLink();
    // Looks the engine's windows up again and registers (posted) when its message window exists.
    void Register();

    const std::filesystem::path& ConfigPath() const { return m_configPath; }
    const std::filesystem::path& ProgramFolder() const { return m_programFolder; }
    CTextStyle& Styles() { return m_styles; }
    LyricState& State() { return m_state; }
    CLyricController& Controller() { return *m_controller; }
    CTuno32Word& Word() { return *m_word; }
    CTuno32Title& Title() { return *m_title; }
    CTuno32Num& Num() { return *m_num; }
    CTuno32Info& Info() { return *m_info; }
    CTuno32SysMenu& SysMenu() { return *m_sysMenu; }
    CMenuBarHolder& MenuBar() { return *m_menuBar; }
    CMpegPlayer& Mpeg() { return m_mpeg; }
    COverlayDevice& Overlay() { return m_overlay; }
    const platform::ResourceBundle* Bundle() const { return m_bundle; }
    platform::Clock& Clock() { return m_clock; }
    HWND EngineWindow() const { return m_engineWindow; }
    HWND RemoteWindow() const { return m_remoteWindow; }
    // A string of the display's bundle (at most maxChars characters); empty without one.
    QString String(UINT id, int maxChars = 99) const;

    bool FixedFrame() const { return m_fixedFrame; }
    int BackgroundKind() const { return m_background; }
    void SetBackgroundKind(int kind) { m_background = kind; }
    // LCMD_SHOW_IMAGE, LCMD_SHOW_OVERLAY, LCMD_SHOW_MPEG, LCMD_SHOW_AVI: switches the background
    // kind, turning the video of the kind left off.
    void ShowBackground(WPARAM code);
    // The frame's commands (WM_COMMAND); false for a command it does not know.
    bool OnCommand(WPARAM id, LPARAM lParam);
    // The info pane with a page (its video, when one plays, stays), the score page (unless
    // playing, closed again after a while), or closed.
    void OpenInfoPage();
    void OpenScorePage();
    void CloseInfoPane();
    // Asks whether video may be requested from the outside controller; false, after a warning,
    // when the engine or the controller is missing.
    bool ConfirmVideoMode();
    // The clip that the next AVI/FLC play (45000) opens in the info pane.
    void SetPendingVideo(std::string path) { m_pendingVideo = std::move(path); }
    void SetAlwaysOnTop(bool on);
    bool IsEmbedded() const { return m_embedded; }
    int VideoMode() const { return m_videoMode; }

    // The five queue entries (LCD_QUEUE) as last received.
    std::array<char, LYRIC_QUEUE_MAX_BYTES>& Queue() { return m_queue; }
    // The markup of the info pane (a page, the lyric page or the score page).
    const QByteArray& MarkupText() const { return m_markupText; }
    void SetMarkupText(QByteArray text) { m_markupText = std::move(text); }
    // The palette of LCD_PALETTE (four-byte entries) for the pictures; empty: their own.
    const QByteArray& Palette() const { return m_palette; }
    void SetPalette(QByteArray palette);
    // The background pictures and the media lists of kind 0 (pictures), 1 (AVI/FLC) and, with
    // an MPEG device, 2 (MPEG); null for another kind.
    CImageEngine& ImageEngine() { return *m_imageEngine; }
    CMediaList* GetMediaList(int kind);
    // Reads the lists of the kinds whose LYRIC_LIST_* bit is set again.
    void ReloadMediaLists(LPARAM kinds);
    // [Image] Default without its final separator; empty: no picture folder.
    const std::string& PictureFolder() const { return m_pictureFolder; }
    bool AsyncLoading() const { return m_asyncLoading; }
    // A background media request of a song (LCD_TEXT_EVENT) or of the display itself.
    void RunMediaCommand(std::string_view text);
    // A file dropped on the display or chosen in its file dialog: a page, a clip, a song or a
    // picture by its extension.
    void OpenFileByType(const std::string& path);
    void ChooseAndOpenFile();
    // Shows the picture (none: the current one again) at once.
    void ShowImageFile(const std::string& path);
    // A picture of the sub-folder name of the picture folder (LCD_SPECIAL_IMAGE).
    void ShowSpecialImage(std::string_view name);
    const std::string& SpecialImage() const { return m_specialImage; }
    // A worker-thread pick (command 3001) or a picture change is under way.
    bool PictureBusy() const { return m_pictureBusy.load(std::memory_order_acquire); }
    bool PictureLoadPending() const { return m_pictureLoadPending; }
    bool ImageChange() const { return m_imageChange; }

    // Embedding in another program's window (LCD_VIDEO): the frame, and in video-embed mode
    // the words, title and song-number panes, become windows of the host at the record's
    // places, without the sizing border; clicks go to the record's sender as RCMD_CLICKED and
    // the place is not saved. Where the window system cannot embed, only the mode and the
    // sender are kept. LeaveHost gives everything back and shows or hides the frame.
    void EmbedInHost(const VideoEmbed& video);
    void LeaveHost(bool show);
    // The host the frame lies in; null when not embedded or the platform cannot embed.
    const HostWindow* Host() const { return m_hostWindow.get(); }
    // Redraws the title pane, the song-number pane and, when lyrics are shown, the words pane.
    void RedrawPanes();
    // Places the panes for the frame's client size.
    void LayoutPanes();
    // Detaches the words, title and song-number panes into windows of their own, or attaches
    // them again (command 32784); their detached places are kept in [Words] Lyric_*, Title_*
    // and ResvNum_*.
    void ToggleDetachedPanes();
    bool PanesDetached() const { return m_detached; }
    // The frame rectangle of [Words] x, y, cx, cy, kept on the screen.
    QRect ReadWindowRect() const;
    // Starts the frame's timer id.
    void StartFrameTimer(std::uintptr_t id, UINT ms) { SetTimer(id, ms); }
    // Ends the display: the frame is closed and the program ends with it.
    void CloseDisplay();
    // Re-reads [Words] ByChar and the picture options; true when a picture must be drawn again.
    bool ReloadOptions();

    // The width of the frame's sizing border.
    static constexpr int kBorder = 4;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam) const override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the display opens by its type (the first of several).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The input of the panes that are windows of their own (detached or in a video host).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Detached panes hide with the minimised frame and stay behind it when it is activated.
    void changeEvent(QEvent* event) override;

private:
    void ReadSettings();
    // Probes the video devices of [Overlay] Check and [Mpeg] Check and opens the MPEG device.
    void OpenVideoDevices();
    // The MPEG commands (kind 2); the controller's play button follows the device after each.
    void RunMpegCommand(WPARAM id);
    void MpegStartStop();
    // The MPEG file of the dialog; empty when cancelled.
    std::string ChooseMpegFile();
    // Plays a clip in the info pane (45000).
    void PlayInfoClip(LPARAM lParam);
    void StopInfoClip();
    void TurnVideoOff();
    // The frame's picture messages (WMU_LOAD_IMAGE, WMU_SWAP_IMAGE) and media commands.
    void OnLoadImage(WPARAM wParam, LPARAM lParam);
    void OnSwapImage(LPARAM lParam);
    // Command 3001: picks a file of the explicit folder of the picture (0) or clip (1) list on
    // a worker thread, which hands the result back to this thread.
    void StartFolderPick(int kind);
    // Command 45002: a picture of the special sub-folder, loaded in the background.
    void ShowSpecialFolderPicture();
    // The picture folder with a name a song or message gave; false when it would leave it.
    bool InPictureFolder(std::string_view name, std::string& path) const;
    // With lParam 0 and no current picture, the list's next one (lParam becomes 1); false, and
    // the change ended, when there is none.
    bool ChooseCurrentPicture(LPARAM& lParam);
    // Prepares the next picture in the background after one was shown (AsyncLoading).
    bool PrepareNextPicture();
    void EndPictureChange();
    void SaveSettings();
    // Builds the media lists and the image engine (which shows its first picture later, in
    // StartPictures, once the frame has its size).
    void CreateMedia();
    void StartPictures();
    // Renders the background picture again at the frame's size (WMU_RENDER_BACKGROUND).
    void RenderBackground();
    // Saves the frame's place unless it is maximised or embedded.
    void SaveWindowPlace();
    // Starts, carries on and ends a group drag; false when the event is not part of one.
    bool GroupDrag(QMouseEvent& event);
    // A mouse event of a pane that is a window of its own: the group drag with Ctrl, else the
    // pane's own move, the menu on the right button.
    bool OnPaneMouse(QWidget& pane, QMouseEvent& event);
    // The panes with their keys' prefixes in [Words].
    std::array<std::pair<QWidget*, const char*>, 3> DetachablePanes() const;
    // The edges of the sizing border under a point of the client area.
    Qt::Edges BorderAt(const QPoint& point) const;

    // The words, title and song-number panes go into the host at their places, or back.
    void EmbedPanes(const VideoEmbed& video);
    void ReturnPanes();

    // Finds the engine's and the outside controller's message windows.
    void FindEngineWindows();
    void ForwardKey(const QKeyEvent& event);
    // F5: the background's picture or clip anew; false while a picture loads in the background.
    bool RefreshBackground();

    std::filesystem::path m_programFolder;
    std::filesystem::path m_configPath;
    const platform::ResourceBundle* m_bundle;
    platform::Clock& m_clock;
    CTextStyle m_styles;
    LyricState m_state;
    CTuno32Word* m_word = nullptr;
    CTuno32Title* m_title = nullptr;
    CTuno32Num* m_num = nullptr;
    CTuno32SysMenu* m_sysMenu = nullptr;
    CTuno32Info* m_info = nullptr;
    CMpegPlayer m_mpeg;
    COverlayDevice m_overlay;
    std::unique_ptr<CMenuBarHolder> m_menuBar;
    std::string m_pendingVideo; // a clip waiting for video-embed mode
    std::unique_ptr<CLyricController> m_controller;
    std::unique_ptr<CPaneMover> m_mover;
    // A pane moved by the mouse itself, where the window manager cannot move it.
    struct PaneMove {
        QWidget* pane = nullptr;
        QPoint grab; // the mouse's offset from the pane's corner
    } m_paneMove;
    std::array<std::unique_ptr<CMediaList>, 2> m_mediaLists;
    std::unique_ptr<CImageEngine> m_imageEngine;
    std::string m_pictureFolder;
    bool m_asyncLoading = false;
    HWND m_engineWindow = nullptr;
    HWND m_remoteWindow = nullptr;
    bool m_embedded = false;
    HWND m_clickTarget = nullptr;
    std::unique_ptr<HostWindow> m_hostWindow;
    QRect m_placeBeforeHost;
    int m_videoMode = 0;
    int m_background = BG_PICTURES;
    bool m_fixedFrame = false;
    bool m_imageChange = true;
    bool m_closed = false;
    bool m_detached = false;
    std::array<char, LYRIC_QUEUE_MAX_BYTES> m_queue{};
    QByteArray m_markupText;
    QByteArray m_palette;
    std::string m_specialImage; // a picture of the sub-folder of that name
    bool m_specialPending = false;
    bool m_pictureLoadPending = false;
    UINT m_showMessage = WMU_LOAD_IMAGE;
    // Set while a worker-thread pick or a picture change runs; written by both threads.
    std::atomic<bool> m_pictureBusy{false};
    std::thread m_pickThread;
    std::unique_ptr<CMediaList> m_mpegList;
};
