/*
 * Builds one modal dialog per request, always on the stack, and turns its ending into a plain
 * answer for the caller. Control takes one of two paths: Run hands back the DoModal result, while
 * Chosen goes on to read a getter once the user has confirmed. Nothing is kept between calls
 * except the reference to the resources, so a request depends just on its arguments. SongCommand
 * maps menu commands onto the same dialogs and reports the DoModal code itself.
 */
#include "EditingDialogsService.h"

#include "rOstraIds.h"

#include "CAboutDlg.h"
#include "CChangeChannelDlg.h"
#include "CGrooveQuantizeDlg.h"
#include "CInterpolateSheet.h"
#include "CNrpnDefineDlg.h"
#include "CShiftTimeDlg.h"
#include "CSongInfoDlg.h"
#include "CSyncWaitDlg.h"
#include "CVelocityDlg.h"
#include "CViewSettingSheet.h"
#include "EventFilterDlg.h"
#include "HumanizeDialogs.h"
#include "PositionDialogs.h"
#include "RampDialogs.h"
#include "RangeDialogs.h"
#include "SelectDialogs.h"
#include "TableDialogs.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "editors/stepinput/CStepInputDlg.h"

#include <type_traits>

namespace {

// Runs a dialog of type Dialog built from args; IDOK or IDCANCEL.
template <typename Dialog, typename... Args>
int Run(Args&&... args) {
    // The arguments are forwarded unchanged, so they must match a constructor of Dialog in order:
    // the resources first, the owner widget last.
    Dialog dialog(std::forward<Args>(args)...);
    return dialog.DoModal();
}

// Runs dialog; what it chose after OK, nothing after Cancel.
template <typename Dialog, typename Get>
auto Chosen(Dialog& dialog, Get get) -> std::optional<std::decay_t<decltype((dialog.*get)())>> {
    // A result other than IDOK ends here, before the getter runs, so callers never see the
    // half-edited values of a cancelled dialog.
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // The dialog is still alive here because the caller holds it as a local. The return type is
    // decayed, so even a getter that answers by reference yields a copy that outlives the dialog.
    return (dialog.*get)();
}

} // namespace

CEditingDialogsService::CEditingDialogsService(const platform::ResourceBundle& bundle)
    : m_bundle(bundle) {}

std::optional<RangeChoices> CEditingDialogsService::CutRange(QWidget* owner, CMusic* song,
                                                             int deleteMode) {
    CCutRangeDlg dialog(m_bundle, song, deleteMode, owner);
    return Chosen(dialog, &CCutRangeDlg::GetChoices);
}

std::optional<RangeChoices> CEditingDialogsService::CopyRange(QWidget* owner, CMusic* song) {
    CCopyRangeDlg dialog(m_bundle, song, owner);
    return Chosen(dialog, &CCopyRangeDlg::GetChoices);
}

// The proposal is split here: its tick and snap go to the dialog as separate starting values, and
// what comes back is the dialog's own PasteChoices, not an edited copy of the proposal.
std::optional<PasteChoices> CEditingDialogsService::Paste(QWidget* owner, CMusic* song,
                                                          const PasteProposal& proposed) {
    CPasteDlg dialog(m_bundle, song, proposed.tick, proposed.snap, owner);
    return Chosen(dialog, &CPasteDlg::GetChoices);
}

// Just OK or Cancel is reported. No choices are fetched, so whatever the dialog does to the song
// has to be done by the time DoModal returns.
bool CEditingDialogsService::SelectEvents(QWidget* owner, CMusic* song) {
    return Run<CSelectEventsDlg>(m_bundle, song, owner) == IDOK;
}

bool CEditingDialogsService::SelectBeats(QWidget* owner, CMusic* song) {
    return Run<CBeatSelectDlg>(m_bundle, song, owner) == IDOK;
}

bool CEditingDialogsService::FromThru(QWidget* owner, CMusic* song) {
    return Run<CFromThruDlg>(m_bundle, song, owner) == IDOK;
}

// The DoModal code is ignored on purpose of the result: what counts is whether Started() holds
// after the dialog has closed, which need not coincide with OK.
bool CEditingDialogsService::SyncWait(QWidget* owner, CMusic* song) {
    CSyncWaitDlg dialog(m_bundle, song, owner);
    dialog.DoModal();
    return dialog.Started();
}

// The answer is dropped, so the caller cannot tell how the dialog was closed.
void CEditingDialogsService::StepInput(QWidget* owner, CMusic* song) {
    Run<CStepInputDlg>(m_bundle, song, owner);
}

std::optional<RecordRegionChoices>
CEditingDialogsService::RecordRegion(QWidget* owner, CMusic* song, const RecordRegionChoices& now) {
    CRecordRegionDlg dialog(m_bundle, song, now, owner);
    return Chosen(dialog, &CRecordRegionDlg::GetChoices);
}

bool CEditingDialogsService::GotoPosition(QWidget* owner, CMusic* song) {
    return Run<CGotoPositionDlg>(m_bundle, song, owner) == IDOK;
}

// Takes no song: the dialog starts from the values in now and the new entry is handed back, which
// leaves applying it to the caller. MeterKeyEntry works the same way.
std::optional<TempoEntryChoices> CEditingDialogsService::TempoEntry(QWidget* owner,
                                                                    const TempoEntryChoices& now) {
    CTempoEntryDlg dialog(m_bundle, now, owner);
    return Chosen(dialog, &CTempoEntryDlg::GetEntry);
}

std::optional<MeterKeyChoices> CEditingDialogsService::MeterKeyEntry(QWidget* owner,
                                                                     const MeterKeyChoices& now) {
    CMeterKeyEntryDlg dialog(m_bundle, now, owner);
    return Chosen(dialog, &CMeterKeyEntryDlg::GetEntry);
}

std::optional<std::vector<BYTE>> CEditingDialogsService::ViewSettings(QWidget* owner,
                                                                      const EditPanes& panes) {
    // The panes arrive as general pointers and are narrowed by dynamic_cast, which gives null both
    // for a null pane and for one of another class. The staff view is indispensable, since the
    // document is reached through it; without it the answer is the same as after Cancel.
    auto* staff = dynamic_cast<CStaffView*>(panes.staff);
    if (staff == nullptr)
        return std::nullopt;
    COstraDoc* document = staff->GetOstraDoc();
    // The piano roll and controller casts may be null and are passed on like that, so
    // RunViewSettings has to cope with missing panes. A staff view without a document falls back
    // on GetConfigSettings() for the settings.
    return RunViewSettings(m_bundle, staff, dynamic_cast<CPRollView*>(panes.pianoRoll),
                           dynamic_cast<CControllerView*>(panes.controller),
                           document != nullptr ? document->Settings() : GetConfigSettings(), owner);
}

// Returns the dialog's DoModal code. A command that is not listed opens nothing and gives
// IDCANCEL, so a caller cannot distinguish it from a dialog the user cancelled.
int CEditingDialogsService::SongCommand(QWidget* owner, CMusic* song, UINT command) {
    switch (command) {
    case cmd::ControllerRamp:
        return Run<CControllerRampDlg>(m_bundle, song, owner);
    case cmd::TempoRamp:
        return Run<CTempoRampDlg>(m_bundle, song, owner);
    case cmd::Randomize:
        return Run<CRandomizeDlg>(m_bundle, song, owner);
    case cmd::ThinOut:
        return Run<CThinOutDlg>(m_bundle, song, owner);
    case cmd::TempoList:
        return Run<CTempoListDlg>(m_bundle, song, owner);
    case cmd::MeterKeyList:
        return Run<CMeterKeyListDlg>(m_bundle, song, owner);
    // No first page is given, so the sheet's default of 0 applies.
    case cmd::InputFilter:
        return Run<CEventFilterDlg>(m_bundle, song, owner);
    case cmd::GotoPosition:
        return Run<CGotoPositionDlg>(m_bundle, song, owner);
    case cmd::SongInfo:
        return Run<CSongInfoDlg>(m_bundle, song, owner);
    case cmd::ShiftTime:
        return Run<CShiftTimeDlg>(m_bundle, song, owner);
    case cmd::ChangeChannel:
        return Run<CChangeChannelDlg>(m_bundle, song, owner);
    // Needs its own block because the dialog has work left after closing: ApplyToSelection runs on
    // OK alone, while the dialog object and the values in it still exist. The code is returned
    // afterwards, as in the other cases.
    case cmd::Velocity: {
        CVelocityDlg dialog(m_bundle, song, owner);
        const int answer = dialog.DoModal();
        if (answer == IDOK)
            dialog.ApplyToSelection();
        return answer;
    }
    case cmd::RemapValues:
        return Run<CInterpolateSheet>(m_bundle, song, owner);
    case cmd::GrooveQuantize:
        return Run<CGrooveQuantizeDlg>(m_bundle, song, owner);
    case cmd::NrpnDefinitions:
        return Run<CNrpnDefineDlg>(m_bundle, song, owner);
    case cmd::About:
        return Run<CAboutDlg>(m_bundle, owner);
    default:
        return IDCANCEL;
    }
}
