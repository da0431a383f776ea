// Starting the engine as a whole process, with no song: the program that only starts it
// (song_tool without a file) beside a process that does nothing (/bin/true), measured in the
// same run (x_empty_process).

#include "Beside.h"
#include "ProcessTime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchsong;

void EngineStartProcess(benchmark::State& state) {
    const std::string tool = BesideMe("song_tool");
    TimeBeside(
        state, "x_empty_process", "empty_process", [&] { return ProcessRun({tool}); },
        [] { return ProcessRun({"/bin/true"}); });
}
BENCHMARK(EngineStartProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

BENCHMARK_MAIN();
