/*
 * Moves values between the controls and m_params, then hands m_params to ShiftTime on OK. The mode
 * in m_params decides which group of controls is enabled, so it must be read before EnableForMode
 * runs.
 */
#include "CShiftTimeDlg.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

CShiftTimeDlg::CShiftTimeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::ShiftTime, parent), m_song(song) {}

bool CShiftTimeDlg::OnInitDialog() {
    platform::SetDlgItemNumber(Page(), ctl::shiftTime::Percentage, 1, 1000, m_params.percentage);
    platform::SetDlgItemNumber(Page(), ctl::shiftTime::Offset, -32767, 32767, m_params.offset);
    // The list's index is used directly as the Unit value here and in ReadControls, so the entries
    // must stay in the enum's order.
    GetDlgItemAs<QComboBox>(ctl::shiftTime::Unit)->setCurrentIndex(int(m_params.unit));
    GetDlgItemAs<QLabel>(ctl::shiftTime::PercentSign)->setText(QStringLiteral("%"));
    GetDlgItemAs<QRadioButton>(m_params.mode == ShiftTimeParams::SCALE ? ctl::shiftTime::Scale
                                                                       : ctl::shiftTime::Shift)
        ->setChecked(true);
    for (int id : {ctl::shiftTime::Scale, ctl::shiftTime::Shift}) {
        // Connected to clicked, which setChecked does not raise; hence the separate EnableForMode
        // call after the loop.
        connect(GetDlgItemAs<QRadioButton>(id), &QRadioButton::clicked, this, [this] {
            ReadControls();
            EnableForMode();
        });
    }
    EnableForMode();
    SetHelpContext(ProgramHelpFile(), help::ShiftTime);
    return true;
}

// Reads both groups, even the disabled one, so its numbers survive a change of mode.
void CShiftTimeDlg::ReadControls() {
    m_params.percentage = platform::GetDlgItemNumber(Page(), ctl::shiftTime::Percentage);
    m_params.offset = platform::GetDlgItemNumber(Page(), ctl::shiftTime::Offset);
    m_params.unit =
        ShiftTimeParams::Unit(GetDlgItemAs<QComboBox>(ctl::shiftTime::Unit)->currentIndex());
    m_params.mode = GetDlgItemAs<QRadioButton>(ctl::shiftTime::Scale)->isChecked()
                        ? ShiftTimeParams::SCALE
                        : ShiftTimeParams::SHIFT;
}

void CShiftTimeDlg::EnableForMode() {
    const bool scale = m_params.mode == ShiftTimeParams::SCALE;
    for (int id : {ctl::shiftTime::Percentage, ctl::shiftTime::PercentSign})
        GetDlgItem(id)->setEnabled(scale);
    for (int id : {ctl::shiftTime::Offset, ctl::shiftTime::Unit})
        GetDlgItem(id)->setEnabled(!scale);
}

void CShiftTimeDlg::OnOK() {
    ReadControls();
    {
        // The inner block ends the wait cursor before the dialog closes.
        const WaitCursor wait;
        ShiftTime(m_song, m_params);
    }
    TemplateDialog::OnOK();
}
