#include "platform/DialogItems.h"

namespace platform {
namespace {

const char* const kCtrlId = "ctrlId";

} // namespace

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    if (!dialog)
        return nullptr;
    const auto controls = dialog->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QVariant number = control->property(kCtrlId);
        if (number.isValid() && number.toInt() == id)
            return control;
    }
    return nullptr;
}

void DlgItemMissing(const QWidget* dialog, int id, const char* className, const QWidget* found) {
    const QWidget* window = dialog != nullptr ? dialog->window() : nullptr;
    qFatal("dialog \"%s\" (%s) has no %s numbered %d%s%s",
           window != nullptr ? qPrintable(window->windowTitle()) : "",
           dialog != nullptr ? dialog->metaObject()->className() : "no template", className, id,
           found != nullptr ? ": the control is a " : "",
           found != nullptr ? found->metaObject()->className() : "");
}

int GetDlgCtrlID(const QWidget* control) {
    return control ? control->property(kCtrlId).toInt() : 0;
}

} // namespace platform
