#include "platform/WidgetFactory.h"

#include <QHash>

namespace platform {
namespace {

QHash<QString, WidgetFactory>& Factories() {
    // Never destroyed: a library's exit-time destructor may unregister its classes late.
    static auto* factories = new QHash<QString, WidgetFactory>;
    return *factories;
}

} // namespace

void RegisterWidgetClass(const QString& className, WidgetFactory factory) {
    Factories().insert(className, std::move(factory));
}

void UnregisterWidgetClass(const QString& className) {
    Factories().remove(className);
}

QWidget* CreateRegisteredWidget(const QString& className, QWidget* parent) {
    const auto it = Factories().constFind(className);
    return it == Factories().cend() ? nullptr : (*it)(parent);
}

} // namespace platform
