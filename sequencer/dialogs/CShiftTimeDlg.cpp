#include "CShiftTimeDlg.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr UINT IDT_SHIFT_TIME = 197;
constexpr int IDC_PERCENTAGE = 1132;
constexpr int IDC_OFFSET = 1131;
constexpr int IDC_UNIT = 1259;
constexpr int IDC_SCALE = 1260;
constexpr int IDC_SHIFT = 1261;
constexpr int IDC_PERCENT_SIGN = 1262;

} // namespace

CShiftTimeDlg::CShiftTimeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, IDT_SHIFT_TIME, parent), m_song(song) {}

bool CShiftTimeDlg::OnInitDialog() {
    platform::SetDlgItemNumber(Page(), IDC_PERCENTAGE, 1, 1000, m_params.percentage);
    platform::SetDlgItemNumber(Page(), IDC_OFFSET, -32767, 32767, m_params.offset);
    GetDlgItemAs<QComboBox>(IDC_UNIT)->setCurrentIndex(int(m_params.unit));
    GetDlgItemAs<QLabel>(IDC_PERCENT_SIGN)->setText(QStringLiteral("%"));
    GetDlgItemAs<QRadioButton>(m_params.mode == ShiftTimeParams::SCALE ? IDC_SCALE : IDC_SHIFT)
        ->setChecked(true);
    for (int id : {IDC_SCALE, IDC_SHIFT}) {
        connect(GetDlgItemAs<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            ReadControls();
            EnableForMode();
        });
    }
    EnableForMode();
    SetHelpContext(ProgramHelpFile(), help::ShiftTime);
    return true;
}

void CShiftTimeDlg::ReadControls() {
    m_params.percentage = platform::GetDlgItemNumber(Page(), IDC_PERCENTAGE);
    m_params.offset = platform::GetDlgItemNumber(Page(), IDC_OFFSET);
    m_params.unit = ShiftTimeParams::Unit(GetDlgItemAs<QComboBox>(IDC_UNIT)->currentIndex());
    m_params.mode = GetDlgItemAs<QRadioButton>(IDC_SCALE)->isChecked() ? ShiftTimeParams::SCALE
                                                                       : ShiftTimeParams::SHIFT;
}

void CShiftTimeDlg::EnableForMode() {
    const bool scale = m_params.mode == ShiftTimeParams::SCALE;
    for (int id : {IDC_PERCENTAGE, IDC_PERCENT_SIGN})
        GetDlgItem(id)->setEnabled(scale);
    for (int id : {IDC_OFFSET, IDC_UNIT})
        GetDlgItem(id)->setEnabled(!scale);
}

void CShiftTimeDlg::OnOK() {
    ReadControls();
    {
        const WaitCursor wait;
        ShiftTime(m_song, m_params);
    }
    TemplateDialog::OnOK();
}
