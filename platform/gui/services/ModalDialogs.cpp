/*
 * Runs dialogs modally through a replaceable runner, with exec in the implementation given here,
 * and reports the outcome as a dialog button id.
 */
#include "platform/ModalDialogs.h"

#include "ServiceSlot.h"

#include <QDialog>

namespace platform {
namespace {

class ExecRunner final : public DialogRunner {
public:
    int Run(QDialog& dialog) override { return DialogResultFromExec(dialog.exec()); }
};

ServiceSlot<DialogRunner>& DialogRunnerSlot() {
    return SlotOf<DialogRunner, ExecRunner>();
}

} // namespace

int DialogResultFromExec(int execResult) {
    switch (execResult) {
    case QDialog::Accepted:
        return IDOK;
    case QDialog::Rejected:
        return IDCANCEL;
    default:
        // Other codes pass through: a dialog that ends with done(1005) reports 1005.
        return execResult;
    }
}

DialogRunner* InstallDialogRunner(DialogRunner* runner) {
    return DialogRunnerSlot().Install(runner);
}

int DoModal(QDialog& dialog) {
    return DialogRunnerSlot().Current().Run(dialog);
}

} // namespace platform
