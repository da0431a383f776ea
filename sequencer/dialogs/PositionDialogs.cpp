/*
 * Fills three position dialogs from the song or from given choices and takes their values back on
 * OK. Positions pass through the text helpers, which turn 1-based measure and beat text into song
 * ticks. The go-to and from/thru dialogs change the song directly, and only after their text has
 * parsed. The record region dialog leaves the song alone: it edits two working positions, keeps
 * boxes and spin buttons in step with them, and hands the result over through GetChoices.
 */
#include "PositionDialogs.h"

#include "rOstraIds.h"

#include "DialogConventions.h"
#include "EventSelection.h"

#include "common/WaitCursor.h"

#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The highest measure ParseMeasBeatTick accepts and the largest 16-bit signed value, so a measure
// up to here survives the casts to short in CRecordRegionDlg::OnOK.
constexpr int MAX_MEASURE = 32767;

} // namespace

CGotoPositionDlg::CGotoPositionDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   QWidget* parent)
    : CEditingDialog(bundle, dlg::GotoPosition, song, help::GotoPosition, parent) {}

bool CGotoPositionDlg::OnInitDialog() {
    const MeasBeatTick now = TickToPosition(*GetMusic(), GetMusic()->GetPosition());
    SetText(ctl::gotoPosition::GotoPosition, FormatPosition(now, PositionForm::PADDED));
    SetSpin(ctl::gotoPosition::GotoMeasure, 1, MAX_MEASURE, now.measure);
    BindMeasureSpin(ctl::gotoPosition::GotoMeasure, ctl::gotoPosition::GotoPosition,
                    PositionForm::PADDED, true);
    SetCheck(ctl::gotoPosition::SendControls, GetMusic()->IsSendControls() != 0);
    return true;
}

void CGotoPositionDlg::OnOK() {
    long tick = 0;
    // A bad position returns before the base class OnOK, so the song stays where it is and the
    // user can correct the text.
    if (!ParseTick(*GetMusic(), GetText(ctl::gotoPosition::GotoPosition), &tick)) {
        Message(str::BadPosition, MB_ICONERROR);
        return;
    }
    {
        // The inner block ends the wait cursor's life before the base class OnOK runs.
        WaitCursor wait;
        GetMusic()->SetPosition(tick, IsChecked(ctl::gotoPosition::SendControls), 1);
    }
    CEditingDialog::OnOK();
}

CFromThruDlg::CFromThruDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, dlg::FromThru, song, help::FromThru, parent) {}

bool CFromThruDlg::OnInitDialog() {
    SetText(ctl::fromThru::From,
            FormatTick(*GetMusic(), GetMusic()->GetFrom(), PositionForm::BLANKS));
    SetText(ctl::fromThru::Thru,
            FormatTick(*GetMusic(), GetMusic()->GetThru(), PositionForm::BLANKS));
    return true;
}

void CFromThruDlg::OnOK() {
    CMusic* song = GetMusic();
    long from = 0, thru = 0;
    // Both texts are parsed and compared before the song is touched, so a refused range changes
    // nothing. Equal From and Thru are accepted.
    if (!ParseTick(*song, GetText(ctl::fromThru::From), &from) ||
        !ParseTick(*song, GetText(ctl::fromThru::Thru), &thru)) {
        Message(str::BadPosition);
        return;
    }
    if (thru < from) {
        Message(str::EndBeforeStart);
        return;
    }
    // The range and the selection are both set before the update procedures are called, so that
    // views redrawing on the hint find the new state.
    song->SetFromThru(from, thru, 1);
    SelectRange(song, from, thru, false);
    song->CallDataUpdateProcedures(dialogs::HINT_RANGE);
    CEditingDialog::OnOK();
}

// m_start and m_end are working copies that the edit handlers change. m_choices receives them only
// in OnOK, so until then GetChoices still returns the values passed in.
CRecordRegionDlg::CRecordRegionDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   const RecordRegionChoices& now, QWidget* parent)
    : CEditingDialog(bundle, dlg::RecordRegion, song, help::RecordRegion, parent),
      m_choices(now), m_start{now.startMeasure, now.startBeat, now.startTick}, m_end{now.endMeasure,
                                                                                     now.endBeat,
                                                                                     now.endTick} {}

bool CRecordRegionDlg::OnInitDialog() {
    // recordMode is an offset from ModeFirst: the three mode buttons have consecutive ids, and
    // OnOK maps them back the same way.
    SetCheck(ctl::recordRegion::ModeFirst + m_choices.recordMode, true);
    SetCheck(ctl::recordRegion::Replace, m_choices.replace);
    SetCheck(ctl::recordRegion::RegionOn, m_choices.punch);
    // The fields are filled before the handlers below are connected, so filling them does not run
    // PositionEdited.
    SetSpin(ctl::recordRegion::StartMeasure, 1, MAX_MEASURE, m_start.measure);
    SetSpin(ctl::recordRegion::EndMeasure, 1, MAX_MEASURE, m_end.measure);
    ShowPosition(START);
    ShowPosition(END);
    for (int id : {ctl::recordRegion::ModeFirst, ctl::recordRegion::ModeFirst + 1,
                   ctl::recordRegion::ModeFirst + 2, ctl::recordRegion::RegionOn}) {
        if (auto* button = GetDlgItemAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, [this] { ApplyEnabling(); });
    }
    for (auto [side, spinId] : {std::pair{START, ctl::recordRegion::StartMeasure},
                                std::pair{END, ctl::recordRegion::EndMeasure}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this, [this, side = side](int measure) {
                // The order matters: PositionEdited parses the text box, not the member, so the
                // new measure must be stored and shown first. Otherwise the old text would be read
                // back and undo the spin step. The beat and tick are kept.
                PositionOf(side).measure = measure;
                ShowPosition(side);
                PositionEdited(side);
            });
    }
    for (auto [side, editId] :
         {std::pair{START, ctl::recordRegion::Start}, std::pair{END, ctl::recordRegion::End}}) {
        // textEdited fires for the user's typing but not for text set by the program, so what
        // ShowPosition writes does not come back through this handler.
        if (auto* edit = GetDlgItemAs<QLineEdit>(editId))
            connect(edit, &QLineEdit::textEdited, this,
                    [this, side = side](const QString&) { PositionEdited(side); });
    }
    // The handlers run only on clicks, so the initial state needs its own call.
    ApplyEnabling();
    return true;
}

void CRecordRegionDlg::ApplyEnabling() {
    // The second mode button is step input, which rules out a region. RegionOn is only disabled
    // and its check mark stays, so leaving step input brings the region boxes back as they were.
    const bool stepInput = IsChecked(ctl::recordRegion::ModeFirst + 1);
    Enable(ctl::recordRegion::RegionOn, !stepInput);
    const bool region = !stepInput && IsChecked(ctl::recordRegion::RegionOn);
    for (int id : {ctl::recordRegion::Start, ctl::recordRegion::StartMeasure,
                   ctl::recordRegion::End, ctl::recordRegion::EndMeasure})
        Enable(id, region);
}

void CRecordRegionDlg::ShowPosition(Side side) {
    SetText(side == START ? ctl::recordRegion::Start : ctl::recordRegion::End,
            FormatPosition(PositionOf(side), PositionForm::PADDED));
    SetSpin(side == START ? ctl::recordRegion::StartMeasure : ctl::recordRegion::EndMeasure, 1,
            MAX_MEASURE, PositionOf(side).measure);
}

void CRecordRegionDlg::PositionEdited(Side side) {
    MeasBeatTick typed;
    if (!ParseMeasBeatTick(
            GetText(side == START ? ctl::recordRegion::Start : ctl::recordRegion::End)
                .toLatin1()
                .constData(),
            &typed.measure, &typed.beat, &typed.tick)) {
        // The stored position keeps its last accepted value while the box shows the refused text;
        // OnOK takes the stored one.
        Message(str::BadPosition, MB_ICONERROR);
        return;
    }
    PositionOf(side) = typed;
    SetSpin(side == START ? ctl::recordRegion::StartMeasure : ctl::recordRegion::EndMeasure, 1,
            MAX_MEASURE, typed.measure);
    // The sides are ordered by song tick, not field by field, and only after the new position has
    // been stored.
    const long start = PositionToTick(*GetMusic(), m_start);
    const long end = PositionToTick(*GetMusic(), m_end);
    // A start moved past the end takes the end with it: with 2:1:0 to 4:1:0, a start of 6:1:0
    // makes the end 6:1:0 too.
    if (side == START && start > end) {
        m_end = m_start;
        ShowPosition(END);
    } else if (side == END && end < start) {
        m_end = m_start;
        ShowPosition(END);
    }
}

void CRecordRegionDlg::OnOK() {
    // If none of the three buttons is checked, recordMode keeps the value the dialog was opened
    // with.
    for (int mode = 0; mode < 3; ++mode) {
        if (IsChecked(ctl::recordRegion::ModeFirst + mode))
            m_choices.recordMode = mode;
    }
    m_choices.replace = IsChecked(ctl::recordRegion::Replace);
    m_choices.punch = IsChecked(ctl::recordRegion::RegionOn);
    m_choices.startMeasure = short(m_start.measure);
    m_choices.startBeat = short(m_start.beat);
    m_choices.startTick = short(m_start.tick);
    m_choices.endMeasure = short(m_end.measure);
    m_choices.endBeat = short(m_end.beat);
    m_choices.endTick = short(m_end.tick);
    CEditingDialog::OnOK();
}
