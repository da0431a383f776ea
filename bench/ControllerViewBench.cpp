// One paint of the controller graph over a track of 10,000, 100,000 and 1,000,000 events (notes,
// volume changes and pitch bends), its left edge near the end of the song, for the kinds that
// walk the track: control changes, the wheel and velocities. A paint costs the same at every
// length.

#include "GuiBenchMain.h"
#include "ViewBench.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "editors/controller/CControllerView.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

// A note, a volume change and a pitch bend every 40 ticks.
void FillTrack(CMusic* song, long count) {
    song->SetTimebase(480, 1);
    song->InsertTrack(0, 0, 0);
    std::vector<tagEVENT> events;
    events.reserve(std::size_t(count) + 2);
    for (long i = 0; long(events.size()) < count; ++i) {
        const auto tick = std::int32_t(i * 40);
        events.push_back({tick, 0, 30, 0, EVT_CHANNEL, 0, 0, 0x500090u | DWORD(40 + i % 40) << 8});
        events.push_back(
            {tick, 0, 0, 0, EVT_CHANNEL, 0, 0, 0xB0u | 7u << 8 | DWORD(i % 128) << 16});
        events.push_back({tick, 0, 0, 0, EVT_CHANNEL, 0, 0, 0xE0u | DWORD(i % 128) << 16});
    }
    events.resize(std::size_t(count));
    song->GetTrack(short(0))->MergeEvents(DWORD(events.size()), events.data(), 0, 1);
}

void BM_ControllerGraphPaint(benchmark::State& state) {
    auto program = StartViewBench(state);
    if (!program)
        return;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "controller-graph-bench";
    std::filesystem::create_directories(folder);
    ConfigSettings settings;
    settings.path = folder / "Config.ini";
    {
        COstraDoc document(settings, *program);
        CMusic* song = document.GetMusic();
        const long count = long(state.range(1));
        FillTrack(song, count);
        CControllerView view;
        view.resize(1200, 200);
        document.AddView(&view);
        view.OnInitialUpdate();
        view.m_currentTrack = 0;
        view.m_shownKind = int(state.range(0));
        CTrack* track = song->GetTrack(short(0));
        // A full screen at every length.
        view.SetStartTick(track->GetEvent(DWORD(count - 5000), 1)->tick);
        for (auto _ : state)
            benchmark::DoNotOptimize(view.grab());
        state.counters["events"] = double(track->GetNumEvents());
        long shown = 0;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const long tick = track->GetEvent(DWORD(i), 1)->tick;
            shown += tick >= view.GetStartTick() && tick <= view.GetLastVisibleTick() ? 1 : 0;
        }
        state.counters["shown"] = double(shown);
        document.RemoveView(&view);
    }
    std::filesystem::remove_all(folder);
    GetEngine()->TerminateSubModule();
}
BENCHMARK(BM_ControllerGraphPaint)
    ->ArgsProduct({{CK_CONTROL, CK_WHEEL, CK_VELOCITY}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN();
