#pragma once
// The main() of benchmarks that need a Qt application: widgets and painting on the offscreen
// platform.

#include <QApplication>

#include <benchmark/benchmark.h>

inline int RunOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
