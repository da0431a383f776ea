// The frame's commands (from the system-menu pane, the controller window, keys and itself), its
// background kinds and the video devices behind them.

#include "frame/CTuno32Frame.h"

#include "rTuno32Ids.h"

#include "frame/CMenuBarWnd.h"
#include "frame/FrameCommands.h"
#include "media/CMediaList.h"
#include "panes/CTuno32Info.h"
#include "panes/CTuno32Word.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>

namespace {

constexpr int kMpegTitleChars = 99;

// The error_code overload keeps a bad or unreachable path from throwing; it then counts as no
// file, just like an empty path.
bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

// Each device is touched only when its Check setting is non-zero, and the MPEG device is opened
// only after its probe succeeds. The MPEG list is built only behind an opened device, so
// m_mpegList stays null otherwise and its users must test for that.
void CTuno32Frame::OpenVideoDevices() {
    const auto& config = m_configPath;
    if (platform::GetPrivateProfileInt("Mpeg", "Check", 0, config) != 0 && m_mpeg.Probe() &&
        m_mpeg.Open(Handle(), String(str::Caption, kMpegTitleChars).toStdString())) {
        m_mpeg.SetAudio(false);
        if (m_background != BG_MPEG)
            m_mpeg.VideoOff();
        m_mpegList = std::make_unique<CMediaList>(MEDIA_MPEG, config, m_clock);
        if (m_mpegList->ReadFolders())
            m_mpegList->RebuildAll();
    }
    if (platform::GetPrivateProfileInt("Overlay", "Check", 0, config) != 0)
        m_overlay.Probe();
    // A kind whose device is not available, or a number outside 0 to 3, falls back to pictures: 4
    // or -1 becomes 0. BG_AVI is dropped too, because ShowBackground returns at once when that
    // kind is already set and would never put the info pane into video mode.
    if ((m_background == BG_MPEG && !m_mpeg.IsAvailable()) ||
        (m_background == BG_OVERLAY && !m_overlay.IsAvailable()) || m_background == BG_AVI ||
        m_background < BG_PICTURES || m_background > BG_AVI)
        m_background = BG_PICTURES;
}

// True means that the id is known, not that something happened: an MPEG command under another
// background kind is swallowed and still returns true.
bool CTuno32Frame::OnCommand(WPARAM id, LPARAM lParam) {
    switch (id) {
    case cmd::PlayInfoClip:
        m_info->ToggleAvi(1);
        return true;
    case cmd::KindSettings:
        // The overlay card has no settings of the display here: no card is ever found.
        if (m_background == BG_MPEG)
            m_mpeg.Configure();
        return true;
    case cmd::MpegStartStop:
    case cmd::MpegStop:
    case cmd::MpegBackward:
    case cmd::MpegForward:
    case cmd::MpegSlow:
    case cmd::MpegPause:
    case cmd::MpegToStart:
    case cmd::MpegToEnd:
    case cmd::MpegChooseFile:
        if (m_background == BG_MPEG)
            RunMpegCommand(id);
        return true;
    case cmd::Controller:
        m_menuBar->ShowController(QCursor::pos());
        return true;
    case cmd::DetachPanes:
        ToggleDetachedPanes();
        return true;
    case cmd::LyricPage:
        // An lParam of 0xFFFF asks for the page anew instead of toggling it. With 0 and the page
        // open, the command closes it; with 0xFFFF it goes on to the engine request even though
        // the page is open. The request carries the frame's own handle.
        if (lParam != 0xFFFF && (m_info->Mode() & CTuno32Info::kLyricPage)) {
            m_info->SetMode(m_info->Mode() & ~CTuno32Info::kLyricPage);
            CloseInfoPane();
        } else if (m_engineWindow) {
            platform::PostMessage(m_engineWindow, WM_USER, RCMD_LYRIC_PAGE, LPARAM(Handle()));
        }
        return true;
    case cmd::ToggleLyrics:
        m_state.lyricsShown = !m_state.lyricsShown;
        // The flag flips at any time, but the words are redrawn here only during a song, between
        // HoldWipe and ReleaseWipe, which must stay paired.
        if (m_state.playing) {
            m_controller->HoldWipe();
            m_word->RedrawAll();
            m_controller->ReleaseWipe();
        }
        return true;
    case cmd::PickFromFolder:
        StartFolderPick(int(lParam));
        return true;
    case cmd::OpenFile:
        ChooseAndOpenFile();
        return true;
    case cmd::PlayAvi:
        // The kind is tested again here because ShowBackground posts this command, and the
        // background may have changed before it arrives.
        if (!PictureBusy() && m_background == BG_AVI)
            PlayInfoClip(lParam);
        return true;
    case cmd::StopAvi:
        if (m_background == BG_AVI) {
            StopInfoClip();
            EndPictureChange();
        }
        return true;
    case cmd::SpecialImage:
        ShowSpecialFolderPicture();
        return true;
    default:
        return false;
    }
}

void CTuno32Frame::RunMpegCommand(WPARAM id) {
    switch (id) {
    case cmd::MpegStartStop:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MpegStartStop();
        QApplication::restoreOverrideCursor();
        break;
    case cmd::MpegStop:
        if (m_mpeg.IsPlaying())
            m_mpeg.Stop();
        break;
    case cmd::MpegBackward:
        m_mpeg.SeekBackward(kMpegSeekMs);
        m_mpeg.Resume();
        break;
    case cmd::MpegForward:
        m_mpeg.SeekForward(kMpegSeekMs);
        m_mpeg.Resume();
        break;
    case cmd::MpegSlow:
        m_mpeg.PlaySlow(kMpegSlowSpeed);
        break;
    case cmd::MpegPause:
        // One command serves both ways: a paused clip plays on, a running one pauses, and a
        // stopped one is left alone.
        if (m_mpeg.IsPaused())
            m_mpeg.Play();
        else if (!m_mpeg.IsStopped())
            m_mpeg.Pause();
        break;
    case cmd::MpegToStart:
        m_mpeg.SeekStart();
        m_mpeg.Resume();
        break;
    case cmd::MpegToEnd:
        m_mpeg.SeekEnd();
        m_mpeg.Resume();
        break;
    case cmd::MpegChooseFile:
        // Choosing a file loads and remembers it but does not call Play. A cancelled dialog leaves
        // both the loaded file and the setting as they were.
        if (const std::string path = ChooseMpegFile(); !path.empty()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_mpeg.Load(path);
            platform::WritePrivateProfileString("Mpeg", "File", path.c_str(), m_configPath);
            QApplication::restoreOverrideCursor();
        }
        break;
    default:
        break;
    }
    m_menuBar->RefreshPlayButton();
}

// A playing clip is stopped. Otherwise the file comes from the first source that yields one: the
// media list, then [Mpeg] File, then the dialog.
void CTuno32Frame::MpegStartStop() {
    if (m_mpeg.IsPlaying()) {
        m_mpeg.Stop();
        return;
    }
    std::string chosen;
    // A missing list, an empty pick and a listed file that no longer exists all lead to the
    // remembered file.
    if (!m_mpegList || !m_mpegList->PickFromList(chosen) || !IsFile(chosen)) {
        char file[516];
        // "0" is the default and stands for no remembered file.
        platform::GetPrivateProfileString("Mpeg", "File", "0", file, sizeof file, m_configPath);
        if (std::string(file) != "0" && IsFile(file)) {
            m_mpeg.Load(file);
            m_mpeg.Play();
            return;
        }
        chosen = ChooseMpegFile();
        if (chosen.empty()) {
            m_mpeg.Play(); // whatever is loaded
            return;
        }
    }
    // Reached with a list pick or a dialog choice; both are stored, so the file can be played
    // again when the list later yields nothing.
    m_mpeg.Load(chosen);
    platform::WritePrivateProfileString("Mpeg", "File", chosen.c_str(), m_configPath);
    m_mpeg.Play();
}

std::string CTuno32Frame::ChooseMpegFile() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = "Mpeg(*.dat,*.mpg,*.vbs)|*.dat;*.mpg;*.vbs|.DAT(*.DAT)|*.dat|"
                     ".MPG(*.MPG)|*.mpg|.VBS(*.VBS)|*.vbs|All Files (*.*)|*.*||";
    request.filterIndex = 1;
    request.defaultExtension = "dat";
    request.overwritePrompt = false;
    const platform::FileDialogResult result = platform::ChooseFile(request);
    // An empty string tells both callers that the dialog was cancelled.
    return result.ok ? result.path.toStdString() : std::string();
}

// Pictures, overlay and MPEG share the repaint after the switch; the AVI case does its own and
// returns, and an unknown code changes nothing.
void CTuno32Frame::ShowBackground(WPARAM code) {
    const bool lyricPage = m_info->Mode() & CTuno32Info::kLyricPage;
    switch (code) {
    case LCMD_SHOW_IMAGE:
        // This must come before the kind is set, since TurnVideoOff reads m_background to know
        // which video to end.
        TurnVideoOff();
        SetBackgroundKind(BG_PICTURES);
        break;
    case LCMD_SHOW_OVERLAY:
    case LCMD_SHOW_MPEG: {
        if (m_background == BG_AVI)
            StopInfoClip();
        const int kind = code == LCMD_SHOW_OVERLAY ? BG_OVERLAY : BG_MPEG;
        if (m_background != kind) {
            // The kind changes only when the device is available and its video did turn on.
            if (kind == BG_OVERLAY && m_overlay.IsAvailable() && m_overlay.VideoOn())
                SetBackgroundKind(kind);
            if (kind == BG_MPEG && m_mpeg.IsAvailable() && m_mpeg.VideoOn())
                SetBackgroundKind(kind);
        }
        break;
    }
    case LCMD_SHOW_AVI:
        if (m_background == BG_AVI)
            return;
        TurnVideoOff();
        // With no clips listed, the frame posts itself a switch to pictures and never enters the
        // AVI kind.
        if (m_mediaLists[MEDIA_AVI]->Total() == 0) {
            platform::PostMessage(Handle(), WM_USER, LCMD_SHOW_IMAGE, 0);
            return;
        }
        SetBackgroundKind(BG_AVI);
        m_info->SetMode(m_info->Mode() | CTuno32Info::kVideo);
        m_info->UpdateLayout();
        update();
        RedrawPanes();
        // The kind is already BG_AVI here, as the posted command requires. A pending clip starts
        // even when no song is playing.
        if (m_state.playing || !m_pendingVideo.empty())
            platform::PostMessage(Handle(), WM_COMMAND, cmd::PlayAvi, 0);
        return;
    default:
        return;
    }
    update();
    RedrawPanes();
    // An open lyric page is requested again from the engine; 0xFFFF keeps the command from closing
    // it.
    if (lyricPage)
        platform::PostMessage(Handle(), WM_COMMAND, cmd::LyricPage, 0xFFFF);
}

void CTuno32Frame::TurnVideoOff() {
    if (m_background == BG_MPEG)
        m_mpeg.VideoOff();
    else if (m_background == BG_OVERLAY)
        m_overlay.VideoOff();
    else if (m_background == BG_AVI)
        StopInfoClip();
}

// A pending clip goes first, then a replay when lParam is non-zero, then a pick from the AVI list.
// The exchange empties the pending path, so it is opened once and the next play moves on to the
// other sources.
void CTuno32Frame::PlayInfoClip(LPARAM lParam) {
    m_info->SetMode(m_info->Mode() | CTuno32Info::kVideo);
    m_info->UpdateLayout();
    m_info->BringToTop();
    int opened = 0;
    std::string clip;
    if (!m_pendingVideo.empty())
        opened = m_info->PlayAvi(std::exchange(m_pendingVideo, {}));
    else if (lParam != 0)
        opened = m_info->ReplayAvi();
    else if (m_mediaLists[MEDIA_AVI]->PickFromList(clip))
        opened = m_info->PlayAvi(clip);
    if (opened)
        m_info->ToggleAvi(1);
}

// Only the video bit is cleared, so a pane that still shows a page stays visible.
void CTuno32Frame::StopInfoClip() {
    m_info->CloseAvi();
    m_info->SetMode(m_info->Mode() & ~CTuno32Info::kVideo);
    m_info->UpdateLayout();
    if (!m_info->Mode())
        m_info->hide();
    update();
}

// Without video, closing first clears the other page bits, so the lyric page replaces a score
// page.
void CTuno32Frame::OpenInfoPage() {
    if (!(m_info->Mode() & CTuno32Info::kVideo))
        CloseInfoPane();
    m_info->SetMode(m_info->Mode() | CTuno32Info::kLyricPage);
    m_info->UpdateLayout();
    m_info->show();
}

void CTuno32Frame::OpenScorePage() {
    if (m_state.playing)
        return;
    // Drops a lyric page but keeps video: a mode of video and lyric page becomes video and score
    // page.
    CloseInfoPane();
    m_info->SetMode(m_info->Mode() | CTuno32Info::kScorePage);
    m_info->LayoutBelowTitle();
    StartFrameTimer(kScorePageTimer, kScorePageMs);
}

// Keeps nothing but the video bit, and hides the pane when that leaves 0. The frame then repaints
// the area under the pane.
void CTuno32Frame::CloseInfoPane() {
    m_info->SetMode(m_info->Mode() & CTuno32Info::kVideo);
    if (!m_info->Mode())
        m_info->hide();
    update(m_info->geometry());
}

// Only a Yes gives true. Without a string bundle, no box can be shown and the answer is false.
bool CTuno32Frame::ConfirmVideoMode() {
    if (m_remoteWindow && m_engineWindow && m_bundle)
        return platform::MessageBox(this, *m_bundle, str::ConfirmVideo, str::VideoCaption,
                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (m_bundle)
        platform::MessageBox(this, *m_bundle, str::NoController, str::VideoCaption,
                             MB_OK | MB_ICONWARNING);
    return false;
}
