// The controls' tests run with an application object on the offscreen platform, a fixed style
// and palette, the library started from the build's program folder.
#include "Controls/CControlsApp.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QString error;
    if (!CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CControlsApp::ExitInstance();
    return result;
}
