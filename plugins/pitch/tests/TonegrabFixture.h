#pragma once
// A song of the engine and the plug-in loaded from the program's "PlugIns" folder by the engine's
// host, listening to a wave file through the WAV-file input device on a hand-driven clock. A run
// opens the dialog through the plug-in's run entry; the test's dialog script presses its buttons
// and drives the recogniser's analysis ticks one by one.

#include "JumpClock.h"
#include "SongFixture.h"
#include "SteppedWaveInDevice.h"
#include "rtonegrabIds.h"

#include "CHrkRecognizer.h"
#include "CKeyRecognitionDlg.h"
#include "TonegrabModule.h"

#include "seqcore/CPlugIn.h"

#include "platform/DialogItems.h"
#include "platform/WaveInDevice.h"
#include "platform/WindowMessages.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

class TonegrabTest : public SongTest {
protected:
    static std::string PlugInPath() {
        return std::string(VELOTTA_BIN_DIR) + "/PlugIns/tonegrab.so";
    }

    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(plugIn->Load(PlugInPath().c_str()));
        recognizer = CTonegrabApp::Recognizer();
        ASSERT_NE(recognizer, nullptr);
        recognizer->SetClock(clock);
        // The recogniser lives as long as the library: every test starts from its first settings.
        recognizer->SetHarmony(1);
        recognizer->SetSampleRate(11025);
        recognizer->SetSampleBits(16);
        recognizer->SetRange(1024, 2756.25f);
        recognizer->Frames().Clear();
    }

    void TearDown() override {
        recognizer->Stop();
        platform::UseSystemWaveInDevices();
        recognizer->CheckDevices();
        recognizer->SetClock(platform::SystemClock());
        plugIn.reset();
        SongTest::TearDown();
    }

    // The recogniser listens to this file from now on.
    void Listen(const std::string& file) {
        auto device = std::make_shared<platform::WaveFileInDevice>(file, clock);
        ASSERT_EQ(device->LoadResult(), 0) << file;
        stepped.reset();
        platform::SetWaveInDevices({device});
        recognizer->CheckDevices();
        recognizer->SetSampleRate(11025);
    }

    // The same through a device that captures on the test's thread at each tick, for long takes.
    void ListenStepped(const std::string& file) {
        stepped = std::make_shared<SteppedWaveInDevice>(file, clock);
        ASSERT_TRUE(stepped->Loaded()) << file;
        platform::SetWaveInDevices({stepped});
        recognizer->CheckDevices();
        recognizer->SetSampleRate(11025);
    }

    void ListenToSilence() {
        stepped.reset();
        platform::SetWaveInDevices({std::make_shared<platform::NullWaveInDevice>(clock)});
        recognizer->CheckDevices();
    }

    // One analysis tick after ms of capture: the device delivers what fell due, then the
    // recogniser's timer fires and the notices reach the windows.
    void Tick(long ms = 25) {
        clock.Advance(ms);
        if (stepped)
            stepped->Step();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (recognizer->WaveIn().IsStarted() &&
               recognizer->WaveIn().CaptureLagMs() > kBufferMs &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        platform::SendMessage(recognizer->Handle(), WM_TIMER, CHrkRecognizer::kTimerId, 0);
        QCoreApplication::sendPostedEvents();
    }

    static void Press(QDialog& dialog, int id) {
        auto* button = platform::GetDlgItemAs<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // Chooses the first entry that starts with text, as a user would.
    static void Choose(QDialog& dialog, int id, const QString& text) {
        auto* list = platform::GetDlgItemAs<QComboBox>(&dialog, id);
        ASSERT_NE(list, nullptr) << id;
        const int entry = list->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(entry, 0) << text.toStdString();
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    }

    // Runs the plug-in on the song: the dialog starts recognition without MIDI Sync, listens for
    // ms, stops, lets inspect look at it, and presses OK.
    int RunListening(long ms, const std::function<void(QDialog&)>& prepare = {},
                     const std::function<void(QDialog&)>& inspect = {}) {
        dialogs.Then([&](QDialog& dialog) {
            // Timed by the test's clock alone: the song does not play along.
            platform::GetDlgItemAs<QAbstractButton>(&dialog, ctl::recognition::MidiSync)
                ->setChecked(false);
            if (prepare)
                prepare(dialog);
            Press(dialog, ctl::recognition::Start);
            for (long t = 0; t < ms; t += 25)
                Tick();
            Press(dialog, ctl::recognition::Start);
            if (inspect)
                inspect(dialog);
            return platform::testing::ScriptedDialogs::Accept()(dialog);
        });
        return plugIn->Run(song, nullptr);
    }

    // Ticks of the capture buffers: the lag the device may leave at a tick.
    static constexpr long kBufferMs = 15;

    JumpClock clock;
    std::shared_ptr<SteppedWaveInDevice> stepped; // the device of ListenStepped
    std::unique_ptr<CPlugIn> plugIn = std::make_unique<CPlugIn>();
    CHrkRecognizer* recognizer = nullptr;
    platform::testing::ScriptedDialogs dialogs;
    platform::testing::ScriptedMessageBoxes boxes;
};
