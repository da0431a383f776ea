#include "ExitRescue.h"

#include <QString>
#include <QtGlobal>

#include <utility>

namespace {

std::function<void()> g_rescue;
QtMessageHandler g_previous = nullptr;

// What Qt's X11 platform says just before it ends the program over a broken connection.
bool DisplayLost(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (DisplayLost(type, message)) {
        // Taken out first: the rescue runs once, whatever it reports.
        const std::function<void()> rescue = std::exchange(g_rescue, nullptr);
        if (rescue)
            rescue();
    }
    if (g_previous != nullptr)
        g_previous(type, context, message);
}

} // namespace

ExitRescue::ExitRescue(std::function<void()> rescue) {
    g_rescue = std::move(rescue);
    g_previous = qInstallMessageHandler(&OnMessage);
}

ExitRescue::~ExitRescue() {
    qInstallMessageHandler(std::exchange(g_previous, nullptr));
    g_rescue = nullptr;
}
