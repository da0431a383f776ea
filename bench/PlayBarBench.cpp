// The playback refresh while a song of 1,000,000 events plays on the real timer: what one tick
// of it costs the GUI thread (the position procedures of the playing song and the paints they
// leave). Refresh ticks come every IdleRefresh::kIntervalMs, as in the program. Measured for the
// play tool bar alone (its slider and its position, time, tempo and signature displays) and for
// a whole song window with an edit window open (its bars and the panes' play cursors).

#include "GuiBenchMain.h"
#include "MillionEventSong.h"
#include "ViewBench.h"

#include "app/CSequencerApp.h"
#include "common/ConfigSettings.h"
#include "common/IdleRefresh.h"
#include "common/MusicFont.h"
#include "document/COstraDoc.h"
#include "editwindow/CChildFrame.h"
#include "songwindow/CMusicFrame.h"
#include "toolbars/CPlayToolBar.h"

#include "Controls/CControlsApp.h"
#include "platform/NullMidiOutDevice.h"
#include "platform/ResourceBundle.h"
#include "platform/testing/ScriptedServices.h"

#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

constexpr long kEvents = 1000000;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Plays song and times the refresh ticks; the song is stopped at the end.
void TimeRefreshTicks(benchmark::State& state, CMusic* song) {
    QApplication::processEvents();
    if (!song->Play(1)) {
        state.SkipWithError("the song does not play");
        return;
    }
    double cpu = 0;
    const long startTick = song->GetPosition();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(IdleRefresh::kIntervalMs));
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        IdleRefresh::RunOnce();
        QApplication::processEvents();
        cpu += ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    state.counters["gui_cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
    state.counters["ticks_played"] = double(song->GetPosition() - startTick);
    state.counters["events"] = double(song->GetTotalNumEvents());
    song->Stop(1, 0);
}

void BM_PlayBarRefreshTick(benchmark::State& state) {
    platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
    auto program = StartViewBench(state);
    if (!program)
        return;
    QString error;
    auto toolBar = platform::ResourceBundle::Open(QStringLiteral("rToolBar"), &error,
                                                  QStringLiteral(VELOTTA_BIN_DIR));
    if (!toolBar || !CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR))) {
        state.SkipWithError("no bundles");
        return;
    }
    MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf"));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "play-bar-bench";
    std::filesystem::create_directories(folder);
    ConfigSettings settings;
    settings.path = folder / "Config.ini";
    {
        COstraDoc document(settings, *program);
        CMusic* song = document.GetMusic();
        benchsong::FillSong(song, kEvents);
        QMainWindow window;
        auto* bar = new CPlayToolBar(&document, &window);
        bar->Create(&window, 900, 901, 1, toolBar.get());
        window.addToolBar(bar);
        window.show();
        QApplication::processEvents();
        song->CallRegisterProcedures(MCB_LENGTH, MCBPARAM(song->GetTotalTS()), 0, 0);
        TimeRefreshTicks(state, song);
    }
    std::filesystem::remove_all(folder);
    CControlsApp::ExitInstance();
    GetEngine()->TerminateSubModule(); // the program starts its own
}
BENCHMARK(BM_PlayBarRefreshTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The running program's song window over a folder of links to the build's program files, with
// an edit window (event list, score, piano roll and controller panes) open.
void BM_SongWindowRefreshTick(benchmark::State& state) {
    namespace fs = std::filesystem;
    platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
    const fs::path folder = fs::temp_directory_path() / "song-window-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(VELOTTA_BIN_DIR)) {
        if (entry.path().filename() != "Config.ini")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((folder / "runtime").string()));
    platform::testing::ScriptedMessageBoxes boxes;
    {
        CSequencerApp app(QString::fromStdString(folder.string()));
        CMusicFrame* window =
            app.InitInstance({QStringLiteral("/nologo")}) ? app.GetCurrentSongWindow() : nullptr;
        if (window == nullptr) {
            state.SkipWithError("the program does not start");
        } else {
            CMusic* song = window->GetMusic();
            benchsong::FillSong(song, kEvents);
            song->CallRegisterProcedures(MCB_LENGTH, MCBPARAM(song->GetTotalTS()), 0, 0);
            window->resize(1280, 800);
            window->OpenChildWindow(ChildTemplate::EDIT_WINDOW);
            TimeRefreshTicks(state, song);
        }
        app.ExitInstance();
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    fs::remove_all(folder);
}
BENCHMARK(BM_SongWindowRefreshTick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
