#pragma once
// What the command line asks of the program: a song to open, to print or to print to a given
// printer, or to remove the program's registration; and whether the start-up picture shows.
// Switches start with "/" or "-": /p (print), /pt (print to: file, printer, driver, port),
// /dde, /nologo, /unregister (or /unregserver), /embedding (or /automation).

#include <QString>
#include <QStringList>

struct CommandLine {
    enum Action { NEW, OPEN, PRINT, PRINT_TO, DDE, UNREGISTER };

    Action action = NEW;
    QString file;
    QString printer;
    bool showSplash = true;
    bool embedded = false;

    static CommandLine Parse(const QStringList& arguments);
};
