// The event list of a song whose shown track holds 1,000,000 events: opening it (the first full
// drawing) and scrolling one page down (the keys' page and the drawing after it). Rows are
// computed only for the rows on screen, so both cost the same on any length of track.

#include "GuiBenchMain.h"
#include "MillionEventSong.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "grid/CEListView.h"

#include "Controls/CControlsApp.h"
#include "platform/NullMidiOutDevice.h"
#include "platform/ResourceBundle.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr long kEvents = 1000000;

// Track 1 of song: notes and controllers, one every 48 ticks.
void FillTrack(CMusic* song) {
    song->SetTimebase(WORD(benchsong::TIMEBASE), 1);
    song->InsertTrack(1, 0, 0);
    std::vector<tagEVENT> events(static_cast<std::size_t>(kEvents));
    for (long i = 0; i < kEvents; ++i) {
        tagEVENT& e = events[std::size_t(i)];
        e.tick = std::int32_t(i * 48);
        e.type = EVT_CHANNEL;
        e.msg = i % 5 == 4 ? DWORD(0xB0) | 7 << 8 | DWORD(i % 128) << 16
                           : DWORD(0x90) | DWORD(36 + i % 48) << 8 | DWORD(40 + i % 80) << 16;
        e.duration = i % 5 == 4 ? 0 : 100;
    }
    song->GetTrack(1)->MergeEvents(DWORD(kEvents), events.data(), 0, 0);
    song->UpdateTempoMSec(0);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A document over the program's bundle with the filled song, for as long as it lives.
class ListBench {
public:
    explicit ListBench(benchmark::State& state) {
        platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
        CMusic* starter = NewBenchSong(); // starts the engine
        QString error;
        m_program = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error,
                                                   QStringLiteral(VELOTTA_BIN_DIR));
        if (starter == nullptr || !m_program ||
            !CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR))) {
            state.SkipWithError("no engine or bundles");
            return;
        }
        GetEngine()->DeleteMusic(starter->GetNumber());
        std::filesystem::create_directories(m_folder);
        m_settings.path = m_folder / "Config.ini";
        m_document = std::make_unique<COstraDoc>(m_settings, *m_program);
        FillTrack(m_document->GetMusic());
        m_document->m_eventListTrack = 1;
    }
    ~ListBench() {
        m_document.reset();
        std::filesystem::remove_all(m_folder);
        if (m_program) {
            CControlsApp::ExitInstance();
            GetEngine()->TerminateSubModule();
        }
    }
    bool Ready() const { return m_document != nullptr; }

    std::unique_ptr<CEListView> Open() {
        auto view = std::make_unique<CEListView>(nullptr);
        m_document->AddView(view.get());
        view->resize(1280, 800);
        view->OnInitialUpdate();
        view->show();
        return view;
    }

private:
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() / "event-list-bench";
    ConfigSettings m_settings;
    std::unique_ptr<platform::ResourceBundle> m_program;
    std::unique_ptr<COstraDoc> m_document;
};

void BM_EventListOpen(benchmark::State& state) {
    ListBench bench(state);
    if (!bench.Ready())
        return;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CEListView> view = bench.Open();
        view->RedrawNow();
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(view->GetLastVisibleRow());
    }
}
BENCHMARK(BM_EventListOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_EventListPageDown(benchmark::State& state) {
    ListBench bench(state);
    if (!bench.Ready())
        return;
    std::unique_ptr<CEListView> view = bench.Open();
    view->RedrawNow();
    // Halfway down the track, then a page at a time.
    view->SetFocusCell(int(kEvents / 2), 0);
    view->RedrawNow();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view->OnKeyDown(Qt::Key_PageDown, Qt::NoModifier);
        view->RedrawNow();
        state.SetIterationTime(Seconds(start));
    }
    state.counters["first_row"] = double(view->GetFirstVisibleRow());
    state.counters["rows_on_screen"] =
        double(view->GetLastVisibleRow() - view->GetFirstVisibleRow() + 1);
}
BENCHMARK(BM_EventListPageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
