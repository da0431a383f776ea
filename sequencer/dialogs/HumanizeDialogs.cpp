#include "HumanizeDialogs.h"

#include "DialogConventions.h"

#include "common/ControllerNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr UINT IDD_RANDOMIZE = 213;
constexpr UINT IDD_THIN_OUT = 214;

// Randomise: a check, an amount edit and its spin per option.
struct Option {
    int check, edit, spin, high, amount;
};
constexpr Option TIME = {1363, 1131, 1111, 32766, 5};
constexpr Option VELOCITY = {1364, 1132, 1112, 127, 10};
constexpr Option LENGTH = {1365, 1133, 1113, 32766, 10};

constexpr int IDC_THIN_CONTROLLER_RADIO = 1367;
constexpr int IDC_THIN_WHEEL_RADIO = 1366;
constexpr int IDC_THIN_CONTROLLER = 1370;
constexpr int IDC_BY_COUNT = 1368;
constexpr int IDC_BY_THRESHOLD = 1369;
constexpr int IDC_COUNT = 1131;
constexpr int IDC_COUNT_SPIN = 1111;
constexpr int IDC_THRESHOLD = 1371;
constexpr int IDC_THRESHOLD_SPIN = 1075;

// A number edit with a spin that writes it.
void NumberWithSpin(CEditingDialog& dialog, int editId, int spinId, int high, int value) {
    dialog.SetSpin(spinId, 0, high, value);
    dialog.SetText(editId, QString::number(value));
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId)) {
        QObject::disconnect(spin, &QSpinBox::valueChanged, &dialog, nullptr);
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                         [&dialog, editId](int v) { dialog.SetText(editId, QString::number(v)); });
    }
}

} // namespace

CRandomizeDlg::CRandomizeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, IDD_RANDOMIZE, song, help::Randomize, parent) {}

bool CRandomizeDlg::OnInitDialog() {
    for (const Option& option : {TIME, VELOCITY, LENGTH}) {
        SetCheck(option.check, true);
        NumberWithSpin(*this, option.edit, option.spin, option.high, option.amount);
    }
    return true;
}

RandomizeParams CRandomizeDlg::GetParams() const {
    RandomizeParams p;
    p.time = IsChecked(TIME.check);
    p.timeAmount = GetInt(TIME.edit);
    p.velocity = IsChecked(VELOCITY.check);
    p.velocityAmount = GetInt(VELOCITY.edit);
    p.length = IsChecked(LENGTH.check);
    p.lengthAmount = GetInt(LENGTH.edit);
    return p;
}

void CRandomizeDlg::OnOK() {
    Randomize(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}

CThinOutDlg::CThinOutDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, IDD_THIN_OUT, song, help::ThinOut, parent) {}

bool CThinOutDlg::OnInitDialog() {
    SetCheck(IDC_THIN_CONTROLLER_RADIO, true);
    SetCheck(IDC_BY_COUNT, true);
    if (auto* controllers = GetDlgItemAs<QComboBox>(IDC_THIN_CONTROLLER)) {
        for (int number = 0; number < CONTROLLER_COUNT; ++number)
            controllers->addItem(ControllerEntry(number));
        controllers->setCurrentIndex(0);
    }
    NumberWithSpin(*this, IDC_COUNT, IDC_COUNT_SPIN, 32766, 2);
    UseWheel(false);
    for (auto [id, wheel] :
         {std::pair{IDC_THIN_CONTROLLER_RADIO, false}, std::pair{IDC_THIN_WHEEL_RADIO, true}}) {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(id))
            connect(radio, &QAbstractButton::clicked, this,
                    [this, wheel = wheel] { UseWheel(wheel); });
    }
    return true;
}

void CThinOutDlg::UseWheel(bool wheel) {
    NumberWithSpin(*this, IDC_THRESHOLD, IDC_THRESHOLD_SPIN, wheel ? 8191 : 127, wheel ? 500 : 5);
    Enable(IDC_THIN_CONTROLLER, !wheel);
}

ThinOutParams CThinOutDlg::GetParams() const {
    ThinOutParams p;
    p.wheel = IsChecked(IDC_THIN_WHEEL_RADIO);
    const auto* controller = GetDlgItemAs<QComboBox>(IDC_THIN_CONTROLLER);
    p.controller = controller != nullptr ? std::max(controller->currentIndex(), 0) : 0;
    p.byCount = !IsChecked(IDC_BY_THRESHOLD);
    p.count = GetInt(IDC_COUNT);
    p.threshold = GetInt(IDC_THRESHOLD);
    return p;
}

void CThinOutDlg::OnOK() {
    ThinOut(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}
