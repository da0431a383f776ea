/*
 * Supplies a complete main that brings up Qt and then runs the registered benchmarks while the
 * application object is alive, so that they can create widgets.
 */
#pragma once
// The main function of a benchmark of widgets: an application on the offscreen platform.

#include <QApplication>

#include <benchmark/benchmark.h>

// The platform must be set before QApplication is constructed, because Qt chooses its platform
// plugin there.
#define VELOTTA_GUI_BENCHMARK_MAIN()                                                               \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
