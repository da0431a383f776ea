// A long lyric track written as an interchange text and read back into an empty track, as the
// song document's lyric export and import do. The engine runs on the build's own back end.

#include "BenchEngine.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

CMusic* Song() {
    static CMusic* song = NewBenchSong();
    return song;
}

// Track 0 as the lyric track holding `syllables` syllables, eight to a line.
bool MakeLyricTrack(CMusic& song, long syllables) {
    std::string text;
    for (long i = 0; i < syllables; ++i) {
        text += "syl" + std::to_string(i % 100);
        text += i % 8 == 7 ? "\n" : "/";
    }
    return song.ImportLyric(0, text.data()) != 0;
}

std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("velotta-ichg-bench-" + std::to_string(::getpid()) + ".zi3"))
        .string();
}

void ExportInterchange(benchmark::State& state) {
    CMusic* song = Song();
    if (song == nullptr || !MakeLyricTrack(*song, state.range(0))) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    const std::string path = TempPath();
    long events = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(events = song->ExportLyricTrackAsIChg(path.c_str(), 0));
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(ExportInterchange)->Arg(10000)->Unit(benchmark::kMillisecond);

void ImportInterchange(benchmark::State& state) {
    CMusic* song = Song();
    const std::string path = TempPath();
    if (song == nullptr || !MakeLyricTrack(*song, state.range(0)) ||
        song->ExportLyricTrackAsIChg(path.c_str(), 0) < 0) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        song->InsertTrack(BYTE(1), 1, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(song->ImportLyricTrackFromIChg(path.c_str(), 1));
        events = song->GetTrack(short(1))->GetNumEvents();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(ImportInterchange)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
