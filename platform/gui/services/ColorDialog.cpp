#include "platform/ColorDialog.h"

#include "ServiceSlot.h"

#include <QColorDialog>

namespace platform {
namespace {

class WidgetColorDialog final : public ColorDialogService {
public:
    std::optional<QColor> Choose(QWidget* parent, const QColor& initial) override {
        QColorDialog dialog(initial, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    }
};

ServiceSlot<ColorDialogService>& Slot() {
    return SlotOf<ColorDialogService, WidgetColorDialog>();
}

} // namespace

ColorDialogService* InstallColorDialogService(ColorDialogService* service) {
    return Slot().Install(service);
}

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) {
    return Slot().Current().Choose(parent, initial);
}

} // namespace platform
