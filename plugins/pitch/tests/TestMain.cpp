// The plug-in's tests run with a widget application on the offscreen platform, a fixed style and
// the engine's bundle and controls library started, as the sequencer starts them.
#include "Controls/CControlsApp.h"
#include "seqcore/CSeqcoreApp.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    if (!CSeqcoreApp::InitInstance(QStringLiteral(VELOTTA_BIN_DIR)) ||
        !CControlsApp::InitInstance(nullptr, QStringLiteral(VELOTTA_BIN_DIR)))
        return 1;
    const int result = RUN_ALL_TESTS();
    CControlsApp::ExitInstance();
    CSeqcoreApp::ExitInstance();
    return result;
}
