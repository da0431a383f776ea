// The notices the display takes (WM_USER codes of the engine, the settings library and an
// outside controller).

#include "link/CLyricController.h"

#include "rTuno32Ids.h"

#include "frame/CTuno32Frame.h"
#include "frame/FrameCommands.h"
#include "link/ScorePage.h"
#include "media/CImageEngine.h"
#include "panes/CTuno32Info.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/Profile.h"
#include "platform/SongText.h"

// Codes that are not listed are ignored, and the result is 0 in every case, so a sender cannot
// tell whether its notice had an effect.
LRESULT CLyricController::OnLyricCommand(WPARAM code, LPARAM lParam) {
    switch (code) {
    case LCMD_PLAY_STARTED:
        OnPlayStarted();
        break;
    case LCMD_STOPPED:
        OnStopped();
        break;
    case LCMD_SHOW_IMAGE:
    case LCMD_SHOW_OVERLAY:
    case LCMD_SHOW_MPEG:
    case LCMD_SHOW_AVI:
        m_frame.ShowBackground(code);
        break;
    case LCMD_SCORE_PAGE:
        // A score of 0 is taken as no score, and the page stays as it is.
        if (lParam != 0)
            OnScorePage(long(lParam));
        break;
    case LCMD_SHOW:
        OnShow(lParam);
        break;
    case LCMD_ENGINE_CLOSED:
        m_frame.CloseDisplay();
        break;
    case LCMD_REPAINT:
        break; // only the Windows 95 family needed a repaint
    case LCMD_SHOW_DEFAULT_IMAGE:
        m_frame.ShowImageFile(m_frame.ImageEngine().DefaultPath());
        break;
    case LCMD_CODE_PAGE:
        OnCodePage(int(lParam));
        break;
    case LCMD_CLEAR_LINES:
        OnClearLines();
        break;
    case LCMD_STYLE_CHANGED:
        OnStyleChanged(lParam);
        break;
    case LCMD_LISTS_CHANGED:
        m_frame.ReloadMediaLists(lParam);
        break;
    case LCMD_PLAYER_CHANGED:
        m_frame.Info().ReadFullScreen();
        break;
    case LCMD_VIDEO_OFF:
        OnVideoOff();
        break;
    default:
        break;
    }
    return 0;
}

// Puts the lines, the wipe and the singers back to their starting state and then starts the wipe
// timer. The lyric text is kept, since it may have come before this notice.
void CLyricController::OnPlayStarted() {
    CTuno32Title& title = m_frame.Title();
    title.SetSongNumber(0);
    title.CopyTitle();
    title.Redraw();
    if (m_frame.FixedFrame())
        m_frame.StartFrameTimer(CTuno32Frame::kClearTitleTimer, CTuno32Frame::kClearTitleMs);

    CTuno32Word& word = m_frame.Word();
    LyricState& state = m_frame.State();
    word.ResetWipe();
    // Line number -1 marks a line that holds no line of the song; TakeLine sets the real number.
    word.Line(1).lineNumber = word.Line(2).lineNumber = -1;
    state.currentLine = -1;
    state.lineState = LINES_NONE;
    m_expectedLine = 0;
    state.playing = true;
    if (m_frame.BackgroundKind() == CTuno32Frame::BG_AVI) {
        // The AVI command is posted and so runs after this method, while the MPEG command is sent
        // and is done before the timer starts.
        platform::PostMessage(m_frame.Handle(), WM_COMMAND, cmd::PlayAvi, 0);
    } else if (m_frame.BackgroundKind() == CTuno32Frame::BG_MPEG) {
        platform::SendMessage(m_frame.Handle(), WM_COMMAND, cmd::MpegStartStop, 0);
    } else if (!m_frame.FixedFrame()) {
        m_frame.SetMarkupText({});
        m_frame.CloseInfoPane();
    }
    // Equal values mean that both lines have the same singer, until a singer record sets them
    // apart.
    state.singers = {0, 0};
    StartWipeTimers();
}

// The timer stops first, so no wipe step works on lines that are being cleared. The rest undoes
// what the lyric records have built up, so that the same song can be played again from its start.
void CLyricController::OnStopped() {
    StopWipeTimers();
    LyricState& state = m_frame.State();
    state.singers = {0, 0};
    state.playing = false;
    if (m_frame.BackgroundKind() == CTuno32Frame::BG_AVI)
        platform::SendMessage(m_frame.Handle(), WM_COMMAND, cmd::StopAvi, 0);
    else if (m_frame.BackgroundKind() == CTuno32Frame::BG_MPEG)
        platform::SendMessage(m_frame.Handle(), WM_COMMAND, cmd::MpegStop, 0);
    if (HWND remote = m_frame.RemoteWindow())
        platform::PostMessage(remote, WM_USER, RCMD_STOPPED, LPARAM(m_frame.Handle()));

    CTuno32Word& word = m_frame.Word();
    BlankLines();
    // The lines are gone: the next syllable asks for its line, even one of the line sung last.
    m_lineReady = false;
    m_waitingForLine = false;
    word.Line(1).startOffset = word.Line(2).startOffset = 0;
    // Forgets the last records, so that NewLineText does not take the first line of a replayed
    // song for a repeat. Real offsets run from 0 to 65535 and never equal -1.
    m_lastBreakOffset = m_lastPrepareOffset = -1;
    state.lineState = LINES_NONE;
    state.syllablePrefix = state.syllableWidth = 0;
    // With -1 there is no current syllable, and RemeasureSyllable does nothing.
    state.syllableOffset = -1;
    state.currentLine = -1;
    CTuno32Title& title = m_frame.Title();
    title.SetTitle({});
    word.RedrawAll();
    m_frame.Num().update();
    if (m_frame.Num().HasNoNumbers())
        title.LoadCaption();
    else
        title.Redraw();
}

// Clears what is seen but, unlike OnStopped, leaves the timer, the line state and the remembered
// offsets alone, so the following records carry on in the same order of lines.
void CLyricController::OnClearLines() {
    BlankLines();
    if (m_frame.State().lyricsShown)
        m_frame.Word().RedrawAll();
}

void CLyricController::OnShow(LPARAM flags) {
    // Closing wins when both flags are set, and a value with neither flag hides the window.
    if (flags & LYRIC_SHOW_CLOSE) {
        m_frame.CloseDisplay();
    } else if (flags & LYRIC_SHOW_SHOW) {
        m_frame.show();
    } else {
        m_frame.hide();
    }
}

void CLyricController::OnCodePage(int codePage) {
    // An unknown code page reads texts as Western again.
    if (!platform::SetLegacyCodePage(codePage))
        platform::SetLegacyCodePage(1252);
    // Keeps the number as given, even if the texts fell back to 1252, and OnStyleChanged uses it
    // to choose the font again. The font is set before RelayoutLines, because the widths of the
    // lines depend on it.
    m_codePage = codePage;
    m_frame.Styles().ApplyLocaleFont(codePage);
    m_frame.Word().RelayoutLines();
    m_frame.RedrawPanes();
}

void CLyricController::OnStyleChanged(LPARAM flags) {
    // Ticks do nothing until ReleaseWipe, so the wipe does not run on measurements that the new
    // fonts and options are about to change.
    HoldWipe();
    bool repaint = true;
    if (flags & LYRIC_STYLE_FONTS) {
        m_frame.Styles().ReloadAll();
        // The reloaded styles get the font for the code page again, except for 949, and this must
        // come before the lines are laid out.
        if (m_codePage != 949)
            m_frame.Styles().ApplyLocaleFont(m_codePage);
        m_frame.Word().RelayoutLines();
    }
    if (flags & LYRIC_STYLE_OPTIONS) {
        const bool changed = m_frame.ReloadOptions();
        // If only options were sent and none changed, nothing is repainted. With the fonts flag
        // the repaint is certain, and with neither flag repaint keeps its starting value, true.
        repaint = changed || (flags & LYRIC_STYLE_FONTS);
    }
    if (repaint) {
        m_frame.update();
        m_frame.RedrawPanes();
    }
    ReleaseWipe();
}

void CLyricController::OnScorePage(long score) {
    if (!m_frame.State().playing)
        m_frame.StartFrameTimer(CTuno32Frame::kScorePageTimer, CTuno32Frame::kScorePageMs);
    // The page is opened before info.height() is read, because MakeScorePage derives its sizes
    // from that height. The frame timer above is started only when no song is playing.
    m_frame.OpenScorePage();
    CTuno32Info& info = m_frame.Info();
    m_frame.SetMarkupText(MakeScorePage(m_frame.ProgramFolder(), m_frame.ConfigPath(),
                                        m_frame.Styles(), score, info.height()));
    info.ParseMarkup(m_frame.MarkupText());
    info.Refresh();
}

void CLyricController::OnVideoOff() {
    m_frame.SetPalette({});
    // Posted, so the image is shown after LeaveHost has run.
    if (m_frame.BackgroundKind() == CTuno32Frame::BG_AVI)
        platform::PostMessage(m_frame.Handle(), WM_USER, LCMD_SHOW_IMAGE, 0);
    m_frame.LeaveHost(false);
}
