#include "PositionDialogs.h"

#include "DialogConventions.h"
#include "EventSelection.h"

#include "common/WaitCursor.h"

#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>

namespace {

constexpr UINT IDD_GOTO_POSITION = 208;
constexpr UINT IDD_FROM_THRU = 195;
constexpr UINT IDD_RECORD_REGION = 191;

constexpr int IDC_GOTO_POSITION = 1229;
constexpr int IDC_GOTO_MEASURE = 1231;
constexpr int IDC_SEND_CONTROLS = 1336;

constexpr int IDC_FROM = 1131;
constexpr int IDC_THRU = 1258;

constexpr int IDC_MODE_FIRST = 1251;
constexpr int IDC_REPLACE = 1261;
constexpr int IDC_REGION_ON = 1262;
constexpr int IDC_START = 1257;
constexpr int IDC_START_MEASURE = 1258;
constexpr int IDC_END = 1259;
constexpr int IDC_END_MEASURE = 1260;

constexpr int MAX_MEASURE = 32767;

} // namespace

CGotoPositionDlg::CGotoPositionDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   QWidget* parent)
    : CEditingDialog(bundle, IDD_GOTO_POSITION, song, help::GotoPosition, parent) {}

bool CGotoPositionDlg::OnInitDialog() {
    const MeasBeatTick now = TickToPosition(*GetMusic(), GetMusic()->GetPosition());
    SetText(IDC_GOTO_POSITION, FormatPosition(now, PositionForm::PADDED));
    SetSpin(IDC_GOTO_MEASURE, 1, MAX_MEASURE, now.measure);
    BindMeasureSpin(IDC_GOTO_MEASURE, IDC_GOTO_POSITION, PositionForm::PADDED, true);
    SetCheck(IDC_SEND_CONTROLS, GetMusic()->IsSendControls() != 0);
    return true;
}

void CGotoPositionDlg::OnOK() {
    long tick = 0;
    if (!ParseTick(*GetMusic(), GetText(IDC_GOTO_POSITION), &tick)) {
        Message(dialogs::IDS_BAD_POSITION, MB_ICONERROR);
        return;
    }
    {
        WaitCursor wait;
        GetMusic()->SetPosition(tick, IsChecked(IDC_SEND_CONTROLS), 1);
    }
    CEditingDialog::OnOK();
}

CFromThruDlg::CFromThruDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, IDD_FROM_THRU, song, help::FromThru, parent) {}

bool CFromThruDlg::OnInitDialog() {
    SetText(IDC_FROM, FormatTick(*GetMusic(), GetMusic()->GetFrom(), PositionForm::BLANKS));
    SetText(IDC_THRU, FormatTick(*GetMusic(), GetMusic()->GetThru(), PositionForm::BLANKS));
    return true;
}

void CFromThruDlg::OnOK() {
    CMusic* song = GetMusic();
    long from = 0, thru = 0;
    if (!ParseTick(*song, GetText(IDC_FROM), &from) ||
        !ParseTick(*song, GetText(IDC_THRU), &thru)) {
        Message(dialogs::IDS_BAD_POSITION);
        return;
    }
    if (thru < from) {
        Message(dialogs::IDS_END_BEFORE_START);
        return;
    }
    song->SetFromThru(from, thru, 1);
    SelectRange(song, from, thru, false);
    song->CallDataUpdateProcedures(dialogs::HINT_RANGE);
    CEditingDialog::OnOK();
}

CRecordRegionDlg::CRecordRegionDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   const RecordRegionChoices& now, QWidget* parent)
    : CEditingDialog(bundle, IDD_RECORD_REGION, song, help::RecordRegion, parent),
      m_choices(now), m_start{now.startMeasure, now.startBeat, now.startTick}, m_end{now.endMeasure,
                                                                                     now.endBeat,
                                                                                     now.endTick} {}

bool CRecordRegionDlg::OnInitDialog() {
    SetCheck(IDC_MODE_FIRST + m_choices.recordMode, true);
    SetCheck(IDC_REPLACE, m_choices.replace);
    SetCheck(IDC_REGION_ON, m_choices.punch);
    SetSpin(IDC_START_MEASURE, 1, MAX_MEASURE, m_start.measure);
    SetSpin(IDC_END_MEASURE, 1, MAX_MEASURE, m_end.measure);
    ShowPosition(START);
    ShowPosition(END);
    for (int id : {IDC_MODE_FIRST, IDC_MODE_FIRST + 1, IDC_MODE_FIRST + 2, IDC_REGION_ON}) {
        if (auto* button = GetDlgItemAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, [this] { ApplyEnabling(); });
    }
    for (auto [side, spinId] :
         {std::pair{START, IDC_START_MEASURE}, std::pair{END, IDC_END_MEASURE}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this, [this, side = side](int measure) {
                PositionOf(side).measure = measure;
                ShowPosition(side);
                PositionEdited(side);
            });
    }
    for (auto [side, editId] : {std::pair{START, IDC_START}, std::pair{END, IDC_END}}) {
        if (auto* edit = GetDlgItemAs<QLineEdit>(editId))
            connect(edit, &QLineEdit::textEdited, this,
                    [this, side = side](const QString&) { PositionEdited(side); });
    }
    ApplyEnabling();
    return true;
}

void CRecordRegionDlg::ApplyEnabling() {
    const bool stepInput = IsChecked(IDC_MODE_FIRST + 1);
    Enable(IDC_REGION_ON, !stepInput);
    const bool region = !stepInput && IsChecked(IDC_REGION_ON);
    for (int id : {IDC_START, IDC_START_MEASURE, IDC_END, IDC_END_MEASURE})
        Enable(id, region);
}

void CRecordRegionDlg::ShowPosition(Side side) {
    SetText(side == START ? IDC_START : IDC_END,
            FormatPosition(PositionOf(side), PositionForm::PADDED));
    SetSpin(side == START ? IDC_START_MEASURE : IDC_END_MEASURE, 1, MAX_MEASURE,
            PositionOf(side).measure);
}

void CRecordRegionDlg::PositionEdited(Side side) {
    MeasBeatTick typed;
    if (!ParseMeasBeatTick(GetText(side == START ? IDC_START : IDC_END).toLatin1().constData(),
                           &typed.measure, &typed.beat, &typed.tick)) {
        Message(dialogs::IDS_BAD_POSITION, MB_ICONERROR);
        return;
    }
    PositionOf(side) = typed;
    SetSpin(side == START ? IDC_START_MEASURE : IDC_END_MEASURE, 1, MAX_MEASURE, typed.measure);
    const long start = PositionToTick(*GetMusic(), m_start);
    const long end = PositionToTick(*GetMusic(), m_end);
    if (side == START && start > end) {
        m_end = m_start;
        ShowPosition(END);
    } else if (side == END && end < start) {
        m_end = m_start;
        ShowPosition(END);
    }
}

void CRecordRegionDlg::OnOK() {
    for (int mode = 0; mode < 3; ++mode) {
        if (IsChecked(IDC_MODE_FIRST + mode))
            m_choices.recordMode = mode;
    }
    m_choices.replace = IsChecked(IDC_REPLACE);
    m_choices.punch = IsChecked(IDC_REGION_ON);
    m_choices.startMeasure = short(m_start.measure);
    m_choices.startBeat = short(m_start.beat);
    m_choices.startTick = short(m_start.tick);
    m_choices.endMeasure = short(m_end.measure);
    m_choices.endBeat = short(m_end.beat);
    m_choices.endTick = short(m_end.tick);
    CEditingDialog::OnOK();
}
