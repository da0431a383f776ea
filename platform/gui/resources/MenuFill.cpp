/*
 * Builds Qt menus from menu descriptions: AddItem handles one item and calls FillMenu for a popup,
 * so submenus nest to any depth.
 */
#include "platform/MenuTemplate.h"

#include <QMenu>
#include <QMenuBar>

namespace platform {
namespace {

void AddItem(QWidget* target, const MenuItem& item, const MenuActionFor& actionFor) {
    switch (item.kind) {
    case MenuItem::Kind::Separator: {
        auto* separator = new QAction(target);
        separator->setSeparator(true);
        target->addAction(separator);
        break;
    }
    case MenuItem::Kind::Popup: {
        // Parented to the target, which then deletes it; addAction alone takes no ownership.
        auto* popup = new QMenu(item.text, target);
        FillMenu(popup, item.items, actionFor);
        target->addAction(popup->menuAction());
        break;
    }
    case MenuItem::Kind::Command:
        // A null action leaves the command out of the menu; separators and popups are added
        // without asking.
        if (QAction* action = actionFor(item))
            target->addAction(action);
        break;
    }
}

} // namespace

void FillMenuBar(QMenuBar* bar, const MenuTemplate& menu, const MenuActionFor& actionFor) {
    for (const auto& item : menu)
        AddItem(bar, item, actionFor);
}

void FillMenu(QMenu* target, const std::vector<MenuItem>& items, const MenuActionFor& actionFor) {
    for (const auto& item : items)
        AddItem(target, item, actionFor);
}

} // namespace platform
