// Edits on large tracks: a million events merged in one call, single inserts and deletes in
// the middle, lookups by tick, and deleting a scattered selection.

#include "seqcore/CIndependentTrack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr long MILLION = 1000000;

// Note i sits at tick 2i, so the list comes out sorted by tick. Each message is a MIDI note-on of
// velocity 100 whose key cycles through 40 to 79: i = 45 gives key 45 at tick 90.
std::vector<tagEVENT> SortedNotes(long count) {
    std::vector<tagEVENT> events(std::size_t(count), tagEVENT{});
    for (long i = 0; i < count; ++i) {
        tagEVENT& e = events[std::size_t(i)];
        e.tick = std::int32_t(i * 2);
        e.duration = 60;
        e.type = EVT_CHANNEL;
        e.msg = 0x90 | DWORD(40 + i % 40) << 8 | 100 << 16;
    }
    return events;
}

std::unique_ptr<CIndependentTrack> FilledTrack(long count) {
    auto track = std::make_unique<CIndependentTrack>();
    track->Create(nullptr, 0);
    std::vector<tagEVENT> events = SortedNotes(count);
    track->MergeEvents(DWORD(count), events.data(), 0, 1);
    return track;
}

void MergeMillionEvents(benchmark::State& state) {
    const std::vector<tagEVENT> source = SortedNotes(MILLION);
    double bytesPerEvent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // MergeEvents takes a writable pointer, so each pass hands it a fresh copy of the source,
        // made while the clock is stopped.
        std::vector<tagEVENT> events = source;
        auto track = std::make_unique<CIndependentTrack>();
        track->Create(nullptr, 0);
        state.ResumeTiming();
        track->MergeEvents(DWORD(events.size()), events.data(), 0, 1);
        state.PauseTiming();
        // Reserved event slots times the event size, shared among the events held: 1.5 million
        // slots for a million events would give one and a half times sizeof(tagEVENT). The last
        // pass sets the counter.
        bytesPerEvent =
            double(track->GetEventSpaceSize()) * sizeof(tagEVENT) / double(track->GetNumEvents());
        // Freed while the clock is stopped, or the merge would also be charged for releasing the
        // track.
        track.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_event"] = bytesPerEvent;
}
BENCHMARK(MergeMillionEvents)->Unit(benchmark::kMillisecond);

void InsertInTheMiddle(benchmark::State& state) {
    auto track = FilledTrack(MILLION);
    for (auto _ : state) {
        // Tick 1,000,000 is the middle because the notes span ticks 0 to 1,999,998. One untimed
        // delete answers each insert, so the track does not grow from pass to pass.
        track->InsertEvent(MILLION, 0, 0, 0xB0 | 7 << 8, EVT_CHANNEL, 0, nullptr, 0);
        state.PauseTiming();
        track->DeleteEvent(DWORD(MILLION / 2), 0);
        state.ResumeTiming();
    }
}
BENCHMARK(InsertInTheMiddle)->Unit(benchmark::kMicrosecond);

void DeleteInTheMiddle(benchmark::State& state) {
    auto track = FilledTrack(MILLION);
    for (auto _ : state) {
        track->DeleteEvent(DWORD(MILLION / 2), 0);
        state.PauseTiming();
        track->InsertEvent(MILLION, 60, 0, 0x90 | 60 << 8 | 100 << 16, EVT_CHANNEL, 0, nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteInTheMiddle)->Unit(benchmark::kMicrosecond);

void LookUpByTick(benchmark::State& state) {
    auto track = FilledTrack(MILLION);
    // A fixed seed gives the same ticks in each run, and drawing them before the loop keeps the
    // generator out of the timing.
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> tick(0, 2 * MILLION);
    std::vector<long> ticks(4096);
    for (long& t : ticks)
        t = tick(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the index: 4095 is followed by 0.
        benchmark::DoNotOptimize(track->TickToEventIndex(ticks[i++ & 4095], 1));
    }
}
BENCHMARK(LookUpByTick);

void DeleteScatteredSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto track = FilledTrack(MILLION);
        // Picks indices 0, 10, 20 and so on, 100,000 in all. The delete uses the selection up, so
        // each pass builds its own track.
        for (long i = 0; i < MILLION; i += 10)
            track->Select(i);
        state.ResumeTiming();
        track->DeleteSelectEvents(0, 0);
        state.PauseTiming();
        track.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteScatteredSelection)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
