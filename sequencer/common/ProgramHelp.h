#pragma once
// The program's manual: the help file whose pages the windows' and dialogs' Help opens, by the
// help contexts of the program's id table (rOstraIds.h, namespace help).
//
// GUI thread.

#include "rOstraIds.h"

#include <records/WinTypes.h>

#include <QString>

class QWidget;

// "Velotta.hlp" in the program folder. A dialog opened without the running program (on its own,
// as the tests open them) takes the one beside the engine library, which lies there too.
QString ProgramHelpFile();

// Opens the manual's page of context over window.
void ShowProgramHelp(QWidget* window, DWORD context);

namespace platform {
struct CommandUI;
}

// The help command (32903) of a view whose page is context: enabled, and opening the page; false
// for any other command.
bool OnViewHelpCommand(QWidget* view, UINT id, platform::CommandUI* ui, DWORD context);
