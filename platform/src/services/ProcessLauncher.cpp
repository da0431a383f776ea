/*
 * Starts other programs through a replaceable launcher, by default as detached processes that
 * outlive this one. StartProgram asks the slot for the launcher at each call, so an installed one
 * takes effect at once.
 */
#include "platform/ProcessLauncher.h"

#include "ServiceSlot.h"

#include <QProcess>

namespace platform {
namespace {

class DetachedLauncher final : public ProcessLauncher {
public:
    bool Start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

ServiceSlot<ProcessLauncher>& LauncherSlot() {
    return SlotOf<ProcessLauncher, DetachedLauncher>();
}

} // namespace

ProcessLauncher* InstallProcessLauncher(ProcessLauncher* launcher) {
    return LauncherSlot().Install(launcher);
}

// TRUE says that the program was started, not that it finished or succeeded.
BOOL StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder) {
    return LauncherSlot().Current().Start(program, arguments, workingFolder) ? TRUE : FALSE;
}

} // namespace platform
