#pragma once
// Controls of a dialog by number: every control of a template carries its number in the dynamic
// property "ctrlId".

#include <QWidget>

namespace platform {

// The first control below dialog whose number is id; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);

// Stops the program with a message naming the dialog, the number, the class asked for and the
// control found (if any): a template that lacks a control its class uses is a fault of the build.
[[noreturn]] void DlgItemMissing(const QWidget* dialog, int id, const char* className,
                                 const QWidget* found);

// The control of number id as a Widget. In a debug build a missing control, or one of another
// class, stops the program at once (DlgItemMissing); a release build answers null.
template <typename Widget>
Widget* GetDlgItemAs(const QWidget* dialog, int id) {
    QWidget* control = GetDlgItem(dialog, id);
    auto* typed = qobject_cast<Widget*>(control);
#ifndef NDEBUG
    if (typed == nullptr)
        DlgItemMissing(dialog, id, Widget::staticMetaObject.className(), control);
#endif
    return typed;
}

// The control of number id when it is a Widget, else null, quietly: for code that asks which
// kind of control a number is, or serves templates with and without the control.
template <typename Widget>
Widget* FindDlgItemAs(const QWidget* dialog, int id) {
    return qobject_cast<Widget*>(GetDlgItem(dialog, id));
}

// The control's number; 0 when it has none.
int GetDlgCtrlID(const QWidget* control);

} // namespace platform
