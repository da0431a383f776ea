// Lyrics of a whole song: a long lyric text made into timed events, the syllables timed to a
// melody, and the display lines written out as text, as the song document and the lyric
// display do them. The engine runs on the build's own back end.

#include "BenchEngine.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A lyric of `syllables` syllables, eight to a line.
std::string LyricText(long syllables) {
    std::string text;
    for (long i = 0; i < syllables; ++i) {
        text += "syl" + std::to_string(i % 100);
        text += i % 8 == 7 ? "\n" : "/";
    }
    return text;
}

CMusic* Song() {
    static CMusic* song = NewBenchSong();
    return song;
}

// Track 0 emptied and holding the lyric.
CTrack* LyricTrack(CMusic& song, const std::string& lyric) {
    song.InsertTrack(BYTE(0), 1, 0);
    CTrack* track = song.GetTrack(short(0));
    std::string text = lyric;
    track->ConvertTextToEvent(0, -1, text.data());
    return track;
}

void ConvertLyricText(benchmark::State& state) {
    CMusic* song = Song();
    if (song == nullptr) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    const std::string lyric = LyricText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        song->InsertTrack(BYTE(0), 1, 0);
        std::string text = lyric;
        CTrack* track = song->GetTrack(short(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(track->ConvertTextToEvent(0, -1, text.data()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConvertLyricText)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void SyncLyricToMelody(benchmark::State& state) {
    CMusic* song = Song();
    if (song == nullptr) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    const long syllables = state.range(0);
    song->InsertTrack(BYTE(1), 1, 0);
    CTrack* melody = song->GetTrack(short(1));
    std::vector<tagEVENT> notes(std::size_t(syllables), tagEVENT{});
    for (long i = 0; i < syllables; ++i) {
        notes[std::size_t(i)].tick = std::int32_t(i * 90);
        notes[std::size_t(i)].duration = 80;
        notes[std::size_t(i)].msg = 0x90 | 60 << 8 | 100 << 16;
    }
    melody->MergeEvents(DWORD(syllables), notes.data(), 0, 1);
    const std::string lyric = LyricText(syllables);
    for (auto _ : state) {
        state.PauseTiming();
        CTrack* track = LyricTrack(*song, lyric);
        state.ResumeTiming();
        benchmark::DoNotOptimize(track->AutoSyncLyric(BYTE(1), 0L, -1L));
    }
    state.SetItemsProcessed(state.iterations() * syllables);
}
BENCHMARK(SyncLyricToMelody)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void GenerateLyricPage(benchmark::State& state) {
    CMusic* song = Song();
    if (song == nullptr) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    CTrack* track = LyricTrack(*song, LyricText(state.range(0)));
    std::vector<char> buffer(std::size_t(track->GetLyricSize()) * 3 + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(track->GenerateLyricText(buffer.data(), int(buffer.size())));
    state.SetBytesProcessed(state.iterations() * long(track->GetLyricSize()));
}
BENCHMARK(GenerateLyricPage)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
