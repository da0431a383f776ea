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

int GetDlgCtrlID(const QWidget* control) {
    return control ? control->property(kCtrlId).toInt() : 0;
}

} // namespace platform
