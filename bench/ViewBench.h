#pragma once
// What a benchmark of the sequencer's views needs first: the engine running and the program's
// bundle from the build's program folder.

#include "BenchEngine.h"

#include "platform/ResourceBundle.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

// The program's bundle with the engine started; null, with the benchmark skipped, when either
// cannot be had.
inline std::unique_ptr<platform::ResourceBundle> StartViewBench(benchmark::State& state) {
    if (!StartBenchEngine()) {
        state.SkipWithError("no engine");
        return nullptr;
    }
    QString error;
    auto program = platform::ResourceBundle::Open(QStringLiteral("rOstra"), &error,
                                                  QStringLiteral(VELOTTA_BIN_DIR));
    if (!program)
        state.SkipWithError("no bundle");
    return program;
}
