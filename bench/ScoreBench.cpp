// The score pane on a long song: a 900-bar song of four staves (eighths, chords on a grand
// staff, a bass line, quarters) built into notation, laid out and drawn once; and a page
// scroll, which moves the start tick by a screen's width and paints again.

#include "BenchEngine.h"
#include "GuiBenchMain.h"

#include "common/MusicFont.h"
#include "editors/score/CStaffView.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBars = 900;

void Note(CMusic* song, BYTE track, long tick, long duration, int key) {
    DWORD index = 0;
    song->InsertEvent(track, tick, duration, 0, 0x90u | DWORD(key) << 8 | 90u << 16, EVT_CHANNEL, 0,
                      &index);
}

CMusic* LongSong() {
    static CMusic* song = [] {
        CMusic* s = NewBenchSong();
        if (s == nullptr)
            return s;
        for (BYTE t = 0; t < 4; ++t)
            s->InsertTrack(t, 0, 0);
        for (int bar = 0; bar < kBars; ++bar) {
            const long at = 480L * bar;
            for (int e = 0; e < 8; ++e)
                Note(s, 0, at + 60 * e, 60, 67 + (bar + e) % 12);
            for (int h = 0; h < 2; ++h)
                for (int key : {55, 60, 64})
                    Note(s, 1, at + 240 * h, 240, key + bar % 5);
            Note(s, 2, at, 480, 36 + bar % 12);
            for (int q = 0; q < 4; ++q)
                Note(s, 3, at + 120 * q, 120, 72 + (bar * 3 + q) % 10);
        }
        return s;
    }();
    return song;
}

bool Ready(benchmark::State& state) {
    if (!MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf"))) {
        state.SkipWithError("no music font");
        return false;
    }
    if (LongSong() == nullptr) {
        state.SkipWithError("no engine");
        return false;
    }
    return true;
}

// Builds the notation of every staff, lays the rows out and draws the first screen.
void BM_ScoreLayoutAndDraw(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        CStaffView view;
        view.resize(image.size());
        view.SetMusic(LongSong());
        view.OnInitialUpdate();
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ScoreLayoutAndDraw)->Unit(benchmark::kMillisecond);

// One page of scrolling: the start tick moves by the visible span and the screen is painted.
void BM_ScorePageScroll(benchmark::State& state) {
    if (!Ready(state))
        return;
    QImage image(1280, 800, QImage::Format_RGB32);
    CStaffView view;
    view.resize(image.size());
    view.SetMusic(LongSong());
    view.OnInitialUpdate();
    view.render(&image);
    long tick = 0;
    const long end = LongSong()->GetTotalTS();
    for (auto _ : state) {
        tick = view.GetRightTick() < end ? view.GetRightTick() : 0;
        view.SetStartTick(tick);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ScorePageScroll)->Unit(benchmark::kMillisecond);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN();
