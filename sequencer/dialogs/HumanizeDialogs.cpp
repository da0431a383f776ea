/*
 * Fills the Randomize and Thin Out dialogs with starting values, and on OK gathers the controls
 * into a parameter struct and applies it to the song. Amounts are read from the edits; the spins
 * merely write into them through NumberWithSpin. The song is changed inside OnOK, so the work is
 * already done when DoModal returns.
 */
#include "HumanizeDialogs.h"

#include "rOstraIds.h"

#include "DialogConventions.h"

#include "common/ControllerNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

#include <algorithm>

namespace {

// Randomise: a check, an amount edit and its spin per option.
struct Option {
    // The first three are control ids, high is the top of the spin's range and amount the starting
    // value.
    int check, edit, spin, high, amount;
};
constexpr Option TIME = {1363, 1131, 1111, 32766, 5};
constexpr Option VELOCITY = {1364, 1132, 1112, 127, 10};
constexpr Option LENGTH = {1365, 1133, 1113, 32766, 10};

// A number edit with a spin that writes it.
void NumberWithSpin(CEditingDialog& dialog, int editId, int spinId, int high, int value) {
    dialog.SetSpin(spinId, 0, high, value);
    dialog.SetText(editId, QString::number(value));
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId)) {
        // UseWheel calls this function again for the same spin. Without the disconnect, each call
        // would add one more handler; it drops all valueChanged connections from this spin to the
        // dialog.
        QObject::disconnect(spin, &QSpinBox::valueChanged, &dialog, nullptr);
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                         [&dialog, editId](int v) { dialog.SetText(editId, QString::number(v)); });
    }
}

} // namespace

CRandomizeDlg::CRandomizeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, dlg::Randomize, song, help::Randomize, parent) {}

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
    // The parameters are read and applied before the base class handles OK, while the controls
    // still hold the user's entries. CThinOutDlg keeps the same order.
    Randomize(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}

CThinOutDlg::CThinOutDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, dlg::ThinOut, song, help::ThinOut, parent) {}

bool CThinOutDlg::OnInitDialog() {
    SetCheck(ctl::thinOut::ThinControllerRadio, true);
    SetCheck(ctl::thinOut::ByCount, true);
    if (auto* controllers = GetDlgItemAs<QComboBox>(ctl::thinOut::ThinController)) {
        // Entries are added in number order from 0, so the list index is the controller number,
        // which GetParams relies on.
        for (int number = 0; number < CONTROLLER_COUNT; ++number)
            controllers->addItem(ControllerEntry(number));
        controllers->setCurrentIndex(0);
    }
    NumberWithSpin(*this, ctl::thinOut::Count, ctl::thinOut::CountSpin, 32766, 2);
    // Setting a radio from code does not emit clicked, so the controller state has to be applied
    // by hand once.
    UseWheel(false);
    for (auto [id, wheel] : {std::pair{ctl::thinOut::ThinControllerRadio, false},
                             std::pair{ctl::thinOut::ThinWheelRadio, true}}) {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(id))
            connect(radio, &QAbstractButton::clicked, this,
                    [this, wheel = wheel] { UseWheel(wheel); });
    }
    return true;
}

void CThinOutDlg::UseWheel(bool wheel) {
    // Wheel and controller values differ in scale, so range and threshold are both replaced: up to
    // 8191 starting at 500, or up to 127 starting at 5. A threshold typed earlier is lost, even
    // when the radio already chosen is clicked again.
    NumberWithSpin(*this, ctl::thinOut::Threshold, ctl::thinOut::ThresholdSpin, wheel ? 8191 : 127,
                   wheel ? 500 : 5);
    Enable(ctl::thinOut::ThinController, !wheel);
}

ThinOutParams CThinOutDlg::GetParams() const {
    ThinOutParams p;
    p.wheel = IsChecked(ctl::thinOut::ThinWheelRadio);
    const auto* controller = GetDlgItemAs<QComboBox>(ctl::thinOut::ThinController);
    // An index of -1, meaning no current entry, is raised to controller 0, as is a missing list.
    p.controller = controller != nullptr ? std::max(controller->currentIndex(), 0) : 0;
    // Derived from the other radio, so thinning by count is the outcome unless ByThreshold is
    // checked.
    p.byCount = !IsChecked(ctl::thinOut::ByThreshold);
    p.count = GetInt(ctl::thinOut::Count);
    p.threshold = GetInt(ctl::thinOut::Threshold);
    return p;
}

void CThinOutDlg::OnOK() {
    ThinOut(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}
