#pragma once
// Timing a subject beside its anchor in the same run. Each run is measured in wall time and in
// CPU time (user and system): on a busy machine wall times stretch with the queue for the
// processors, CPU times much less, so the ratio of CPU times is the steadier of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

namespace benchsong {

// One run's seconds; a negative wall time says that it failed.
struct Run {
    double wall = -1;
    double cpu = -1;
};

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The run of f() in this process.
template <class F>
Run RunOf(F&& f) {
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    Run run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = ProcessCpuSeconds() - cpu;
    return run;
}

// Runs subject() and anchor() once in every iteration, the subject's wall time being the
// iteration's time (the benchmark uses manual time). Counters: `ratio` the subject's time over
// the anchor's in wall time, `ratio`_cpu the same in CPU time, and `anchor`_ms the anchor's
// mean wall time.
template <class Subject, class Anchor>
void TimeBeside(benchmark::State& state, const std::string& ratio, const std::string& anchor,
                Subject&& subject, Anchor&& anchorRun) {
    Run sums{0, 0};
    Run anchors{0, 0};
    for (auto _ : state) {
        const Run s = subject();
        const Run a = anchorRun();
        if (s.wall < 0 || a.wall < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(s.wall);
        sums.wall += s.wall;
        sums.cpu += s.cpu;
        anchors.wall += a.wall;
        anchors.cpu += a.cpu;
    }
    if (anchors.wall <= 0 || anchors.cpu <= 0)
        return;
    state.counters[ratio] = sums.wall / anchors.wall;
    state.counters[ratio + "_cpu"] = sums.cpu / anchors.cpu;
    state.counters[anchor + "_ms"] = anchors.wall * 1e3 / double(state.iterations());
}

} // namespace benchsong
