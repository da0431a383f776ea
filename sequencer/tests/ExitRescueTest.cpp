// The rescue of modified songs when the display connection breaks: it runs once, on the report
// that comes before Qt's exit, and every message still reaches the handler installed before.
#include "app/ExitRescue.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QStringList g_seen;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_seen << message;
}

constexpr char kBroken[] = "The X11 connection broke (error 1). Did the X11 server die?";

TEST(ExitRescue, RunsOnceWhenTheDisplayConnectionBreaks) {
    g_seen.clear();
    const QtMessageHandler before = qInstallMessageHandler(&Record);
    int rescues = 0;
    {
        ExitRescue rescue([&rescues] { ++rescues; });
        qWarning("QWidget::repaint: Recursive repaint detected");
        qInfo("The X11 connection broke, as an information");
        EXPECT_EQ(rescues, 0) << "only the warning of a broken connection rescues";
        qWarning(kBroken);
        EXPECT_EQ(rescues, 1);
        qWarning(kBroken);
        EXPECT_EQ(rescues, 1) << "the songs are rescued once";
    }
    EXPECT_EQ(g_seen.size(), 4) << "every message reaches the handler installed before";
    // Gone: the handler before is back and a broken connection rescues nothing.
    qWarning(kBroken);
    EXPECT_EQ(rescues, 1);
    EXPECT_EQ(g_seen.size(), 5);
    qInstallMessageHandler(before);
}

} // namespace
