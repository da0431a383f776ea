#pragma once
// Widget classes that dialog templates name by class ("CZelBtn", "CLyricEdit", "CHrkWave"):
// a library registers a factory per class name, and the template loader makes those controls
// through it. GUI thread only. A library that can be unloaded removes its classes first.

#include <QString>

#include <functional>

class QWidget;

namespace platform {

using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

// Registers (or replaces) the factory of className.
void RegisterWidgetClass(const QString& className, WidgetFactory factory);
void UnregisterWidgetClass(const QString& className);

// A new widget of a registered class, or null when the class is not registered.
QWidget* CreateRegisteredWidget(const QString& className, QWidget* parent);

} // namespace platform
