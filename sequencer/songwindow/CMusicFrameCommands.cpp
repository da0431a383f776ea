// The song window's commands and the rules that enable, check and name them, also for commands
// of its document.
#include "CMusicFrame.h"

#include "rOstraIds.h"

#include "dialogs/CQuantizeDlg.h"

#include "app/CSequencerApp.h"
#include "document/COstraDoc.h"
#include "document/EditingDialogs.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/Help.h"
#include "platform/ProcessLauncher.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CPlugIn.h"
#include "seqcore/CPlugInManager.h"
#include "seqcore/CTrack.h"
#include "seqcore/CUndoStack.h"
#include "seqcore/LyricDisplay.h"

#include <QDir>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The document commands that run one of the editing dialogs.
bool NeedsDialogs(UINT id) {
    // OnUpdateNotEmpty asks this for the ids it serves. Clear, copy, cut, from/thru and the two
    // selecting commands then also need installed editing dialogs, while printing and selecting
    // all need only a song with content. Paste is listed too, but its own rule, OnUpdatePaste,
    // checks the dialogs itself.
    switch (id) {
    case cmd::EditClear:
    case cmd::EditCopy:
    case cmd::EditCut:
    case cmd::EditPaste:
    case cmd::FromThru:
    case cmd::SelectEvents:
    case cmd::SelectBeats:
        return true;
    default:
        return false;
    }
}

using FrameCommandMap = platform::CommandMap<CMusicFrame>;

// Each row gives the first and last id of a range, the handler and the enabling rule. A handler
// serving several ids has to switch on the id it receives, so a new id placed inside a range
// reaches that handler without a new row. Rows with a null handler hold only a rule, for commands
// that are carried out elsewhere. The map is built on the first call and shared by all song
// windows, since it holds member pointers and no window state.
const FrameCommandMap& FrameCommands() {
    static const FrameCommandMap map{
        {cmd::CloseSongWindow, cmd::CloseSongWindow, &CMusicFrame::OnClose, nullptr},
        {cmd::MidiDevices, cmd::MidiDevices, &CMusicFrame::OnSelectDevices,
         &CMusicFrame::OnUpdateNotPlaying},
        {cmd::SoundFontBanks, cmd::SoundFontBanks, &CMusicFrame::OnSettings,
         &CMusicFrame::OnUpdateNotPlaying},
        {cmd::Timebase, cmd::Timebase, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {cmd::RecordSettings, cmd::RecordSettings, &CMusicFrame::OnSettings,
         &CMusicFrame::OnUpdateNotPlaying},
        {cmd::Settings, cmd::Settings, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {cmd::ProgramSettings, cmd::ProgramSettings, &CMusicFrame::OnSettings,
         &CMusicFrame::OnUpdateTimerStopped},
        {cmd::MidiEcho, cmd::MidiEcho, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {cmd::WaveSlots, cmd::WaveSlots, &CMusicFrame::OnSettings,
         &CMusicFrame::OnUpdateNotPlaying},
        {cmd::PlayPause, cmd::PlayPause, &CMusicFrame::OnTogglePlay,
         &CMusicFrame::OnUpdateTogglePlay},
        {cmd::Stop, cmd::Stop, &CMusicFrame::OnStop, &CMusicFrame::OnUpdateStop},
        {cmd::Record, cmd::Record, &CMusicFrame::OnRecord, &CMusicFrame::OnUpdateNotRecording},
        {cmd::OpenEditWindow, cmd::OpenEditWindow, &CMusicFrame::OnOpenWindow, nullptr},
        {cmd::Panic, cmd::Panic, &CMusicFrame::OnPanic, nullptr},
        {cmd::LyricSync, cmd::LyricSync, &CMusicFrame::OnLyricSync,
         &CMusicFrame::OnUpdateLyricSync},
        {cmd::LyricDisplay, cmd::LyricDisplay, &CMusicFrame::OnLyricDisplay, nullptr},
        {cmd::OpenEventList, cmd::OpenController, &CMusicFrame::OnOpenWindow, nullptr},
        {cmd::OpenSysEx, cmd::OpenSysEx, &CMusicFrame::OnOpenWindow, nullptr},
        {cmd::ToFrom, cmd::ToThru, &CMusicFrame::OnSetPosition, nullptr},
        {cmd::NextMeasure, cmd::NextMeasure, &CMusicFrame::OnNextMeasure,
         &CMusicFrame::OnUpdateNextMeasure},
        {cmd::PreviousMeasure, cmd::PreviousMeasure, &CMusicFrame::OnPrevMeasure,
         &CMusicFrame::OnUpdatePrevMeasure},
        {cmd::RecordRegion, cmd::RecordRegion, &CMusicFrame::OnRecordRegion,
         &CMusicFrame::OnUpdateNotPlaying},
        {cmd::Quantize, cmd::Quantize, &CMusicFrame::OnQuantize,
         &CMusicFrame::OnUpdateEditableSelection},
        {cmd::HelpContents, cmd::HelpContents, &CMusicFrame::OnHelpContents, nullptr},
        {cmd::Manual, cmd::Manual, &CMusicFrame::OnManual, nullptr},
        {cmd::AllSongs, cmd::AllSongs, &CMusicFrame::OnToggleAll, &CMusicFrame::OnUpdateAll},
        {cmd::FromToPosition, cmd::ThruToEnd, &CMusicFrame::OnFromThru, nullptr},
        {cmd::Randomize, cmd::Randomize, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::MeterKeyList, cmd::MeterKeyList, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::TempoList, cmd::GotoPosition, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::ControllerRamp, cmd::InputFilter, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::About, cmd::About, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::SongInfo, cmd::SongInfo, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::GrooveQuantize, cmd::GrooveQuantize, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::ShiftTime, cmd::NrpnDefinitions, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::ChangeChannel, cmd::ChangeChannel, &CMusicFrame::OnEditingDialog,
         &CMusicFrame::OnUpdateEditingDialog},
        {cmd::ToStart, cmd::ToEnd, &CMusicFrame::OnSetPosition, nullptr},
        {cmd::ViewToolbar, cmd::ViewStatusBar, &CMusicFrame::OnToggleBar,
         &CMusicFrame::OnUpdateBar},
        {cmd::PlayToolBar, cmd::PlayToolBar, &CMusicFrame::OnToggleBar, &CMusicFrame::OnUpdateBar},
        {cmd::PluginFirst, cmd::PluginLast, &CMusicFrame::OnPlugIn, nullptr},
        // Rules for the document's commands.
        {cmd::FileSave, cmd::FileSaveAs, nullptr, &CMusicFrame::OnUpdateNotPlaying},
        {cmd::Undo, cmd::Undo, nullptr, &CMusicFrame::OnUpdateUndo},
        {cmd::Redo, cmd::Redo, nullptr, &CMusicFrame::OnUpdateRedo},
        {cmd::ClearUndo, cmd::ClearUndo, nullptr, &CMusicFrame::OnUpdateClearUndo},
        {cmd::EditPaste, cmd::EditPaste, nullptr, &CMusicFrame::OnUpdatePaste},
        {cmd::EditClear, cmd::EditClear, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::EditCopy, cmd::EditCut, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::FilePrint, cmd::FilePrint, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::FilePrintPreview, cmd::FilePrintPreview, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::FromThru, cmd::FromThru, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::SelectEvents, cmd::SelectEvents, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::SelectAll, cmd::SelectAll, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::SelectBeats, cmd::SelectBeats, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {cmd::ExportLyrics, cmd::ExportLyrics, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {cmd::ImageChanges, cmd::ArrangeLines, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {cmd::LyricNotHandled, cmd::LyricNotHandled, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {cmd::ImportLyrics, cmd::ImportLyrics, nullptr, &CMusicFrame::OnUpdateNotPlaying},
        {cmd::DeselectAll, cmd::DeselectAll, nullptr, &CMusicFrame::OnUpdateEditableSelection},
        {cmd::ReverseSelection, cmd::ReverseSelection, nullptr,
         &CMusicFrame::OnUpdateEditableSelection},
        {cmd::NeverEnabled1, cmd::NeverEnabled1, nullptr, &CMusicFrame::OnUpdateNever},
        {cmd::NeverEnabled2, cmd::NeverEnabled3, nullptr, &CMusicFrame::OnUpdateNever},
    };
    return map;
}

} // namespace

bool CMusicFrame::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    // Without a song no command is taken here. The handlers and rules below use m_song unchecked
    // and depend on this test.
    if (m_song == nullptr)
        return false;
    return FrameCommands().Dispatch(this, id, ui);
}

QString CMusicFrame::MenuText(UINT id) const {
    // The shortcut after the tab stays on the action.
    return Strings().LoadString(id).section(QLatin1Char('\t'), 0, 0);
}

// Closing waits in the event queue until the command has returned. A direct close could tear the
// window down while its own command dispatch is still on the stack.
void CMusicFrame::OnClose(UINT) {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMusicFrame::OnTogglePlay(UINT) {
    m_document->TogglePlay();
}

void CMusicFrame::OnStop(UINT) {
    m_document->Stop();
}

void CMusicFrame::OnRecord(UINT) {
    m_document->Record();
}

void CMusicFrame::OnPanic(UINT) {
    m_song->Panic(-1);
}

// Three rows of the map lead here: the edit window, the range from event list to controller, and
// SysEx. The last case catches SysEx, and would also catch an id added inside that range without a
// case of its own.
void CMusicFrame::OnOpenWindow(UINT id) {
    switch (id) {
    case cmd::OpenEditWindow:
        OpenChildWindow(ChildTemplate::EDIT_WINDOW);
        break;
    case cmd::OpenEventList:
        OpenChildWindow(ChildTemplate::EVENT_LIST_WINDOW);
        break;
    case cmd::OpenPianoRoll:
        OpenChildWindow(ChildTemplate::PIANO_ROLL_WINDOW);
        break;
    case cmd::OpenScore:
        OpenChildWindow(ChildTemplate::STAFF_WINDOW);
        break;
    case cmd::OpenController:
        OpenChildWindow(ChildTemplate::CONTROLLER_WINDOW);
        break;
    default:
        OpenChildWindow(ChildTemplate::SYSEX_WINDOW);
        break;
    }
}

void CMusicFrame::OnLyricSync(UINT) {
    // Posted to the active pane of the active child window; only a score with a lyric strip
    // takes it.
    QTimer::singleShot(0, this, [this] {
        // The active child is looked up when the timer fires, not when the command arrives, and
        // there may be none by then. As the window is the timer's context object, the call is
        // dropped if the window is destroyed first.
        if (CChildFrame* child = ActiveChild())
            child->OnCmdMsg(cmd::LyricSync, nullptr);
    });
}

void CMusicFrame::OnLyricDisplay(UINT) {
    seqcore::StartLyricDisplay();
}

void CMusicFrame::OnHelpContents(UINT) {
    platform::WinHelp(this, m_app.HelpPath(), HELP_FINDER, 0);
}

// The manual's document named by the bundle, in the program folder: the manual's contents.
void CMusicFrame::OnManual(UINT) {
    platform::OpenHelpPage(this, QDir(m_app.ProgramFolder()).filePath(MenuText(str::Manual)));
}

void CMusicFrame::OnToggleAll(UINT) {
    m_document->ToggleAll();
}

// Serves two ranges of the map. Going to the start has no case of its own: it falls to the default
// and keeps tick 0.
void CMusicFrame::OnSetPosition(UINT id) {
    long tick = 0;
    switch (id) {
    case cmd::ToFrom:
        tick = m_song->GetFrom();
        break;
    case cmd::ToThru:
        tick = m_song->GetThru();
        break;
    case cmd::ToEnd:
        tick = m_song->GetTotalTS();
        break;
    default:
        break;
    }
    m_song->SetPosition(tick, -1, 1);
}

void CMusicFrame::OnNextMeasure(UINT) {
    m_document->NextMeasure();
}

void CMusicFrame::OnPrevMeasure(UINT) {
    m_document->PrevMeasure();
}

void CMusicFrame::OnRecordRegion(UINT) {
    m_document->SetRecordRegion();
}

void CMusicFrame::OnQuantize(UINT) {
    // The dialog is handed the song itself, so after OK nothing has to be copied back and only the
    // views need a refresh. Any other result leaves them alone.
    CQuantizeDlg dialog(m_song, m_document->Strings(), this);
    if (dialog.DoModal() == IDOK)
        m_document->UpdateAllViews(nullptr, HINT_ALL);
}

// Runs one dialog through the installed EditingDialogs and then does what that command's result
// needs outside the song: refreshing the views or the play bar, saving settings or renaming the
// document.
void CMusicFrame::OnEditingDialog(UINT id) {
    EditingDialogs* dialogs = GetEditingDialogs();
    // The tempo and meter/key lists are refused here as well while the song plays. For the other
    // ids only the rule in MayRunEditingDialog looks at playing.
    const bool mapList = id == cmd::TempoList || id == cmd::MeterKeyList;
    if (dialogs == nullptr || (mapList && IsPlaying()))
        return;
    if (dialogs->SongCommand(this, m_song, id) != IDOK)
        return;
    switch (id) {
    case cmd::TempoList:
    case cmd::MeterKeyList:
        // The play bar may not exist. It is given the current position because an edited list can
        // change which tempo or meter applies there.
        if (m_playToolBar != nullptr)
            m_playToolBar->ShowSignatures(m_song->GetPosition());
        m_document->UpdateAllViews(nullptr, HINT_ALL);
        break;
    case cmd::InputFilter:
        // The filter is kept beyond this song: the song's values are written to the document's
        // settings.
        m_document->Settings().WriteSongSettings(m_song);
        break;
    case cmd::SongInfo:
        // A missing or empty name leaves the window's title as it was, rather than blanking it.
        if (const char* name = m_song->GetText(0, nullptr); name != nullptr && name[0] != '\0')
            m_document->SetTitle(platform::SongTextToString(name));
        break;
    case cmd::GrooveQuantize:
    case cmd::ShiftTime:
    case cmd::Velocity:
    case cmd::RemapValues:
    case cmd::ChangeChannel:
        m_document->UpdateAllViews(nullptr, HINT_ALL);
        break;
    default:
        break;
    }
}

// One rule serves several ranges, so it passes on the id it is asked about. Without installed
// dialogs all of these commands are disabled, even About.
void CMusicFrame::OnUpdateEditingDialog(platform::CommandUI& ui) {
    ui.Enable(GetEditingDialogs() != nullptr && MayRunEditingDialog(ui.id));
}

// Decides by song state alone; whether dialogs exist is checked by the caller. An id without a
// case needs only a song that isn't playing, so a new command with stricter needs must get its own
// case.
bool CMusicFrame::MayRunEditingDialog(UINT id) const {
    const bool stopped = !IsPlaying();
    const bool hasTrack = m_song->GetNumTracks() > 0;
    switch (id) {
    case cmd::About:
    case cmd::SongInfo:
    case cmd::GotoPosition:
        // Allowed at any time, during playback and with an empty song too.
        return true;
    case cmd::GrooveQuantize:
    case cmd::Randomize:
    case cmd::ShiftTime:
    case cmd::ThinOut:
        return HasEditableSelection();
    case cmd::Velocity:
    case cmd::ChangeChannel:
        // Unlike HasEditableSelection, this asks for a track rather than for a song that isn't
        // empty.
        return hasTrack && stopped && m_song->IsEventSelected();
    case cmd::RemapValues:
        return !m_song->IsEmpty() && stopped;
    case cmd::ControllerRamp:
    case cmd::TempoRamp:
        // The ramps need a track to work on but no selected events.
        return hasTrack && stopped;
    case cmd::TempoList:
    case cmd::MeterKeyList:
        // Recording is tested apart from playing, so these lists stay closed while a recording
        // runs unpaused.
        return stopped && !IsRecordingUnpaused();
    default: // NRPN definitions, event filter
        return stopped;
    }
}

// The common condition of quantizing, deselecting, reversing the selection and four of the editing
// dialogs; a change here reaches all of them.
bool CMusicFrame::HasEditableSelection() const {
    return !m_song->IsEmpty() && !IsPlaying() && m_song->IsEventSelected();
}

// Moves one end of the from/thru range to the position, the start or the end of the song, then
// reselects events to match. In each case the opposite end is moved first if it would be passed,
// so from never lies behind thru, not even between the two calls.
void CMusicFrame::OnFromThru(UINT id) {
    const long position = m_song->GetPosition();
    const long end = m_song->GetTotalTS();
    switch (id) {
    case cmd::FromToPosition:
        // With a range of 480 to 960 and the position at 1920, thru goes to 1920 first and from
        // follows, leaving an empty range at 1920. At position 600 thru stays at 960 and only from
        // moves.
        if (position >= m_song->GetThru())
            m_song->SetThru(position, 1);
        m_song->SetFrom(position, 1);
        break;
    case cmd::FromToStart:
        if (m_song->GetThru() <= 0)
            m_song->SetThru(0, 1);
        m_song->SetFrom(0, 1);
        break;
    case cmd::ThruToPosition:
        // The mirror case: with 480 to 960 and the position at 240, from is pulled back to 240
        // before thru is set there.
        if (m_song->GetFrom() >= position)
            m_song->SetFrom(position, 1);
        m_song->SetThru(position, 1);
        break;
    default:
        // A from behind the song's end is drawn back to it, so the range can close at the end.
        if (m_song->GetFrom() >= end)
            m_song->SetFrom(end, 1);
        m_song->SetThru(end, 1);
        break;
    }
    // The selection of each selected track follows the range.
    const long from = m_song->GetFrom();
    // Both ends are read back from the song, since either or both may have been moved above.
    const long thru = m_song->GetThru();
    // Track numbers can have gaps, so all 256 are tried and missing ones skipped instead of
    // stopping at the first.
    for (int number = 0; number < 256; ++number) {
        CTrack* track = m_song->GetTrack(short(number));
        // Tracks that aren't selected keep whatever event selection they had.
        if (track == nullptr || track->GetNumEvents() == 0 || !track->IsSelected())
            continue;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const tagEVENT* event = track->GetEvent(DWORD(i), 0);
            // Both ends count as inside: for 480 to 960, events at 480 and at 960 are selected and
            // one at 961 is deselected. Events outside are deselected explicitly, so an earlier
            // selection doesn't survive.
            if (event != nullptr && event->tick >= from && event->tick <= thru)
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
    // Sent once after all tracks are done, so listeners don't react to a half-changed selection.
    m_song->CallDataUpdateProcedures(MDH_SELECTION);
}

// Shared by the toggle and its check mark, so both speak of the same widget. The play bar is the
// default case, and callers must expect null.
QWidget* CMusicFrame::Bar(UINT id) const {
    switch (id) {
    case cmd::ViewToolbar:
        return m_toolBar;
    case cmd::ViewStatusBar:
        return statusBar();
    default:
        return m_playToolBar;
    }
}

void CMusicFrame::OnToggleBar(UINT id) {
    QWidget* bar = Bar(id);
    // isVisibleTo tells whether the bar would show if this window did. Plain visibility would read
    // as hidden whenever the window itself is, and the toggle would then go the wrong way.
    if (bar != nullptr)
        bar->setVisible(!bar->isVisibleTo(this));
}

void CMusicFrame::OnPlugIn(UINT id) {
    CPlugInManager* manager = m_app.PlugIns();
    // The distance from the first plug-in id is the plug-in's index: PluginFirst gives 0,
    // PluginFirst + 2 gives 2. An id without a plug-in does nothing.
    CPlugIn* plugIn = manager != nullptr ? manager->GetPlugIn(int(id - cmd::PluginFirst)) : nullptr;
    if (plugIn != nullptr)
        plugIn->Run(m_song, Handle());
}

void CMusicFrame::OnUpdateNotPlaying(platform::CommandUI& ui) {
    ui.Enable(!IsPlaying());
}

void CMusicFrame::OnUpdateTogglePlay(platform::CommandUI& ui) {
    // An unpaused recording blocks this command, so it can't be used to pause one. The text is set
    // even when the item is disabled.
    ui.Enable(!IsRecordingUnpaused() && !m_song->IsEmpty());
    ui.SetText(MenuText(IsPlaying() ? str::Pause : str::Play));
}

void CMusicFrame::OnUpdateStop(platform::CommandUI& ui) {
    // Disabled only when the song is both stopped and at its start. A song stopped at tick 960
    // still offers Stop, and so does one at tick 0 that isn't in the stopped state.
    ui.Enable(!(m_song->GetStatus(MS_STOPPED) && m_song->GetPosition() <= 0));
}

void CMusicFrame::OnUpdateNotRecording(platform::CommandUI& ui) {
    // Playing alone doesn't disable recording, so it can be started during playback.
    ui.Enable(!IsRecordingUnpaused());
}

void CMusicFrame::OnUpdateLyricSync(platform::CommandUI& ui) {
    // Only -2 counts as having no lyric track; any other value, -1 included, passes.
    ui.Enable(m_song->GetLyricTrack() != -2 && !IsPlaying());
}

void CMusicFrame::OnUpdateNextMeasure(platform::CommandUI& ui) {
    const long end = m_song->GetTotalTS();
    // With an end at 1920 the command is enabled up to position 1919 and disabled at 1920. A song
    // of length 0 never enables it.
    ui.Enable(end > 0 && m_song->GetPosition() < end);
}

void CMusicFrame::OnUpdatePrevMeasure(platform::CommandUI& ui) {
    ui.Enable(m_song->GetPosition() > 0);
}

void CMusicFrame::OnUpdateAll(platform::CommandUI& ui) {
    ui.SetCheck(m_document->IsAllMode());
}

void CMusicFrame::OnUpdateBar(platform::CommandUI& ui) {
    const QWidget* bar = Bar(ui.id);
    ui.SetCheck(bar != nullptr && bar->isVisibleTo(this));
}

namespace {

// The undo and redo items name the action of the step: " - " and the name its label number
// selects, or the text a plug-in gave it; a label without a name shows none.
QString UndoText(const QString& format, const QStringList& names, const CMusicBackupData* step) {
    // A missing step counts as label 0 but has no text to read, so its name stays empty. With 10
    // names, label 3 takes names[3], while label 10 or a negative one gives no name. Entry 0 of
    // the list is never used, as label 0 means the step carries its own text.
    const int label = step != nullptr ? int(step->GetNumber()) : 0;
    QString name;
    if (label > 0 && label < names.size())
        name = names[label];
    else if (step != nullptr && label == 0)
        name = QString::fromUtf8(step->GetText());
    // The format has two places, for the separator and the name. Both are emptied together, so
    // "Undo%1%2" becomes "Undo" and not "Undo - ".
    if (name.isEmpty())
        return format.arg(QString(), QString());
    // Filling both places in one call keeps a "%1" inside a plug-in's text from being taken for a
    // place to fill.
    return format.arg(QStringLiteral(" - "), name);
}

} // namespace

void CMusicFrame::OnUpdateUndo(platform::CommandUI& ui) {
    ui.Enable(m_song->GetUndoStackTop() > 0 && !IsPlaying());
    // The top step is fetched only when there is a stack with something on it; otherwise null goes
    // to UndoText, which then gives the bare command name.
    const CMusicBackupData* top = m_song->GetUndoStack() != nullptr && m_song->GetUndoStackTop() > 0
                                      ? m_song->GetUndoStack()->GetTopData()
                                      : nullptr;
    ui.SetText(UndoText(MenuText(str::Undo), m_app.UndoNames(), top));
}

void CMusicFrame::OnUpdateRedo(platform::CommandUI& ui) {
    // Redo is a single pointer rather than a count: null disables the item and also yields the
    // bare text.
    ui.Enable(m_song->GetRedoData() != nullptr && !IsPlaying());
    ui.SetText(UndoText(MenuText(str::Redo), m_app.UndoNames(), m_song->GetRedoData()));
}

void CMusicFrame::OnUpdateClearUndo(platform::CommandUI& ui) {
    // Either side is enough, so a song with everything undone can still drop its redo data.
    ui.Enable((m_song->GetUndoStackTop() > 0 || m_song->GetRedoData() != nullptr) && !IsPlaying());
}

void CMusicFrame::OnUpdatePaste(platform::CommandUI& ui) {
    const CMusic* clipboard = GetEngine()->GetClipBoard();
    // The clipboard is a CMusic owned by the engine, not by this window. It may be missing, or
    // present with no flags set, and neither can be pasted.
    ui.Enable(clipboard != nullptr && clipboard->GetFlags() != 0 && !IsPlaying() &&
              GetEditingDialogs() != nullptr);
}

void CMusicFrame::OnUpdateNotEmpty(platform::CommandUI& ui) {
    // The dialog test applies only to the ids NeedsDialogs lists; for the others the second part
    // is true at once.
    ui.Enable(!m_song->IsEmpty() && !IsPlaying() &&
              (!NeedsDialogs(ui.id) || GetEditingDialogs() != nullptr));
}

void CMusicFrame::OnUpdateHasLyric(platform::CommandUI& ui) {
    ui.Enable(m_song->GetLyricTrack() != -2 && !IsPlaying());
}

void CMusicFrame::OnUpdateEditableSelection(platform::CommandUI& ui) {
    ui.Enable(HasEditableSelection());
}

void CMusicFrame::OnUpdateNever(platform::CommandUI& ui) {
    ui.Enable(false);
}
