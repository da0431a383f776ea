// The play tool bar's refresh while a song of 1,000,000 events plays on the real timer: what one
// tick of the playback refresh costs the GUI thread (the position procedures of the playing
// song, which move the slider and redraw the position, time, tempo and signature displays, and
// the paints they leave). Refresh ticks come every IdleRefresh::kIntervalMs, as in the program.

#include "GuiBenchMain.h"
#include "MillionEventSong.h"

#include "shell/COstraDoc.h"
#include "shell/CPlayToolBar.h"
#include "shell/ConfigSettings.h"
#include "shell/IdleRefresh.h"
#include "shell/MusicFont.h"

#include "Controls/CControlsApp.h"
#include "platform/NullMidiOutDevice.h"
#include "platform/ResourceBundle.h"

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

void BM_PlayBarRefreshTick(benchmark::State& state) {
    platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
    CMusic* starter = NewBenchSong(); // starts the engine
    if (starter == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    GetEngine()->DeleteMusic(starter->GetNumber());
    QString error;
    auto program = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error,
                                                  QStringLiteral(VELOTTA_BIN_DIR));
    auto toolBar = platform::ResourceBundle::Open(QStringLiteral("rToolBar"), &error,
                                                  QStringLiteral(VELOTTA_BIN_DIR));
    if (!program || !toolBar ||
        !CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR))) {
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
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                    .count());
        }
        state.counters["gui_cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
        state.counters["ticks_played"] = double(song->GetPosition() - startTick);
        state.counters["events"] = double(song->GetTotalNumEvents());
        song->Stop(1, 0);
    }
    std::filesystem::remove_all(folder);
    CControlsApp::ExitInstance();
}
BENCHMARK(BM_PlayBarRefreshTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
