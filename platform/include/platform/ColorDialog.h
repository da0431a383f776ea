#pragma once
// The colour chooser through an injectable service: the default shows a QColorDialog, tests
// install a scripted one.

#include <QColor>

#include <optional>

class QWidget;

namespace platform {

class ColorDialogService {
public:
    virtual ~ColorDialogService() = default;
    // The chosen colour; nothing when the user cancelled.
    virtual std::optional<QColor> Choose(QWidget* parent, const QColor& initial) = 0;
};

// Installs service for the process (null: the default one); returns the one installed before.
ColorDialogService* InstallColorDialogService(ColorDialogService* service);

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial);

} // namespace platform
