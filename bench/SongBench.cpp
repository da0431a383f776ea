// Time conversions on a song with a long tempo map.

#include "BenchEngine.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Adds count - 1 tempo changes, one every 120 ticks from tick 120, with values cycling through 60
// to 179; the caller deletes the song.
CMusic* SongWithTempos(int count) {
    CMusic* song = NewBenchSong();
    if (song == nullptr)
        return nullptr;
    for (int i = 1; i < count; ++i)
        song->InsertTempo(long(i) * 120, float(60 + i % 120), 0);
    song->UpdateTempoMSec(1);
    return song;
}

void TickToMSecAndBack(benchmark::State& state) {
    CMusic* song = SongWithTempos(int(state.range(0)));
    if (song == nullptr) {
        state.SkipWithError("no engine: the bridge library is missing");
        return;
    }
    std::mt19937 rng(3);
    // With 10000 the ticks reach 1,200,000, just past the last change at 1,199,880, so lookups
    // spread over the whole map.
    std::uniform_int_distribution<long> tick(0, state.range(0) * 120);
    std::vector<long> ticks(4096);
    for (long& t : ticks)
        t = tick(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index, which works only while the table's size is a power of two.
        const long msec = song->TickToMSec(ticks[i++ & 4095]);
        benchmark::DoNotOptimize(song->MSecToTick(msec));
    }
    // Each iteration makes two conversions, there and back.
    state.SetItemsProcessed(2 * state.iterations());
    GetEngine()->DeleteMusic(song->GetNumber());
}
BENCHMARK(TickToMSecAndBack)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
