// Tuno32: the karaoke lyric display.

#include "app/CTuno32App.h"

#include "platform/SharedLibrary.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CTuno32App app;
    if (!app.InitInstance(platform::ProgramFolder()))
        return app.ExitCode();
    return application.exec();
}
