#pragma once
// The running program in a private folder, with scripted message boxes and a launcher that only
// records, for the tests of song windows and their child windows.

#include "app/CSequencerApp.h"
#include "document/COstraDoc.h"
#include "songwindow/CMusicFrame.h"

#include "ShellTestSupport.h"

#include "platform/testing/ScriptedDialogs.h"
#include "platform/testing/ScriptedServices.h"
#include "seqcore/CMusic.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

class SongWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's lock and bus endpoints live in the test's own folder.
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    }
    void TearDown() override {
        if (app != nullptr)
            app->ExitInstance();
        app.reset();
        qputenv("XDG_RUNTIME_DIR", m_runtime);
    }

    // Starts the program with config as "Config.ini" (none when empty).
    void Start(const std::string& config = {}) {
        if (!config.empty())
            ScratchFolder::WriteText(folder.File("Config.ini"), config);
        app = std::make_unique<CSequencerApp>(folder.Path());
        // The device sheet that a song without an output port opens at start is cancelled.
        const platform::testing::ScriptedDialogs startUp;
        ASSERT_TRUE(app->InitInstance({QStringLiteral("/nologo")}));
        window = app->GetCurrentSongWindow();
        ASSERT_NE(window, nullptr);
        song = window->GetMusic();
    }

    // Deletes the windows that closed.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScratchFolder runtime;
    shelltest::ProgramFolder folder;
    platform::testing::ScriptedMessageBoxes boxes;
    platform::testing::RecordingLauncher launcher;
    std::unique_ptr<CSequencerApp> app;
    CMusicFrame* window = nullptr;
    CMusic* song = nullptr;

private:
    QByteArray m_runtime;
};
