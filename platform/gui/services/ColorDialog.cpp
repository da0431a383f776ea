/*
 * Lets the user pick a colour through a replaceable service, with Qt's own dialog as the
 * implementation named for the slot.
 */
#include "platform/ColorDialog.h"

#include "ServiceSlot.h"

#include <QColorDialog>

namespace platform {
namespace {

class WidgetColorDialog final : public ColorDialogService {
public:
    std::optional<QColor> Choose(QWidget* parent, const QColor& initial) override {
        QColorDialog dialog(initial, parent);
        // Cancelling gives nothing rather than the initial colour, so a caller can tell it from
        // accepting that colour unchanged.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    }
};

ServiceSlot<ColorDialogService>& ColorDialogSlot() {
    return SlotOf<ColorDialogService, WidgetColorDialog>();
}

} // namespace

ColorDialogService* InstallColorDialogService(ColorDialogService* service) {
    return ColorDialogSlot().Install(service);
}

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) {
    return ColorDialogSlot().Current().Choose(parent, initial);
}

} // namespace platform
