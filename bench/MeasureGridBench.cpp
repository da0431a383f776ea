// The measure grid painting a full-HD screen of a song of 255 tracks by 2,000 measures (four
// notes, a controller and a pitch bend in every measure of every track) in graph style, at the
// song's start and in its middle. Only the visible cells are drawn: the summaries hold what each
// cell shows, and only the events of the visible measures are visited.

#include "GuiBenchMain.h"
#include "ViewBench.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "grid/CMeasureView.h"

#include "platform/NullMidiOutDevice.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CTrack.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 255;
constexpr int kMeasures = 2000;

void FillTracks(CMusic* song) {
    for (int t = 0; t < kTracks; ++t) {
        song->InsertTrack(t, 0, 0);
        CTrack* track = song->GetTrack(t);
        std::vector<tagEVENT> events;
        events.reserve(std::size_t(kMeasures) * 6);
        for (int m = 0; m < kMeasures; ++m) {
            const long start = song->MeasureToTick(DWORD(m));
            const long beat = song->TickPerBeat(start);
            auto add = [&](long tick, long duration, DWORD msg) {
                events.push_back(tagEVENT{std::int32_t(tick), 0, std::int32_t(duration), 0,
                                          EVT_CHANNEL, 0, 0, msg});
            };
            for (int n = 0; n < 4; ++n)
                add(start + n * beat, beat / 2, 0x640090u | DWORD((48 + (m + n + t) % 36) << 8));
            add(start + beat, 0, 0x0007B0u | DWORD(((m * 3) % 128) << 16));
            add(start + 2 * beat, 0, 0x4000E0u);
        }
        track->MergeEvents(DWORD(events.size()), events.data(), 0, 0);
    }
}

void PaintScreens(benchmark::State& state, int firstMeasure) {
    platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
    auto program = StartViewBench(state);
    if (!program)
        return;
    std::string folder = (std::filesystem::temp_directory_path() / "measure-grid-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no folder");
        return;
    }
    ConfigSettings settings;
    settings.path = std::filesystem::path(folder) / "Config.ini";
    {
        COstraDoc document(settings, *program);
        FillTracks(document.GetMusic());
        CMeasureView grid;
        grid.resize(1920, 1080);
        document.AddView(&grid);
        grid.OnInitialUpdate();
        grid.show();
        QApplication::processEvents();
        int row = 0;
        for (auto _ : state) {
            // A different screen each time: a few rows and measures further.
            row = (row + 7) % 200;
            grid.SetFirstRow(row);
            grid.SetFirstColumn(firstMeasure + row % 13);
            grid.RedrawNow();
            benchmark::DoNotOptimize(grid.BackingImage().constBits());
        }
        state.counters["events"] = double(document.GetMusic()->GetTotalNumEvents());
        state.counters["measures"] = grid.GetMeasureCount();
        document.RemoveView(&grid);
    }
    std::filesystem::remove_all(folder);
}

void BM_MeasureGridGraphScreen(benchmark::State& state) {
    PaintScreens(state, int(state.range(0)));
}
BENCHMARK(BM_MeasureGridGraphScreen)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN();
