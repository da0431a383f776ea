#pragma once
// Controls of a dialog by number: every control of a template carries its number in the dynamic
// property "ctrlId".

#include <records/WinTypes.h>

#include <QString>
#include <QWidget>

#include <functional>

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

// The texts, checks and numbers of a dialog's controls by number, for dialogs and property pages
// alike. A control the template lacks stops a debug build; a release build reads an empty text,
// no check and 0, and writes nothing.
//
// The text of an edit.
QString GetDlgItemText(const QWidget* dialog, int id);
void SetDlgItemText(const QWidget* dialog, int id, const QString& text);
// The integer an edit holds (leading blanks and sign allowed); 0 when it holds none.
int GetDlgItemInt(const QWidget* dialog, int id, bool* valid = nullptr);
// The check of a check box or radio button.
bool IsDlgButtonChecked(const QWidget* dialog, int id);
void CheckDlgButton(const QWidget* dialog, int id, bool on);
// Enables or disables a control; quiet when the template lacks it.
void EnableDlgItem(const QWidget* dialog, int id, bool on);
// A number box's range and its value, clamped into the range; a quiet change does not tell the
// box's listeners.
enum class Notify { Listeners, Quiet };
void SetDlgItemNumber(const QWidget* dialog, int id, int low, int high, int value,
                      Notify notify = Notify::Listeners);
int GetDlgItemNumber(const QWidget* dialog, int id);

// The button numbered buttonId of dialog opens the page of context in helpFile; both are asked
// for at each click, so a dialog may change its context after this.
void ConnectHelpButton(QWidget* dialog, int buttonId, std::function<QString()> helpFile,
                       std::function<DWORD()> context);

} // namespace platform
