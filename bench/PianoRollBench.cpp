// The piano roll on a song of 1,000,000 events: one paint of a full 1280 by 800 view with every
// other track drawn behind the current one, and a group move of 10,000 selected notes from the
// button-down to the committed undo step.

#include "GuiBenchMain.h"
#include "MillionEventSong.h"

#include "common/ConfigSettings.h"
#include "document/COstraDoc.h"
#include "editors/pianoroll/CPRollView.h"
#include "toolbars/CEditToolBar.h"

#include "Controls/CControlsApp.h"
#include "platform/NullMidiOutDevice.h"
#include "platform/ResourceBundle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

constexpr long kEvents = 1000000;
constexpr long kSelected = 10000;

// A song window's piano roll with its edit tool bar on a filled song; null pieces when the
// engine or the bundles are missing.
struct RollBench {
    // Any early return leaves roll null, which is what the benchmarks test before they use the
    // other members.
    RollBench() {
        platform::SetMidiOutDevices({std::make_shared<platform::NullMidiOutDevice>()});
        CMusic* starter = NewBenchSong(); // starts the engine
        if (starter == nullptr)
            return;
        // The starter song is no longer needed once the engine runs; the document brings its own
        // song.
        GetEngine()->DeleteMusic(starter->GetNumber());
        QString error;
        program = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error,
                                                 QStringLiteral(VELOTTA_BIN_DIR));
        if (!program || !CControlsApp::InitInstance(&error, QStringLiteral(VELOTTA_BIN_DIR)))
            return;
        std::filesystem::create_directories(folder);
        settings.path = folder / "Config.ini";
        document = std::make_unique<COstraDoc>(settings, *program);
        song = document->GetMusic();
        benchsong::FillSong(song, kEvents);
        window.resize(1280 + 40, 900);
        roll = new CPRollView(&window);
        bar = new CEditToolBar(document.get(), nullptr, &window);
        EditPanes panes;
        panes.pianoRoll = roll;
        bar->SetPanes(panes);
        bar->Create(&window, 103, 103, 1, program.get());
        window.addToolBar(bar);
        window.setCentralWidget(roll);
        roll->SetEditToolBar(bar);
        roll->m_currentTrack = 1;
        document->AddView(roll);
        window.show();
        QApplication::processEvents();
        // The size is fixed after the window is shown, so the tool bar's layout cannot change the
        // 1280 by 800 view. The events are processed again to apply it before the initial update.
        roll->setFixedSize(1280, 800);
        QApplication::processEvents();
        roll->OnInitialUpdate();
    }
    // Also runs after a failed start, when the pointers are still null. The roll leaves the
    // document before it is deleted, and the document goes after the bar that was given a pointer
    // to it. Deleting roll and bar here also takes them out of the window's children, so the
    // window does not delete them again.
    ~RollBench() {
        if (document != nullptr)
            document->RemoveView(roll);
        delete roll;
        delete bar;
        document.reset();
        std::filesystem::remove_all(folder);
        CControlsApp::ExitInstance();
        GetEngine()->TerminateSubModule();
    }
    // sendEvent delivers directly and returns only when the view has handled the event, so the
    // time around a call includes the whole handling.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, roll->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(roll, &event);
    }

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "roll-bench";
    std::unique_ptr<platform::ResourceBundle> program;
    ConfigSettings settings;
    std::unique_ptr<COstraDoc> document;
    // Belongs to the document and is gone once that is reset.
    CMusic* song = nullptr;
    QMainWindow window;
    CPRollView* roll = nullptr;
    CEditToolBar* bar = nullptr;
};

void BM_PianoRollPaintFullScreen(benchmark::State& state) {
    RollBench bench;
    if (bench.roll == nullptr) {
        state.SkipWithError("no engine or bundles");
        return;
    }
    bench.roll->m_displayFlag = 1; // every other track behind the current one
    // Starts at half the song's length, so that the view has events on both sides of it.
    bench.roll->SetStartTick(bench.song->GetTotalTS() / 2);
    QImage image(bench.roll->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // render() paints into the image at once, without waiting for the event loop, so the
        // measured time is the paint itself.
        bench.roll->render(&image);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["events"] = double(bench.song->GetTotalNumEvents());
}
BENCHMARK(BM_PianoRollPaintFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PianoRollDragSelection(benchmark::State& state) {
    RollBench bench;
    if (bench.roll == nullptr) {
        state.SkipWithError("no engine or bundles");
        return;
    }
    bench.bar->PressButton(ctl::editToolBar::Selection);
    CTrack* track = bench.song->GetTrack(1);
    long selected = 0;
    // FillSong gives each track 62,500 events, four notes to every controller, so the 10,000 notes
    // are found within the first 12,500 events.
    for (long i = 0; i < track->GetNumEvents() && selected < kSelected; ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        // The mask drops the channel: this track's notes have status 0x91 and pass, its
        // controllers have 0xB1 and do not.
        if ((e->msg & 0xF0) == 0x90) {
            track->Select(i);
            ++selected;
        }
    }
    // The first note (tick 0, key 36) under the pointer: scroll it into view.
    bench.roll->m_topKey = 36 + bench.roll->m_visibleRows / 2;
    // A copy, not a pointer, because the drags change the track's events.
    const tagEVENT first = *track->GetEvent(0, 1);
    // Ten ticks into a note 100 ticks long and halfway down its row, so the press lands on the
    // note and not on its edge. The point is computed once and stays right because each drag is
    // undone.
    const QPoint from(bench.roll->TickToX(first.tick + 10),
                      bench.roll->KeyToY(36) + bench.roll->m_keyHeight / 2);
    // 120 pixels to the right and one row up, so the drag changes both time and key.
    const QPoint to = from + QPoint(120, -bench.roll->m_keyHeight);
    int committed = 0;
    for (auto _ : state) {
        const int steps = bench.song->GetUndoStackTop();
        const auto start = std::chrono::steady_clock::now();
        bench.Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // As in Qt's own move events, no button is named as the cause while the left one is
        // reported as held; the release reverses this.
        bench.Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        bench.Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        // Counts the undo steps this drag added, then undoes one, so that the next drag finds the
        // notes where the first did. Both happen after the time has been taken.
        committed += bench.song->GetUndoStackTop() - steps;
        bench.song->Undo(nullptr);
        state.ResumeTiming();
    }
    // One undo step per drag shows that each drag moved the selection.
    state.counters["steps_per_drag"] = double(committed) / double(state.iterations());
    state.counters["selected"] = double(track->GetNumSelectEvents());
    state.counters["track_events"] = double(track->GetNumEvents());
}
BENCHMARK(BM_PianoRollDragSelection)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
