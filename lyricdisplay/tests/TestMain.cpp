// The display's tests run with an application object on the offscreen platform with a fixed
// style and palette.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

// Video plays through GStreamer and PulseAudio, which keep some of their allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\nleak:libglib-2.0.so\nleak:libgstreamer-1.0.so\n";
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
