// The song window's commands and the rules that enable, check and name them, also for commands
// of its document.
#include "CMusicFrame.h"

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

constexpr UINT ID_PLAY_PAUSE = 32781;
constexpr UINT ID_LYRIC_SYNC = 32788;
constexpr UINT ID_TO_FROM = 32848;
constexpr UINT ID_TO_THRU = 32849;
constexpr UINT ID_TO_START = 32886;
constexpr UINT ID_TO_END = 32887;
constexpr UINT ID_FROM_TO_POSITION = 32882;
constexpr UINT ID_FROM_TO_START = 32883;
constexpr UINT ID_THRU_TO_POSITION = 32884;
constexpr UINT ID_THRU_TO_END = 32885;
constexpr UINT ID_METER_KEY_LIST = 32831;
constexpr UINT ID_TEMPO_LIST = 32846;
constexpr UINT ID_INPUT_FILTER = 32879;
constexpr UINT ID_SONG_INFO = 32790;
constexpr UINT ID_ABOUT = 32775;
constexpr UINT ID_GOTO_POSITION = 32847;
constexpr UINT ID_RANDOMIZE = 32815;
constexpr UINT ID_THIN_OUT = 32878;
constexpr UINT ID_CONTROLLER_RAMP = 32876;
constexpr UINT ID_TEMPO_RAMP = 32877;
constexpr UINT ID_GROOVE_QUANTIZE = 32813;
constexpr UINT ID_SHIFT_TIME = 32816;
constexpr UINT ID_VELOCITY = 32817;
constexpr UINT ID_REMAP_VALUES = 32818;
constexpr UINT ID_CHANGE_CHANNEL = 32902;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_UNDO = 57643;
constexpr UINT IDS_PLAY = 61275;
constexpr UINT IDS_PAUSE = 61276;
constexpr UINT IDS_UNDO = 61268;
constexpr UINT IDS_REDO = 61269;
constexpr UINT IDS_MANUAL = 61288;

// The document commands that run one of the editing dialogs.
bool NeedsDialogs(UINT id) {
    switch (id) {
    case 57632:
    case 57634:
    case 57635:
    case 57637:
    case 32805:
    case 32807:
    case 32867:
        return true;
    default:
        return false;
    }
}

using FrameCommandMap = platform::CommandMap<CMusicFrame>;

const FrameCommandMap& FrameCommands() {
    static const FrameCommandMap map{
        {101, 101, &CMusicFrame::OnClose, nullptr},
        {106, 106, &CMusicFrame::OnSelectDevices, &CMusicFrame::OnUpdateNotPlaying},
        {32792, 32792, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32834, 32834, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32844, 32844, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32868, 32868, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32869, 32869, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateTimerStopped},
        {32880, 32880, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32795, 32795, &CMusicFrame::OnSettings, &CMusicFrame::OnUpdateNotPlaying},
        {32781, 32781, &CMusicFrame::OnTogglePlay, &CMusicFrame::OnUpdateTogglePlay},
        {32782, 32782, &CMusicFrame::OnStop, &CMusicFrame::OnUpdateStop},
        {32784, 32784, &CMusicFrame::OnRecord, &CMusicFrame::OnUpdateNotRecording},
        {32785, 32785, &CMusicFrame::OnOpenWindow, nullptr},
        {32787, 32787, &CMusicFrame::OnPanic, nullptr},
        {32788, 32788, &CMusicFrame::OnLyricSync, &CMusicFrame::OnUpdateLyricSync},
        {32794, 32794, &CMusicFrame::OnLyricDisplay, nullptr},
        {32825, 32828, &CMusicFrame::OnOpenWindow, nullptr},
        {32832, 32832, &CMusicFrame::OnOpenWindow, nullptr},
        {32848, 32849, &CMusicFrame::OnSetPosition, nullptr},
        {32850, 32850, &CMusicFrame::OnNextMeasure, &CMusicFrame::OnUpdateNextMeasure},
        {32851, 32851, &CMusicFrame::OnPrevMeasure, &CMusicFrame::OnUpdatePrevMeasure},
        {32854, 32854, &CMusicFrame::OnRecordRegion, &CMusicFrame::OnUpdateNotPlaying},
        {32812, 32812, &CMusicFrame::OnQuantize, &CMusicFrame::OnUpdateEditableSelection},
        {32858, 32858, &CMusicFrame::OnHelpContents, nullptr},
        {32859, 32859, &CMusicFrame::OnManual, nullptr},
        {32866, 32866, &CMusicFrame::OnToggleAll, &CMusicFrame::OnUpdateAll},
        {32882, 32885, &CMusicFrame::OnFromThru, nullptr},
        {32815, 32815, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32831, 32831, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32846, 32847, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32876, 32879, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32775, 32775, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32790, 32790, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32813, 32813, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32816, 32819, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32902, 32902, &CMusicFrame::OnEditingDialog, &CMusicFrame::OnUpdateEditingDialog},
        {32886, 32887, &CMusicFrame::OnSetPosition, nullptr},
        {59392, 59393, &CMusicFrame::OnToggleBar, &CMusicFrame::OnUpdateBar},
        {32888, 32888, &CMusicFrame::OnToggleBar, &CMusicFrame::OnUpdateBar},
        {CMusicFrame::ID_PLUGIN_FIRST, CMusicFrame::ID_PLUGIN_LAST, &CMusicFrame::OnPlugIn,
         nullptr},
        // Rules for the document's commands.
        {57603, 57604, nullptr, &CMusicFrame::OnUpdateNotPlaying},
        {57643, 57643, nullptr, &CMusicFrame::OnUpdateUndo},
        {57644, 57644, nullptr, &CMusicFrame::OnUpdateRedo},
        {32896, 32896, nullptr, &CMusicFrame::OnUpdateClearUndo},
        {57637, 57637, nullptr, &CMusicFrame::OnUpdatePaste},
        {57632, 57632, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {57634, 57635, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {57607, 57607, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {57609, 57609, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {32805, 32805, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {32807, 32807, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {32863, 32863, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {32867, 32867, nullptr, &CMusicFrame::OnUpdateNotEmpty},
        {32820, 32820, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {32822, 32823, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {32864, 32864, nullptr, &CMusicFrame::OnUpdateHasLyric},
        {32821, 32821, nullptr, &CMusicFrame::OnUpdateNotPlaying},
        {32855, 32855, nullptr, &CMusicFrame::OnUpdateEditableSelection},
        {32860, 32860, nullptr, &CMusicFrame::OnUpdateEditableSelection},
        {32806, 32806, nullptr, &CMusicFrame::OnUpdateNever},
        {32852, 32853, nullptr, &CMusicFrame::OnUpdateNever},
    };
    return map;
}

} // namespace

bool CMusicFrame::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    if (m_song == nullptr)
        return false;
    return FrameCommands().Dispatch(this, id, ui);
}

QString CMusicFrame::MenuText(UINT id) const {
    // The shortcut after the tab stays on the action.
    return Strings().LoadString(id).section(QLatin1Char('\t'), 0, 0);
}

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

void CMusicFrame::OnOpenWindow(UINT id) {
    switch (id) {
    case 32785:
        OpenChildWindow(ChildTemplate::EDIT_WINDOW);
        break;
    case 32825:
        OpenChildWindow(ChildTemplate::EVENT_LIST_WINDOW);
        break;
    case 32826:
        OpenChildWindow(ChildTemplate::PIANO_ROLL_WINDOW);
        break;
    case 32827:
        OpenChildWindow(ChildTemplate::STAFF_WINDOW);
        break;
    case 32828:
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
        if (CChildFrame* child = ActiveChild())
            child->OnCmdMsg(ID_LYRIC_SYNC, nullptr);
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
    platform::OpenHelpPage(this, QDir(m_app.ProgramFolder()).filePath(MenuText(IDS_MANUAL)));
}

void CMusicFrame::OnToggleAll(UINT) {
    m_document->ToggleAll();
}

void CMusicFrame::OnSetPosition(UINT id) {
    long tick = 0;
    switch (id) {
    case ID_TO_FROM:
        tick = m_song->GetFrom();
        break;
    case ID_TO_THRU:
        tick = m_song->GetThru();
        break;
    case ID_TO_END:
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
    CQuantizeDlg dialog(m_song, m_document->Strings(), this);
    if (dialog.DoModal() == IDOK)
        m_document->UpdateAllViews(nullptr, HINT_ALL);
}

void CMusicFrame::OnEditingDialog(UINT id) {
    EditingDialogs* dialogs = GetEditingDialogs();
    const bool mapList = id == ID_TEMPO_LIST || id == ID_METER_KEY_LIST;
    if (dialogs == nullptr || (mapList && IsPlaying()))
        return;
    if (dialogs->SongCommand(this, m_song, id) != IDOK)
        return;
    switch (id) {
    case ID_TEMPO_LIST:
    case ID_METER_KEY_LIST:
        if (m_playToolBar != nullptr)
            m_playToolBar->ShowSignatures(m_song->GetPosition());
        m_document->UpdateAllViews(nullptr, HINT_ALL);
        break;
    case ID_INPUT_FILTER:
        m_document->Settings().WriteSongSettings(m_song);
        break;
    case ID_SONG_INFO:
        if (const char* name = m_song->GetText(0, nullptr); name != nullptr && name[0] != '\0')
            m_document->SetTitle(platform::SongTextToString(name));
        break;
    case ID_GROOVE_QUANTIZE:
    case ID_SHIFT_TIME:
    case ID_VELOCITY:
    case ID_REMAP_VALUES:
    case ID_CHANGE_CHANNEL:
        m_document->UpdateAllViews(nullptr, HINT_ALL);
        break;
    default:
        break;
    }
}

void CMusicFrame::OnUpdateEditingDialog(platform::CommandUI& ui) {
    ui.Enable(GetEditingDialogs() != nullptr && MayRunEditingDialog(ui.id));
}

bool CMusicFrame::MayRunEditingDialog(UINT id) const {
    const bool stopped = !IsPlaying();
    const bool hasTrack = m_song->GetNumTracks() > 0;
    switch (id) {
    case ID_ABOUT:
    case ID_SONG_INFO:
    case ID_GOTO_POSITION:
        return true;
    case ID_GROOVE_QUANTIZE:
    case ID_RANDOMIZE:
    case ID_SHIFT_TIME:
    case ID_THIN_OUT:
        return HasEditableSelection();
    case ID_VELOCITY:
    case ID_CHANGE_CHANNEL:
        return hasTrack && stopped && m_song->IsEventSelected();
    case ID_REMAP_VALUES:
        return !m_song->IsEmpty() && stopped;
    case ID_CONTROLLER_RAMP:
    case ID_TEMPO_RAMP:
        return hasTrack && stopped;
    case ID_TEMPO_LIST:
    case ID_METER_KEY_LIST:
        return stopped && !IsRecordingUnpaused();
    default: // NRPN definitions, event filter
        return stopped;
    }
}

bool CMusicFrame::HasEditableSelection() const {
    return !m_song->IsEmpty() && !IsPlaying() && m_song->IsEventSelected();
}

void CMusicFrame::OnFromThru(UINT id) {
    const long position = m_song->GetPosition();
    const long end = m_song->GetTotalTS();
    switch (id) {
    case ID_FROM_TO_POSITION:
        if (position >= m_song->GetThru())
            m_song->SetThru(position, 1);
        m_song->SetFrom(position, 1);
        break;
    case ID_FROM_TO_START:
        if (m_song->GetThru() <= 0)
            m_song->SetThru(0, 1);
        m_song->SetFrom(0, 1);
        break;
    case ID_THRU_TO_POSITION:
        if (m_song->GetFrom() >= position)
            m_song->SetFrom(position, 1);
        m_song->SetThru(position, 1);
        break;
    default:
        if (m_song->GetFrom() >= end)
            m_song->SetFrom(end, 1);
        m_song->SetThru(end, 1);
        break;
    }
    // The selection of each selected track follows the range.
    const long from = m_song->GetFrom();
    const long thru = m_song->GetThru();
    for (int number = 0; number < 256; ++number) {
        CTrack* track = m_song->GetTrack(short(number));
        if (track == nullptr || track->GetNumEvents() == 0 || !track->IsSelected())
            continue;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const tagEVENT* event = track->GetEvent(DWORD(i), 0);
            if (event != nullptr && event->tick >= from && event->tick <= thru)
                track->Select(i);
            else
                track->Deselect(i);
        }
    }
    m_song->CallDataUpdateProcedures(MDH_SELECTION);
}

QWidget* CMusicFrame::Bar(UINT id) const {
    switch (id) {
    case ID_VIEW_TOOLBAR:
        return m_toolBar;
    case ID_VIEW_STATUS_BAR:
        return statusBar();
    default:
        return m_playToolBar;
    }
}

void CMusicFrame::OnToggleBar(UINT id) {
    QWidget* bar = Bar(id);
    if (bar != nullptr)
        bar->setVisible(!bar->isVisibleTo(this));
}

void CMusicFrame::OnPlugIn(UINT id) {
    CPlugInManager* manager = m_app.PlugIns();
    CPlugIn* plugIn = manager != nullptr ? manager->GetPlugIn(int(id - ID_PLUGIN_FIRST)) : nullptr;
    if (plugIn != nullptr)
        plugIn->Run(m_song, Handle());
}

void CMusicFrame::OnUpdateNotPlaying(platform::CommandUI& ui) {
    ui.Enable(!IsPlaying());
}

void CMusicFrame::OnUpdateTogglePlay(platform::CommandUI& ui) {
    ui.Enable(!IsRecordingUnpaused() && !m_song->IsEmpty());
    ui.SetText(MenuText(IsPlaying() ? IDS_PAUSE : IDS_PLAY));
}

void CMusicFrame::OnUpdateStop(platform::CommandUI& ui) {
    ui.Enable(!(m_song->GetStatus(MS_STOPPED) && m_song->GetPosition() <= 0));
}

void CMusicFrame::OnUpdateNotRecording(platform::CommandUI& ui) {
    ui.Enable(!IsRecordingUnpaused());
}

void CMusicFrame::OnUpdateLyricSync(platform::CommandUI& ui) {
    ui.Enable(m_song->GetLyricTrack() != -2 && !IsPlaying());
}

void CMusicFrame::OnUpdateNextMeasure(platform::CommandUI& ui) {
    const long end = m_song->GetTotalTS();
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
    const int label = step != nullptr ? int(step->GetNumber()) : 0;
    QString name;
    if (label > 0 && label < names.size())
        name = names[label];
    else if (step != nullptr && label == 0)
        name = QString::fromUtf8(step->GetText());
    if (name.isEmpty())
        return format.arg(QString(), QString());
    return format.arg(QStringLiteral(" - "), name);
}

} // namespace

void CMusicFrame::OnUpdateUndo(platform::CommandUI& ui) {
    ui.Enable(m_song->GetUndoStackTop() > 0 && !IsPlaying());
    const CMusicBackupData* top = m_song->GetUndoStack() != nullptr && m_song->GetUndoStackTop() > 0
                                      ? m_song->GetUndoStack()->GetTopData()
                                      : nullptr;
    ui.SetText(UndoText(MenuText(IDS_UNDO), m_app.UndoNames(), top));
}

void CMusicFrame::OnUpdateRedo(platform::CommandUI& ui) {
    ui.Enable(m_song->GetRedoData() != nullptr && !IsPlaying());
    ui.SetText(UndoText(MenuText(IDS_REDO), m_app.UndoNames(), m_song->GetRedoData()));
}

void CMusicFrame::OnUpdateClearUndo(platform::CommandUI& ui) {
    ui.Enable((m_song->GetUndoStackTop() > 0 || m_song->GetRedoData() != nullptr) && !IsPlaying());
}

void CMusicFrame::OnUpdatePaste(platform::CommandUI& ui) {
    const CMusic* clipboard = GetEngine()->GetClipBoard();
    ui.Enable(clipboard != nullptr && clipboard->GetFlags() != 0 && !IsPlaying() &&
              GetEditingDialogs() != nullptr);
}

void CMusicFrame::OnUpdateNotEmpty(platform::CommandUI& ui) {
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
