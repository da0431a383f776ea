// Tuno32: the karaoke lyric display.

#include "app/CTuno32App.h"

#include "platform/SharedLibrary.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The desktop entry the release build installs, whose icon the desktop shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("tuno32"));
    CTuno32App app;
    if (!app.InitInstance(platform::ProgramFolder()))
        return app.ExitCode();
    return application.exec();
}
