#pragma once
// What the lyric display's fuzz targets share: one offscreen application for the process, a
// message box service that answers at once, and display frames made from a "config.ini".

#include "FuzzFolder.h"

#include "frame/CTuno32Frame.h"

#include "platform/testing/ScriptedServices.h"

#include <QApplication>

#include <filesystem>
#include <memory>

namespace fuzz {

// The application, made before the first input so that what Qt keeps for the whole process is
// not taken for a leak of that input.
inline void StartDisplayApplication() {
    static int argc = 1;
    static char name[] = "Tuno32";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_FONT_DPI", "96");
        return new QApplication(argc, argv);
    }();
    static platform::testing::ScriptedMessageBoxes boxes;
    (void)application;
}

// A shown display frame (without resource bundle) on the settings file config.
inline std::unique_ptr<CTuno32Frame> MakeFrame(const std::filesystem::path& config) {
    FrameSetup setup;
    setup.programFolder = config.parent_path();
    setup.configPath = config;
    auto frame = std::make_unique<CTuno32Frame>(setup);
    frame->show();
    return frame;
}

// Runs what the frame posted to itself.
inline void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace fuzz
