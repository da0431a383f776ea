#pragma once
// Running modal dialogs through an injectable runner: the default runs QDialog::exec, tests
// install a scripted runner that fills in and ends the dialog without blocking.

#include <records/WinTypes.h>

class QDialog;

namespace platform {

// The one mapping of QDialog::exec results: Accepted (1) is IDOK, Rejected (0) is IDCANCEL
// (2); any other code a dialog ends with through done() stays as it is.
int DialogResultFromExec(int execResult);

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Runs the dialog modally; returns IDOK, IDCANCEL or the dialog's own end code.
    virtual int Run(QDialog& dialog) = 0;
};

// Installs runner for the process (null: the default one); returns the one installed before.
DialogRunner* InstallDialogRunner(DialogRunner* runner);

// Runs dialog modally with the installed runner.
int DoModal(QDialog& dialog);

} // namespace platform
