/*
 * Gathers the settings for a velocity, key and length change and hands them to ApplyVelocity.
 * OnInitDialog fills the fields and pairs the radios, ShowRampMode and EnableGroups keep labels
 * and enabling in step with the choices, and OnOK copies the controls into m_params.
 * ApplyToSelection works from m_params alone, so it has to follow an accepted dialog.
 */
#include "CVelocityDlg.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

CVelocityDlg::CVelocityDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::Velocity, parent), m_song(song) {}

// The group is a child of the dialog, which deletes it. Button groups are exclusive by default, so
// checking one radio of the pair clears the other.
QButtonGroup* CVelocityDlg::Pair(int first, int second) {
    // Radios of one group box belong to two choices here: each pair is its own group.
    auto* group = new QButtonGroup(this);
    group->addButton(GetDlgItemAs<QRadioButton>(first));
    group->addButton(GetDlgItemAs<QRadioButton>(second));
    return group;
}

bool CVelocityDlg::OnInitDialog() {
    // The numbers start from m_params, while the radios below always start at ramp, value and key
    // up.
    platform::SetDlgItemNumber(Page(), ctl::velocity::Start, 0, 127, m_params.start);
    platform::SetDlgItemNumber(Page(), ctl::velocity::End, 0, 127, m_params.end);
    platform::SetDlgItemNumber(Page(), ctl::velocity::KeyAmount, 0, 127, m_params.keyAmount);
    platform::SetDlgItemNumber(Page(), ctl::velocity::Length, 0, 1000, m_params.lengthPercent);
    Pair(ctl::velocity::Ramp, ctl::velocity::Amount);
    Pair(ctl::velocity::ValueOrPlus, ctl::velocity::PercentOrMinus);
    Pair(ctl::velocity::KeyUp, ctl::velocity::KeyDown);
    // Done after the pairing: ungrouped radios under one parent exclude each other, so checking
    // the second would clear the first.
    GetDlgItemAs<QRadioButton>(ctl::velocity::Ramp)->setChecked(true);
    GetDlgItemAs<QRadioButton>(ctl::velocity::ValueOrPlus)->setChecked(true);
    GetDlgItemAs<QRadioButton>(ctl::velocity::KeyUp)->setChecked(true);
    // clicked fires for the user's clicks and not for setChecked, which is why ShowRampMode is
    // called once by hand below.
    connect(GetDlgItemAs<QRadioButton>(ctl::velocity::Ramp), &QRadioButton::clicked, this,
            [this] { ShowRampMode(true); });
    connect(GetDlgItemAs<QRadioButton>(ctl::velocity::Amount), &QRadioButton::clicked, this,
            [this] { ShowRampMode(false); });
    for (int id : {ctl::velocity::VelocityOn, ctl::velocity::KeyOn, ctl::velocity::LengthOn})
        connect(GetDlgItemAs<QCheckBox>(id), &QCheckBox::toggled, this, [this] { EnableGroups(); });
    ShowRampMode(true);
    SetHelpContext(ProgramHelpFile(), help::Velocity);
    return true;
}

// The same controls serve both modes. In amount mode the Start field holds the amount, and the
// second radio pair means plus or minus instead of value or percentage.
void CVelocityDlg::ShowRampMode(bool ramp) {
    GetDlgItemAs<QLabel>(ctl::velocity::StartLabel)->setText(ramp ? tr("Start") : tr("Amount"));
    GetDlgItemAs<QLabel>(ctl::velocity::EndLabel)->setText(tr("End"));
    GetDlgItemAs<QRadioButton>(ctl::velocity::ValueOrPlus)
        ->setText(ramp ? tr("Velocity value") : tr("Plus"));
    GetDlgItemAs<QRadioButton>(ctl::velocity::PercentOrMinus)
        ->setText(ramp ? tr("Percentage") : tr("Minus"));
    // End depends on the mode as well, so enabling is worked out again with the labels.
    EnableGroups();
}

void CVelocityDlg::EnableGroups() {
    const bool velocity = GetDlgItemAs<QCheckBox>(ctl::velocity::VelocityOn)->isChecked();
    const bool ramp = GetDlgItemAs<QRadioButton>(ctl::velocity::Ramp)->isChecked();
    for (int id :
         {ctl::velocity::Ramp, ctl::velocity::Amount, ctl::velocity::Start,
          ctl::velocity::StartLabel, ctl::velocity::ValueOrPlus, ctl::velocity::PercentOrMinus})
        GetDlgItem(id)->setEnabled(velocity);
    // End matters only to a ramp: with velocity on and Amount chosen, Start stays enabled and End
    // is greyed.
    for (int id : {ctl::velocity::End, ctl::velocity::EndLabel})
        GetDlgItem(id)->setEnabled(velocity && ramp);
    const bool key = GetDlgItemAs<QCheckBox>(ctl::velocity::KeyOn)->isChecked();
    for (int id : {ctl::velocity::KeyAmount, ctl::velocity::KeyUp, ctl::velocity::KeyDown})
        GetDlgItem(id)->setEnabled(key);
    GetDlgItem(ctl::velocity::Length)
        ->setEnabled(GetDlgItemAs<QCheckBox>(ctl::velocity::LengthOn)->isChecked());
}

void CVelocityDlg::OnOK() {
    auto checked = [this](int id) { return GetDlgItemAs<QAbstractButton>(id)->isChecked(); };
    m_params.velocityOn = checked(ctl::velocity::VelocityOn);
    m_params.ramp = checked(ctl::velocity::Ramp);
    // Its meaning hangs on ramp: true is a percentage in ramp mode and minus in amount mode.
    m_params.percentOrMinus = checked(ctl::velocity::PercentOrMinus);
    m_params.start = platform::GetDlgItemNumber(Page(), ctl::velocity::Start);
    m_params.end = platform::GetDlgItemNumber(Page(), ctl::velocity::End);
    m_params.keyOn = checked(ctl::velocity::KeyOn);
    m_params.keyAmount = platform::GetDlgItemNumber(Page(), ctl::velocity::KeyAmount);
    m_params.keyUp = checked(ctl::velocity::KeyUp);
    m_params.lengthOn = checked(ctl::velocity::LengthOn);
    m_params.lengthPercent = platform::GetDlgItemNumber(Page(), ctl::velocity::Length);
    TemplateDialog::OnOK();
}

void CVelocityDlg::ApplyToSelection() {
    const WaitCursor wait;
    ApplyVelocity(m_song, m_params);
}
