#include "platform/Help.h"

#include "ServiceSlot.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {

class BrowserHelp final : public HelpService {
public:
    bool Show(const HelpRequest& request) override {
        if (request.command == HELP_QUIT)
            return true;
        const QString page = HelpPagePath(request.helpFile, request.command, request.context);
        return !page.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    }
};

ServiceSlot<HelpService>& HelpSlot() {
    return SlotOf<HelpService, BrowserHelp>();
}

} // namespace

HelpService* InstallHelpService(HelpService* service) {
    return HelpSlot().Install(service);
}

BOOL WinHelp(QWidget* parent, const QString& helpFile, UINT command, DWORD context) {
    return HelpSlot().Current().Show({parent, helpFile, command, context}) ? TRUE : FALSE;
}

QString HelpPagePath(const QString& helpFile, UINT command, DWORD context) {
    QString page;
    if (command == HELP_CONTEXT)
        page = QStringLiteral("%1.html").arg(context);
    else if (command == HELP_CONTENTS || command == HELP_FINDER)
        page = QStringLiteral("index.html");
    else
        return {};
    const QFileInfo file(helpFile);
    const QString path = QDir(file.absolutePath()).filePath(file.completeBaseName() + u'/' + page);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace platform
