#pragma once
// Controls of a dialog by number: every control of a template carries its number in the dynamic
// property "ctrlId".

#include <QWidget>

namespace platform {

// The first control below dialog whose number is id; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);

template <typename Widget>
Widget* GetDlgItemAs(const QWidget* dialog, int id) {
    return qobject_cast<Widget*>(GetDlgItem(dialog, id));
}

// The control's number; 0 when it has none.
int GetDlgCtrlID(const QWidget* control);

} // namespace platform
