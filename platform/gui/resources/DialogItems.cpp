/*
 * Reads and changes a dialog's controls by number. GetDlgItem finds a widget through its ctrlId
 * property, and the other helpers look a control up by number, then act on it as a line edit,
 * button or spin box. When the lookup gives null, setters do nothing and getters return an empty
 * string, false or 0. ConnectHelpButton ties a button to WinHelp.
 */
#include "platform/DialogItems.h"

#include "platform/Help.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

const char* const kCtrlId = "ctrlId";

} // namespace

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    if (!dialog)
        return nullptr;
    // The search covers nested widgets at every depth; with a duplicate number the first one found
    // wins.
    const auto controls = dialog->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QVariant number = control->property(kCtrlId);
        // Without the validity check, a widget that has no number would match id 0, since an
        // invalid QVariant converts to 0.
        if (number.isValid() && number.toInt() == id)
            return control;
    }
    return nullptr;
}

void DlgItemMissing(const QWidget* dialog, int id, const char* className, const QWidget* found) {
    const QWidget* window = dialog != nullptr ? dialog->window() : nullptr;
    // qFatal ends the program after the message, for example: dialog "Options" (QWidget) has no
    // QSpinBox numbered 1005: the control is a QLineEdit.
    qFatal("dialog \"%s\" (%s) has no %s numbered %d%s%s",
           window != nullptr ? qPrintable(window->windowTitle()) : "",
           dialog != nullptr ? dialog->metaObject()->className() : "no template", className, id,
           found != nullptr ? ": the control is a " : "",
           found != nullptr ? found->metaObject()->className() : "");
}

int GetDlgCtrlID(const QWidget* control) {
    return control ? control->property(kCtrlId).toInt() : 0;
}

QString GetDlgItemText(const QWidget* dialog, int id) {
    const auto* edit = GetDlgItemAs<QLineEdit>(dialog, id);
    return edit != nullptr ? edit->text() : QString();
}

void SetDlgItemText(const QWidget* dialog, int id, const QString& text) {
    if (auto* edit = GetDlgItemAs<QLineEdit>(dialog, id))
        edit->setText(text);
}

int GetDlgItemInt(const QWidget* dialog, int id, bool* valid) {
    const QByteArray text = GetDlgItemText(dialog, id).toLatin1();
    char* end = nullptr;
    const long value = std::strtol(text.constData(), &end, 10);
    if (valid != nullptr)
        *valid = end != text.constData();
    // Where long is wider than int, a plain cast would lose the value: "3000000000" becomes
    // 2147483647 here and still counts as valid.
    return int(std::clamp(value, long(INT_MIN), long(INT_MAX)));
}

bool IsDlgButtonChecked(const QWidget* dialog, int id) {
    const auto* button = GetDlgItemAs<QAbstractButton>(dialog, id);
    return button != nullptr && button->isChecked();
}

void CheckDlgButton(const QWidget* dialog, int id, bool on) {
    if (auto* button = GetDlgItemAs<QAbstractButton>(dialog, id))
        button->setChecked(on);
}

void EnableDlgItem(const QWidget* dialog, int id, bool on) {
    if (QWidget* control = GetDlgItem(dialog, id))
        control->setEnabled(on);
}

void SetDlgItemNumber(const QWidget* dialog, int id, int low, int high, int value, Notify notify) {
    if (auto* box = GetDlgItemAs<QSpinBox>(dialog, id)) {
        const QSignalBlocker quiet(notify == Notify::Quiet ? box : nullptr);
        box->setRange(low, high);
        // The range must be set first, or the box would cut the value to its old limits. std::max
        // keeps clamp's bounds in order: low 5 and high 2 give 5.
        box->setValue(std::clamp(value, low, std::max(low, high)));
    }
}

int GetDlgItemNumber(const QWidget* dialog, int id) {
    const auto* box = GetDlgItemAs<QSpinBox>(dialog, id);
    return box != nullptr ? box->value() : 0;
}

void ConnectHelpButton(QWidget* dialog, int buttonId, std::function<QString()> helpFile,
                       std::function<DWORD()> context) {
    // The dialog is the connection's context, so its destruction also ends the handler that holds
    // its pointer. Both functions are called anew at each click.
    if (auto* help = GetDlgItemAs<QAbstractButton>(dialog, buttonId))
        QObject::connect(help, &QAbstractButton::clicked, dialog,
                         [dialog, helpFile = std::move(helpFile), context = std::move(context)] {
                             WinHelp(dialog, helpFile(), HELP_CONTEXT, context());
                         });
}

} // namespace platform
