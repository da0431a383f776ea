// The sequencer program Velotta.
#include "app/CSequencerApp.h"
#include "app/ExitRescue.h"
#include "dialogs/EditingDialogsService.h"
#include "editors/controller/CControllerView.h"
#include "editors/pianoroll/CPRollView.h"
#include "editors/score/CStaffView.h"
#include "grid/CEListView.h"
#include "grid/CSysExView.h"
#include "grid/TrackWindowPanes.h"

#include "platform/TerminationSignal.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velotta"));
    // The desktop entry the release build installs, whose icon the desktop shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("velotta"));
    // The program ends when its last song window goes, not when the start-up picture closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The panes of the song's child windows.
    InstallTrackWindowPanes();
    InstallEventListPane();
    InstallSysExPane();
    CPRollView::Install();
    CStaffView::Install();
    InstallControllerView();
    CSequencerApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1)))
        return app.ExitInstance();
    // The editing dialogs over the program's bundle, for as long as the program runs.
    CEditingDialogsService dialogs(*app.Resources());
    InstallEditingDialogs(&dialogs);
    platform::TerminationSignal terminate([&app] { app.OnSessionEnd(); });
    std::optional<ExitRescue> displayLost(std::in_place, [&app] { app.RescueModifiedSongs(); });
    QApplication::exec();
    displayLost.reset();
    const int result = app.ExitInstance();
    InstallEditingDialogs(nullptr);
    return result;
}
