#include "CVelocityDlg.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr UINT IDT_VELOCITY = 105;
constexpr int IDC_VELOCITY_ON = 1097;
constexpr int IDC_RAMP = 1044;
constexpr int IDC_AMOUNT = 1048;
constexpr int IDC_START = 1033;
constexpr int IDC_END = 1035;
constexpr int IDC_VALUE_OR_PLUS = 1038;
constexpr int IDC_PERCENT_OR_MINUS = 1037;
constexpr int IDC_KEY_ON = 1041;
constexpr int IDC_KEY_AMOUNT = 1029;
constexpr int IDC_KEY_UP = 1031;
constexpr int IDC_KEY_DOWN = 1032;
constexpr int IDC_LENGTH_ON = 1042;
constexpr int IDC_LENGTH = 1109;
constexpr int IDC_START_LABEL = 1252;
constexpr int IDC_END_LABEL = 1253;

} // namespace

CVelocityDlg::CVelocityDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, IDT_VELOCITY, parent), m_song(song) {}

QButtonGroup* CVelocityDlg::Pair(int first, int second) {
    // Radios of one group box belong to two choices here: each pair is its own group.
    auto* group = new QButtonGroup(this);
    group->addButton(GetDlgItemAs<QRadioButton>(first));
    group->addButton(GetDlgItemAs<QRadioButton>(second));
    return group;
}

bool CVelocityDlg::OnInitDialog() {
    platform::SetDlgItemNumber(Page(), IDC_START, 0, 127, m_params.start);
    platform::SetDlgItemNumber(Page(), IDC_END, 0, 127, m_params.end);
    platform::SetDlgItemNumber(Page(), IDC_KEY_AMOUNT, 0, 127, m_params.keyAmount);
    platform::SetDlgItemNumber(Page(), IDC_LENGTH, 0, 1000, m_params.lengthPercent);
    Pair(IDC_RAMP, IDC_AMOUNT);
    Pair(IDC_VALUE_OR_PLUS, IDC_PERCENT_OR_MINUS);
    Pair(IDC_KEY_UP, IDC_KEY_DOWN);
    GetDlgItemAs<QRadioButton>(IDC_RAMP)->setChecked(true);
    GetDlgItemAs<QRadioButton>(IDC_VALUE_OR_PLUS)->setChecked(true);
    GetDlgItemAs<QRadioButton>(IDC_KEY_UP)->setChecked(true);
    connect(GetDlgItemAs<QRadioButton>(IDC_RAMP), &QRadioButton::clicked, this,
            [this] { ShowRampMode(true); });
    connect(GetDlgItemAs<QRadioButton>(IDC_AMOUNT), &QRadioButton::clicked, this,
            [this] { ShowRampMode(false); });
    for (int id : {IDC_VELOCITY_ON, IDC_KEY_ON, IDC_LENGTH_ON})
        connect(GetDlgItemAs<QCheckBox>(id), &QCheckBox::toggled, this, [this] { EnableGroups(); });
    ShowRampMode(true);
    SetHelpContext(ProgramHelpFile(), help::Velocity);
    return true;
}

void CVelocityDlg::ShowRampMode(bool ramp) {
    GetDlgItemAs<QLabel>(IDC_START_LABEL)->setText(ramp ? tr("Start") : tr("Amount"));
    GetDlgItemAs<QLabel>(IDC_END_LABEL)->setText(tr("End"));
    GetDlgItemAs<QRadioButton>(IDC_VALUE_OR_PLUS)
        ->setText(ramp ? tr("Velocity value") : tr("Plus"));
    GetDlgItemAs<QRadioButton>(IDC_PERCENT_OR_MINUS)
        ->setText(ramp ? tr("Percentage") : tr("Minus"));
    EnableGroups();
}

void CVelocityDlg::EnableGroups() {
    const bool velocity = GetDlgItemAs<QCheckBox>(IDC_VELOCITY_ON)->isChecked();
    const bool ramp = GetDlgItemAs<QRadioButton>(IDC_RAMP)->isChecked();
    for (int id : {IDC_RAMP, IDC_AMOUNT, IDC_START, IDC_START_LABEL, IDC_VALUE_OR_PLUS,
                   IDC_PERCENT_OR_MINUS})
        GetDlgItem(id)->setEnabled(velocity);
    for (int id : {IDC_END, IDC_END_LABEL})
        GetDlgItem(id)->setEnabled(velocity && ramp);
    const bool key = GetDlgItemAs<QCheckBox>(IDC_KEY_ON)->isChecked();
    for (int id : {IDC_KEY_AMOUNT, IDC_KEY_UP, IDC_KEY_DOWN})
        GetDlgItem(id)->setEnabled(key);
    GetDlgItem(IDC_LENGTH)->setEnabled(GetDlgItemAs<QCheckBox>(IDC_LENGTH_ON)->isChecked());
}

void CVelocityDlg::OnOK() {
    auto checked = [this](int id) { return GetDlgItemAs<QAbstractButton>(id)->isChecked(); };
    m_params.velocityOn = checked(IDC_VELOCITY_ON);
    m_params.ramp = checked(IDC_RAMP);
    m_params.percentOrMinus = checked(IDC_PERCENT_OR_MINUS);
    m_params.start = platform::GetDlgItemNumber(Page(), IDC_START);
    m_params.end = platform::GetDlgItemNumber(Page(), IDC_END);
    m_params.keyOn = checked(IDC_KEY_ON);
    m_params.keyAmount = platform::GetDlgItemNumber(Page(), IDC_KEY_AMOUNT);
    m_params.keyUp = checked(IDC_KEY_UP);
    m_params.lengthOn = checked(IDC_LENGTH_ON);
    m_params.lengthPercent = platform::GetDlgItemNumber(Page(), IDC_LENGTH);
    TemplateDialog::OnOK();
}

void CVelocityDlg::ApplyToSelection() {
    const WaitCursor wait;
    ApplyVelocity(m_song, m_params);
}
