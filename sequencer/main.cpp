// The sequencer program Velotta.
#include "editors/controller/CControllerView.h"
#include "editors/score/CStaffView.h"
#include "shell/CSequencerApp.h"
#include "shell/TerminationSignal.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velotta"));
    // The program ends when its last song window goes, not when the start-up picture closes.
    QApplication::setQuitOnLastWindowClosed(false);
    CStaffView::Install();
    InstallControllerView();
    CSequencerApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1)))
        return app.ExitInstance();
    TerminationSignal terminate([&app] { app.OnAppExit(0); });
    QApplication::exec();
    return app.ExitInstance();
}
