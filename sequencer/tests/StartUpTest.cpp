#include "app/CSequencerApp.h"

#include "app/CSplashWnd.h"
#include "common/MusicFont.h"
#include "document/COstraDoc.h"
#include "rOstraIds.h"
#include "songwindow/CMusicFrame.h"

#include "JumpClock.h"
#include "LyricDisplayPeer.h"
#include "ShellTestSupport.h"

#include "midiport32/PlayTimer.h"
#include "platform/MessageBus.h"
#include "platform/SoftSynthDevice.h"
#include "platform/testing/EventLoop.h"
#include "platform/testing/RecordingMidiOutDevice.h"
#include "platform/testing/ScriptedDialogs.h"
#include "platform/testing/ScriptedServices.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"
#include "seqcore/LyricProtocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shelltest::ProgramFolder;

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's lock and bus endpoints live in the test's own folder.
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_runtime); }

    // Deletes the windows that closed.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<QString> Messages() const {
        std::vector<QString> texts;
        for (const auto& request : boxes.Asked())
            texts.push_back(request.text);
        return texts;
    }

    ScratchFolder runtime;
    platform::testing::ScriptedMessageBoxes boxes;
    // Cancels the device sheet that a start without output ports opens.
    platform::testing::ScriptedDialogs dialogs;
    QByteArray m_runtime;
};

TEST_F(StartUpTest, StartsWithOneEmptySongWindowAndEndsInOrder) {
    ProgramFolder folder;
    ScratchFolder::WriteText(folder.File("Config.ini"),
                             "[TimerSystem]\nType=2\nResolution=5\nDelay=3\n");
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    EXPECT_TRUE(boxes.Asked().empty());
    CEngine* engine = GetEngine();
    ASSERT_NE(engine->GetEngineBlock(), nullptr);
    EXPECT_EQ(engine->GetBitType(), 32);
    EXPECT_EQ(engine->GetTimerResolution(), 5u);
    EXPECT_EQ(engine->GetTimerDelay(), 3u);
    EXPECT_NE(engine->GetMsgCtrlWnd(), nullptr);

    ASSERT_EQ(app.GetSongWindowCount(), 1);
    CMusicFrame* window = app.GetCurrentSongWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - Velotta"));
    EXPECT_FALSE(window->GetDocument()->GetMusic()->IsDataChange());
    ASSERT_FALSE(window->menuBar()->actions().isEmpty());
    EXPECT_EQ(window->menuBar()->actions().front()->menu()->actions().size(), 16);

    // The shared resources.
    EXPECT_EQ(app.UndoNames().size(), CSequencerApp::kUndoNames);
    EXPECT_EQ(app.UndoNames().front(), QStringLiteral("Edit"));
    // The programs' pictures, then those of drums, wave, video and lyrics.
    EXPECT_EQ(app.Instruments().Map().size(), 132);
    EXPECT_EQ(app.Instruments().Rows(), 9);
    EXPECT_EQ(app.Instruments().Cells().size(), QSize(16 * 48, 9 * 48));
    EXPECT_FALSE(app.Icon(509).isNull());
    EXPECT_NE(app.Cursor(140).shape(), Qt::ArrowCursor);
    EXPECT_EQ(app.BalloonTip(0).Width(), 120);
    EXPECT_EQ(app.BalloonTip(2).Height(), 100);
    EXPECT_TRUE(MusicFont::IsInstalled());

    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(engine->GetEngineBlock(), nullptr);
    EXPECT_FALSE(engine->IsTransferLoaded());
    EXPECT_EQ(app.GetSongWindowCount(), 0);
}

// A first start has no "Config.ini": the device sheet opens at once with the software
// synthesizer proposed as output port 0, OK alone gives the song that port, and a song opened
// afterwards plays its notes through it. Where the synthesizer cannot sound, the status bar
// says so and the start goes on.
TEST_F(StartUpTest, AFirstStartOffersTheSynthesizerAndTheSongThenSounds) {
    JumpClock clock;
    midiport32::SetPlayTimerClock(&clock);
    auto synthesizer =
        std::make_shared<platform::testing::RecordingMidiOutDevice>(clock, "Software Synthesizer");
    platform::SetMidiOutDevices({synthesizer});
    ProgramFolder folder;
    QStringList proposed;
    dialogs.Then(platform::testing::ScriptedDialogs::Accept([&](QDialog& sheet) {
        for (auto* list : sheet.findChildren<QListWidget*>()) {
            if (list->property("ctrlId").toInt() == ctl::device::OutPorts) {
                for (int row = 0; row < list->count(); ++row)
                    proposed << list->item(row)->text();
            }
        }
    }));
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(dialogs.Runs()[0].title, QStringLiteral("MIDI Devices"));
    EXPECT_EQ(proposed,
              QStringList{QStringLiteral("Port(1) : [usable] MIDI mapper (Software Synthesizer)")});
    CMusicFrame* window = app.GetCurrentSongWindow();
    CMusic* song = window->GetMusic();
    ASSERT_EQ(song->GetNumOutPorts(), 1);
    EXPECT_EQ(song->OutPortToDevice(0), CMIDIOutDeviceManager::MAPPER);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Ready"));

    // A song opened now plays through that port.
    const std::string path = folder.File("first.mid");
    {
        CMusic* maker = GetEngine()->CreateMusic(-1);
        shelltest::FillSong(maker);
        ASSERT_EQ(maker->Save(path.c_str(), 3, 1), 1);
        GetEngine()->DeleteMusic(maker->GetNumber());
    }
    ASSERT_TRUE(window->GetDocument()->OpenFile(path.c_str()));
    ASSERT_EQ(song->GetNumOutPorts(), 1);
    ASSERT_TRUE(window->Router().Execute(cmd::PlayPause));
    ASSERT_TRUE(song->IsPlay());
    for (int ms = 0; ms < 5000; ms += 10) {
        clock.Advance(10);
        midiport32::RunDuePlayTicks();
    }
    int noteOns = 0;
    for (const auto& message : synthesizer->Messages())
        noteOns += (message.Status() & 0xF0) == 0x90 && message.bytes[2] > 0;
    EXPECT_GE(noteOns, 6) << "three notes of each track";
    song->Stop(0, 1);
    app.ExitInstance();
    EXPECT_TRUE(boxes.Asked().empty());

    // The next start finds the port in "Config.ini" and asks nothing. A synthesizer that found
    // no audio device (as on a machine without sound) is named in the status bar, not in a box.
    auto synthesizer2 = std::make_shared<platform::SoftSynthDevice>(std::string());
    platform::SetMidiOutDevices({synthesizer2});
    CSequencerApp again(folder.Path());
    ASSERT_TRUE(again.InitInstance({QStringLiteral("/nologo")}));
    EXPECT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(again.GetCurrentSongWindow()->GetMusic()->GetNumOutPorts(), 1);
    ASSERT_TRUE(synthesizer2->IsOpen());
    EXPECT_EQ(again.GetCurrentSongWindow()->statusBar()->currentMessage() ==
                  again.Resources()->LoadString(str::NoAudioDevice),
              synthesizer2->IsSilent());
    EXPECT_TRUE(boxes.Asked().empty());
    again.ExitInstance();
    platform::UseSystemMidiOutDevices();
    midiport32::SetPlayTimerClock(nullptr);
}

// Menu shortcuts pressed at once after start, while the start-up picture shows: the first key
// hides the picture, the shortcut then runs its command, and its dialog takes its answer.
TEST_F(StartUpTest, ShortcutsPressedAtOnceAfterStartOpenDialogsThatWork) {
    ProgramFolder folder;
    // An output port, so that no device sheet takes the picture's place.
    ScratchFolder::WriteText(folder.File("Config.ini"),
                             "[MIDIOutDevicePortMap]\nNumberOfPorts=1\nPort0:DeviceNumber=-2\n");
    const std::string tune = folder.File("tune.mid");
    const struct {
        QKeyCombination shortcut;
        bool asksForAFile;
        const char* title; // the song window's document after the command
    } cases[] = {
        {Qt::CTRL | Qt::Key_O, true, "tune.mid"},
        {Qt::CTRL | Qt::Key_S, true, "Untitled"}, // save as, cancelled
        {Qt::CTRL | Qt::Key_N, false, "Untitled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.shortcut).toString().toStdString());
        platform::testing::ScriptedFileDialogs files;
        if (c.shortcut.key() == Qt::Key_O)
            files.Answer(QString::fromStdString(tune));
        else
            files.AnswerCancel();
        CSequencerApp app(folder.Path());
        ASSERT_TRUE(app.InitInstance({}));
        CMusicFrame* window = app.GetCurrentSongWindow();
        if (!std::filesystem::exists(tune)) {
            CMusic* maker = GetEngine()->CreateMusic(-1);
            shelltest::FillSong(maker);
            ASSERT_EQ(maker->Save(tune.c_str(), 3, 1), 1);
            GetEngine()->DeleteMusic(maker->GetNumber());
        }
        QPointer<CSplashWnd> picture;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* splash = qobject_cast<CSplashWnd*>(top))
                picture = splash;
        }
        ASSERT_TRUE(picture != nullptr && picture->isVisible());
        QApplication::setActiveWindow(window);
        if (c.shortcut.key() == Qt::Key_S)
            window->GetMusic()->SetDataChange(1);

        QTest::keyClick(window, c.shortcut.key(), c.shortcut.keyboardModifiers());
        EXPECT_TRUE(picture == nullptr || !picture->isVisible());
        EXPECT_EQ(files.Asked().size(), c.asksForAFile ? 1u : 0u);
        EXPECT_EQ(window->GetDocument()->GetTitle(), QString::fromLatin1(c.title));
        // The window takes input afterwards.
        auto* typed = new QLineEdit(window);
        typed->show();
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("ok"));
        EXPECT_EQ(typed->text(), QStringLiteral("ok"));
        window->GetMusic()->SetDataChange(0);
        app.ExitInstance();
        Settle();
    }
}

// A dialog that opens while the start-up picture shows runs its own loop, in which the picture
// closes and waits to be deleted: the dialog still takes every key.
TEST_F(StartUpTest, ADialogOpenedUnderTheStartUpPictureTakesItsKeys) {
    ProgramFolder folder;
    ScratchFolder::WriteText(folder.File("Config.ini"),
                             "[MIDIOutDevicePortMap]\nNumberOfPorts=1\nPort0:DeviceNumber=-2\n");
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({}));
    QPointer<CSplashWnd> picture;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<CSplashWnd*>(top))
            picture = splash;
    }
    ASSERT_TRUE(picture != nullptr && picture->isVisible());
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    bool alive = false;
    QTimer::singleShot(0, &dialog, [&] {
        picture->close(); // as its timer closes it
        alive = picture != nullptr;
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("typed"));
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(alive) << "the picture's deletion waited";
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    app.ExitInstance();
    Settle();
}

// Each missing bundle stops the start and names its file.
TEST_F(StartUpTest, AMissingBundleNamesItsFile) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"rOstra.rcc", "rOstra.rcc not found"},
                 {"rToolBar.rcc", "rToolbar.rcc not found"},
                 {"rseqcore.rcc", "rseqcore.rcc"},
                 {"rControl.rcc", "rControl.rcc not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramFolder folder({c.file});
        CSequencerApp app(folder.Path());
        const auto before = boxes.Asked().size();
        EXPECT_FALSE(app.InitInstance({}));
        EXPECT_EQ(app.ExitCode(), 1);
        ASSERT_EQ(boxes.Asked().size(), before + 1);
        EXPECT_NE(boxes.Asked().back().text.indexOf(QString::fromLatin1(c.message)), -1)
            << boxes.Asked().back().text.toStdString();
        EXPECT_EQ(app.GetSongWindowCount(), 0);
        app.ExitInstance();
        EXPECT_EQ(GetEngine()->GetEngineBlock(), nullptr);
    }
}

// The instrument pictures sit on the button face of the system colours, also after they change.
TEST_F(StartUpTest, InstrumentPicturesFollowTheSystemColours) {
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    const QPalette before = QApplication::palette();
    // A corner of the first picture's cell, inside its frame, is background.
    const QPoint background(5, 5);
    EXPECT_EQ(app.Instruments().Cells().pixelColor(background), before.color(QPalette::Button));
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(10, 120, 200));
    changed.setColor(QPalette::Dark, QColor(0, 40, 90));
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.Instruments().Cells().pixelColor(background), QColor(10, 120, 200));
    EXPECT_EQ(app.Instruments().Cells().pixelColor(47, 24), QColor(0, 40, 90)) << "the frame";
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.Instruments().Cells().pixelColor(background), before.color(QPalette::Button));
    app.ExitInstance();
}

TEST_F(StartUpTest, ADamagedInstrumentMapStopsTheStartSilently) {
    ProgramFolder folder({}, {{"rOstra.rcc", "rOstraBadMap.rcc"}});
    CSequencerApp app(folder.Path());
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_TRUE(boxes.Asked().empty());
    app.ExitInstance();
}

TEST_F(StartUpTest, ACommandLineSongOpensInTheFirstWindow) {
    ProgramFolder folder;
    const std::string song = folder.File("tune.mid");
    {
        CSequencerApp app(folder.Path());
        ASSERT_TRUE(app.InitInstance({}));
        CMusic* music = app.GetCurrentSongWindow()->GetDocument()->GetMusic();
        shelltest::FillSong(music);
        ASSERT_EQ(music->Save(song.c_str(), 3, 1), 1);
        app.ExitInstance();
    }
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(song)}));
    EXPECT_EQ(app.GetSongWindowCount(), 1);
    COstraDoc* document = app.GetCurrentSongWindow()->GetDocument();
    EXPECT_EQ(document->GetTitle(), QStringLiteral("tune.mid"));
    EXPECT_NE(document->GetMusic()->GetTrack(short(1)), nullptr);
    EXPECT_EQ(app.Settings().recentFiles[0], song);
    app.ExitInstance();
}

// The print form shows nothing: a song that cannot be read is not printed, and the program ends
// with 1 and a one-line reason; a readable song goes to the printer and the program ends with 0.
TEST_F(StartUpTest, ThePrintFormNeverAsksAndSaysWhyItFailed) {
    ProgramFolder folder;
    const std::string song = folder.File("tune.mid");
    const std::string text = folder.File("notes.txt");
    ScratchFolder::WriteText(text, "not a song at all");
    {
        CSequencerApp app(folder.Path());
        ASSERT_TRUE(app.InitInstance({}));
        CMusic* music = app.GetCurrentSongWindow()->GetDocument()->GetMusic();
        shelltest::FillSong(music);
        ASSERT_EQ(music->Save(song.c_str(), 3, 1), 1);
        app.ExitInstance();
    }
    std::vector<std::string> printed;
    CSequencerApp::SetPrintHook([&](CMusicFrame* window, const QString& printer) {
        printed.push_back(window->GetDocument()->GetTitle().toStdString() + " to " +
                          printer.toStdString());
        return true;
    });
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string reason; // in the line on standard error
    };
    const QString missing = QString::fromStdString(folder.File("missing.mid"));
    const std::vector<Case> cases{
        {{"/p", missing}, 1, "No such file or directory"},
        {{"/pt", missing, "printer"}, 1, "No such file or directory"},
        {{"/pt", folder.Path(), "printer"}, 1, "not a regular file"},
        {{"/pt", QString::fromStdString(text), "printer"}, 1, "cannot be read"},
        {{"/pt", "--", "printer"}, 1, "No such file or directory"},
        {{"/p"}, 1, "no song to print"},
        {{"/pt", QString::fromStdString(song), "printer"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        printed.clear();
        testing::internal::CaptureStderr();
        CSequencerApp app(folder.Path());
        EXPECT_FALSE(app.InitInstance(c.arguments));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app.ExitCode(), c.exitCode);
        EXPECT_TRUE(boxes.Asked().empty());
        if (c.exitCode == 0) {
            EXPECT_EQ(printed, std::vector<std::string>{"tune.mid to printer"});
        } else {
            EXPECT_TRUE(printed.empty());
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
            std::size_t lines = 0;
            for (std::size_t at = said.find("Velotta: "); at != std::string::npos;
                 at = said.find("Velotta: ", at + 1))
                ++lines;
            EXPECT_EQ(lines, 1u) << said;
        }
        app.ExitInstance();
    }
    CSequencerApp::SetPrintHook({});
    testing::internal::CaptureStderr();
    CSequencerApp app(folder.Path());
    EXPECT_FALSE(app.InitInstance({"/p", QString::fromStdString(song)}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("printing is not available"),
              std::string::npos);
    EXPECT_EQ(app.ExitCode(), 1);
    app.ExitInstance();
}

TEST_F(StartUpTest, SixteenSongWindowsAtMost) {
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({}));
    for (int i = 1; i < CSequencerApp::kMaxSongWindows; ++i)
        ASSERT_NE(app.OnNewSongWindow(), nullptr) << i;
    EXPECT_EQ(app.GetSongWindowCount(), 16);
    EXPECT_EQ(app.OnNewSongWindow(), nullptr);
    EXPECT_EQ(app.OpenInNewWindow(QStringLiteral("/nowhere.mid")), nullptr);
    // A closed window frees its slot.
    app.GetSongWindow(3)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.GetSongWindowCount(), 15);
    EXPECT_NE(app.OnNewSongWindow(), nullptr);
    app.ExitInstance();
}

// A lyric display in another program learns at the program's end that the engine closed, so
// it ends too instead of waiting for an engine that is gone.
TEST_F(StartUpTest, TheEndTellsARunningLyricDisplayThatTheEngineClosed) {
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    LyricDisplayPeer display(platform::MessageBus::DefaultFolder());
    display.start();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return display.Window() && GetEngine()->GetLyricWindow() == display.Window(); }));
    app.ExitInstance();
    EXPECT_TRUE(ProcessEventsUntil([&] {
        for (const LyricDisplayPeer::Got& got : display.Log())
            if (got.message == WM_USER && got.code == LCMD_ENGINE_CLOSED)
                return true;
        return false;
    }));
}

// At the session's end nobody answers a question: the modified song is written as its
// autosave copy and the window closes without asking.
TEST_F(StartUpTest, TheSessionsEndSavesAModifiedSongAndAsksNothing) {
    ScratchFolder data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Path().string()));
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    CMusic* song = app.GetCurrentSongWindow()->GetDocument()->GetMusic();
    ASSERT_TRUE(song->SetText(0, "Unsaved work"));
    song->SetDataChange(1);

    app.OnSessionEnd();
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_TRUE(ProcessEventsUntil([&] { return app.GetSongWindowCount() == 0; }));
    const std::filesystem::path copy = data.Path() / "velotta" / "AutoSave.ze4";
    EXPECT_TRUE(std::filesystem::exists(copy));
    app.ExitInstance();
    qputenv("XDG_DATA_HOME", oldData);
}

// The session may end while a dialog of a song window waits for its user: the dialog is
// cancelled first, and the window goes only once the dialog has returned.
TEST_F(StartUpTest, TheSessionsEndCancelsAnOpenDialogFirst) {
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    {
        QDialog dialog(app.GetCurrentSongWindow());
        QTimer::singleShot(0, &dialog, [&app] { app.OnSessionEnd(); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(app.GetSongWindowCount(), 1) << "its window is still there";
    }
    EXPECT_TRUE(ProcessEventsUntil([&] { return app.GetSongWindowCount() == 0; }));
    app.ExitInstance();
}

// A second copy of the program asks the first to come to the front and ends with 0.
TEST_F(StartUpTest, ASecondInstanceRaisesTheFirstAndExits) {
    ProgramFolder folder;
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({}));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(runtime.Path().string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    second.start(QStringLiteral(VELOTTA_PROGRAM), {QStringLiteral("/nologo")});
    loop.exec();
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(app.RaiseCount(), 1);
    EXPECT_EQ(app.GetSongWindowCount(), 1);
    app.ExitInstance();
}

// The real program's print form over a song it cannot read: no box waits for anybody, and it
// ends at once with 1 and the reason.
TEST_F(StartUpTest, TheProgramsPrintFormEndsWithItsReason) {
    ScratchFolder scratch;
    QProcess print;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(runtime.Path().string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    print.setProcessEnvironment(environment);
    print.start(QStringLiteral(VELOTTA_PROGRAM),
                {QStringLiteral("/pt"), QString::fromStdString(scratch.File("missing.mid")),
                 QString::fromStdString(scratch.File("out.pdf"))});
    const bool ended = print.waitForFinished(60000);
    if (!ended) {
        print.kill();
        print.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the print form waits";
    EXPECT_EQ(print.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(print.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(print.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("missing.mid: No such file or directory")))
        << said.toStdString();
    EXPECT_FALSE(std::filesystem::exists(scratch.File("out.pdf")));
}

// With a copy running, a second copy's song is handed to the first, which opens it in a window
// of its own; a second copy's print form is its own job and prints.
TEST_F(StartUpTest, ASecondCopyHandsItsSongToTheFirstAndPrintsItself) {
    ProgramFolder folder;
    const std::string song = folder.File("tune.mid");
    CSequencerApp app(folder.Path());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/nologo")}));
    {
        CMusic* maker = GetEngine()->CreateMusic(-1);
        shelltest::FillSong(maker);
        ASSERT_EQ(maker->Save(song.c_str(), 3, 1), 1);
        GetEngine()->DeleteMusic(maker->GetNumber());
    }
    auto run = [&](const QStringList& arguments, QProcess& second) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(runtime.Path().string()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        // The song is named as a user names it: relative to the folder the copy starts in.
        second.setWorkingDirectory(folder.Path());
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        second.start(QStringLiteral(VELOTTA_PROGRAM), arguments);
        loop.exec();
        ASSERT_EQ(second.state(), QProcess::NotRunning);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    };
    QProcess opener;
    run({QStringLiteral("tune.mid")}, opener);
    ASSERT_TRUE(ProcessEventsUntil([&] { return app.GetSongWindowCount() == 2; }));
    CMusicFrame* opened = app.GetCurrentSongWindow();
    EXPECT_EQ(opened->GetDocument()->GetTitle(), QStringLiteral("tune.mid"));
    EXPECT_NE(opened->GetDocument()->GetMusic()->GetTrack(short(1)), nullptr);

    const std::string pdf = folder.File("tune.pdf");
    QProcess printer;
    run({QStringLiteral("/pt"), QStringLiteral("tune.mid"), QString::fromStdString(pdf)}, printer);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    EXPECT_EQ(app.GetSongWindowCount(), 2) << "the first copy was left alone";
    app.ExitInstance();
}

} // namespace
