#pragma once
// Starting other programs through an injectable service: the default starts the program
// directly (no shell reads the arguments), tests record what would have been started.

#include <records/WinTypes.h>

#include <QString>
#include <QStringList>

namespace platform {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts program (a path) with the arguments as they are; false when it cannot start.
    virtual bool Start(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) = 0;
};

// Installs launcher for the process (null: the default one); returns the one installed before.
ProcessLauncher* InstallProcessLauncher(ProcessLauncher* launcher);

// Starts the program detached from this one; FALSE when it cannot be started.
BOOL StartProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

} // namespace platform
