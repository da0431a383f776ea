/*
 * Opens and closes help pages through a replaceable service. WinHelp turns a help file, command
 * and context into a page path, OpenHelpPage checks a page given directly, and the current service
 * gets the request. The path is empty when no such page exists, which WindowHelp answers with
 * false.
 */
#include "platform/Help.h"

#include "HelpWindow.h"
#include "ServiceSlot.h"

#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

class WindowHelp final : public HelpService {
public:
    bool Show(const HelpRequest& request) override {
        // Checked before the page, because HELP_QUIT resolves to no page at all.
        if (request.command == HELP_QUIT) {
            HelpWindow::CloseAll();
            return true;
        }
        if (request.page.isEmpty())
            return false;
        HelpWindow::ShowPage(request.parent, request.page);
        return true;
    }
};

ServiceSlot<HelpService>& HelpSlot() {
    return SlotOf<HelpService, WindowHelp>();
}

} // namespace

HelpService* InstallHelpService(HelpService* service) {
    return HelpSlot().Install(service);
}

BOOL WinHelp(QWidget* parent, const QString& helpFile, UINT command, DWORD context) {
    const QString page = HelpPagePath(helpFile, command, context);
    return HelpSlot().Current().Show({parent, helpFile, command, context, page}) ? TRUE : FALSE;
}

BOOL OpenHelpPage(QWidget* parent, const QString& page) {
    const QString found = QFileInfo(page).isFile() ? QFileInfo(page).absoluteFilePath() : QString();
    return HelpSlot().Current().Show({parent, {}, HELP_CONTENTS, 0, found}) ? TRUE : FALSE;
}

QString HelpFolder(const QString& helpFile) {
    const QFileInfo file(helpFile);
    // The folder sits beside the help file: /opt/app/manual.hlp gives /opt/app/manual.help, and
    // context 105 then names 105.html in it.
    return QDir(file.absolutePath()).filePath(file.completeBaseName() + QStringLiteral(".help"));
}

QString HelpPagePath(const QString& helpFile, UINT command, DWORD context) {
    QString page;
    if (command == HELP_CONTEXT)
        page = QStringLiteral("%1.html").arg(context);
    else if (command == HELP_CONTENTS || command == HELP_FINDER)
        page = QStringLiteral("index.html");
    else
        return {};
    // An empty name would otherwise turn into a relative .help folder.
    if (helpFile.isEmpty())
        return {};
    const QString path = QDir(HelpFolder(helpFile)).filePath(page);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace platform
