/*
 * Finds the manual, opens it at a context's page, and answers a view's Help command both when its
 * state is asked for and when it is carried out.
 */
#include "common/ProgramHelp.h"

#include "rOstraIds.h"

#include "app/CSequencerApp.h"

#include "platform/Help.h"
#include "platform/SharedLibrary.h"
#include "seqcore/CEngine.h"

#include <QDir>

QString ProgramHelpFile() {
    if (const CSequencerApp* app = CSequencerApp::Instance())
        return app->HelpPath();
    // GetEngine's address lies inside the engine library, so this gives that library's folder,
    // whichever program loaded it.
    const auto folder = platform::ModuleFolderOf(reinterpret_cast<const void*>(&GetEngine));
    return QDir(QString::fromStdString(folder.string())).filePath(QStringLiteral("Velotta.hlp"));
}

void ShowProgramHelp(QWidget* window, DWORD context) {
    platform::WinHelp(window, ProgramHelpFile(), HELP_CONTEXT, context);
}

bool OnViewHelpCommand(QWidget* view, UINT id, platform::CommandUI* ui, DWORD context) {
    if (id != cmd::Help)
        return false;
    if (ui != nullptr) {
        ui->handled = true; // enabled, with no update handler of its own
        return false;
    }
    ShowProgramHelp(view, context);
    return true;
}
