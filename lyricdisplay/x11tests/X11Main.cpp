// The display's tests on a real X11 server: an Xvfb of their own is started before the
// application object, which then runs on the xcb platform with a fixed style and palette. Without
// Xvfb the cases skip themselves.
#include "platform/testing/XServer.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

// Video plays through GStreamer and PulseAudio, which keep some of their allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\nleak:libglib-2.0.so\nleak:libgstreamer-1.0.so\nleak:libX11.so\n"
           "leak:libxcb\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    platform::testing::XServer server;
    if (server.Start())
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
