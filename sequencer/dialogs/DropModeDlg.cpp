/*
 * Offers the three drop modes as radio buttons, starting at mix, and stores the choice on OK; a
 * cancel leaves m_mode at MIX.
 */
#include "DropModeDlg.h"

#include <QAbstractButton>

namespace {

constexpr int kTemplate = 189;
// The radio buttons of the three modes, in mode order.
constexpr int kModeButtons[] = {1207, 1208, 1209};

} // namespace

CDropModeDlg::CDropModeDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, UINT(kTemplate), parent) {}

bool CDropModeDlg::OnInitDialog() {
    if (auto* mix = GetDlgItemAs<QAbstractButton>(kModeButtons[MIX]))
        mix->setChecked(true);
    return true;
}

void CDropModeDlg::OnOK() {
    // The mode is also the index into kModeButtons, so the enum and the array must keep the same
    // order.
    for (int mode = MIX; mode <= INSERT; ++mode) {
        auto* button = GetDlgItemAs<QAbstractButton>(kModeButtons[mode]);
        if (button != nullptr && button->isChecked())
            m_mode = mode;
    }
    TemplateDialog::OnOK();
}
