#pragma once
// Menus of the resource bundles, in a small indented text form:
//
//   # a comment
//   &File
//       &New Song Window\tCtrl+N = 32796
//       -
//       &Print... = 57607 grayed
//       Recent Files
//           (none) = 57616 grayed
//   &Help
//       &About = 57664 checked
//
// A line "text = number [grayed] [checked]" is a command; "-" a separator; any other line opens a
// popup whose items are the following lines indented deeper. "\t" in a text separates the label
// from its shortcut text.

#include <records/WinTypes.h>

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace platform {

struct MenuItem {
    enum class Kind { Command, Popup, Separator };
    Kind kind = Kind::Command;
    QString text;
    UINT id = 0;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuItem> items; // of a popup
};

using MenuTemplate = std::vector<MenuItem>;

// Reads the text form; nothing (and the line's number in errorLine) when a line is malformed.
std::optional<MenuTemplate> ParseMenuTemplate(const QString& text, int* errorLine = nullptr);

// Fills a menu bar or a menu with the template's popups, separators and commands. actionFor
// gives the action of each command (the program keeps one action per command number); a command
// it answers with null is left out.
using MenuActionFor = std::function<QAction*(const MenuItem&)>;
void FillMenuBar(QMenuBar* bar, const MenuTemplate& menu, const MenuActionFor& actionFor);
void FillMenu(QMenu* target, const std::vector<MenuItem>& items, const MenuActionFor& actionFor);

} // namespace platform
