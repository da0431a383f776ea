// Loading and saving a Standard MIDI File of 1,350,000 events with a tempo change at every
// measure (the song of MillionEventSong.h). Each load prints its ratio against an anchor
// measured in the same run: in process against a bare parse of the same bytes (x_bare), as a
// whole process against midicsv reading the same file (midicsv_x, how many times faster we
// are); the load time over sizes from 135,000 to 5,400,000 events with its fit to O(N); and the
// first load in a process over sizes from 13,500 to 5,400,000 events beside midicsv.
// SMF_BENCH_FILE names a path where the file is also kept, for smf_tools_time.sh;
// SMF_BENCH_FOLDER a folder where the files of every size are kept, named by their events.

#include "formats/CSMFWriter.h"

#include "BareSmfParse.h"
#include "MillionEventSong.h"
#include "ProcessTime.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace benchsong;

std::string BenchFile(long events) {
    const char* kept = std::getenv("SMF_BENCH_FILE");
    if (kept != nullptr && *kept != '\0' && events == SONG_EVENTS)
        return kept;
    const char* folder = std::getenv("SMF_BENCH_FOLDER");
    if (folder != nullptr && *folder != '\0' && events > 0)
        return (std::filesystem::path(folder) / (std::to_string(events) + ".mid")).string();
    return (std::filesystem::temp_directory_path() /
            ("velotta-smf-bench-" + std::to_string(getpid()) + "-" + std::to_string(events) +
             ".mid"))
        .string();
}

std::map<long, std::string>& Files() {
    static std::map<long, std::string> files;
    return files;
}

// The file of a song of `events`, written once for the program; empty when that fails.
const std::string& SmfFile(long events = SONG_EVENTS) {
    auto found = Files().find(events);
    if (found == Files().end()) {
        std::string path = BenchFile(events);
        if (!SaveOnce<CSMFWriter>(path, 1, events))
            path.clear();
        found = Files().emplace(events, path).first;
    }
    return found->second;
}

void SaveSmf(benchmark::State& state) {
    SaveLoop<CSMFWriter>(state, BenchFile(SONG_EVENTS) + ".out", 1);
}
BENCHMARK(SaveSmf)->Unit(benchmark::kMillisecond);

// In process: the load beside a bare parse of the same file.
void LoadSmf(benchmark::State& state) {
    const std::string& path = SmfFile();
    // Warm: its buffers stay from one run to the next.
    static BareSmfParse bare;
    long events = 0;
    TimeBeside(
        state, "x_bare", "bare", [&] { return TimedLoad(path, &events); },
        [&] {
            long parsed = 0;
            const Run run = RunOf([&] { parsed = bare.Parse(path.c_str()); });
            return parsed < 0 ? Run{} : run;
        });
    state.counters["events"] = double(events);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(LoadSmf)->Unit(benchmark::kMillisecond)->UseManualTime();

// Load time over song sizes, in CPU time: Google Benchmark fits it to O(N) and prints the
// fit's error.
void LoadSmfSize(benchmark::State& state) {
    const long size = long(state.range(0));
    const std::string& path = SmfFile(size);
    LoadLoop(state, path, true);
    state.counters["ns_per_event"] =
        benchmark::Counter(double(size) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(size);
}
BENCHMARK(LoadSmfSize)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Arg(135000)
    ->Arg(270000)
    ->Arg(675000)
    ->Arg(1350000)
    ->Arg(2700000)
    ->Arg(5400000)
    ->Complexity(benchmark::oN);

// A hostile file of 256 MiB: its two tracks lie behind 33 million empty chunks of an unknown
// kind. It loads at the speed of reading it: the ratio x_real sets its time against that of the
// real song above, scaled to the same size.
std::string EmptyChunksFile() {
    static const std::string path = [] {
        constexpr std::size_t kSize = 256u << 20;
        const std::string made = BenchFile(0) + ".chunks";
        std::FILE* out = std::fopen(made.c_str(), "wb");
        if (out == nullptr)
            return std::string();
        const unsigned char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96};
        const unsigned char track[] = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
        std::vector<unsigned char> chunks(1u << 20);
        for (std::size_t i = 0; i < chunks.size(); i += 8)
            std::memcpy(&chunks[i], "XFIL\0\0\0\0", 8);
        bool written = std::fwrite(header, sizeof header, 1, out) == 1;
        for (std::size_t at = 0; written && at + chunks.size() <= kSize; at += chunks.size())
            written = std::fwrite(chunks.data(), chunks.size(), 1, out) == 1;
        written = written && std::fwrite(track, sizeof track, 1, out) == 1;
        if (std::fclose(out) != 0 || !written) {
            std::filesystem::remove(made);
            return std::string();
        }
        Files().emplace(-1, made);
        return made;
    }();
    return path;
}

void LoadSmfEmptyChunks(benchmark::State& state) {
    const std::string path = EmptyChunksFile();
    const std::string& real = SmfFile();
    if (path.empty() || real.empty()) {
        state.SkipWithError("no file");
        return;
    }
    const double scale =
        double(std::filesystem::file_size(path)) / double(std::filesystem::file_size(real));
    long events = 0;
    TimeBeside(
        state, "x_real", "real_scaled", [&] { return TimedLoad(path, &events); },
        [&] {
            Run run = TimedLoad(real, &events);
            run.wall *= scale;
            run.cpu *= scale;
            return run;
        });
    state.counters["MB_per_s"] = benchmark::Counter(double(std::filesystem::file_size(path)) / 1e6 *
                                                        double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(LoadSmfEmptyChunks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Whole processes: the engine's tool loading the file beside midicsv reading it.
void LoadSmfProcess(benchmark::State& state) {
    const std::string& path = SmfFile();
    const std::string tool = BesideMe("song_tool");
    TimeBeside(
        state, "x_midicsv", "midicsv",
        [&] {
            return ProcessRun({tool, path});
        },
        [&] {
            return ProcessRun({"/usr/bin/midicsv", path});
        });
}
BENCHMARK(LoadSmfProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The number that song_tool printed to `output` after `name`, or -1.
double ToolFigure(const std::string& output, const std::string& name) {
    std::ifstream printed(output);
    std::string word;
    while (printed >> word) {
        double figure = 0;
        if (word == name && printed >> figure)
            return figure;
    }
    return -1;
}

// The peak memory in MB that song_tool printed to `output`, or -1.
double ToolPeakMegabytes(const std::string& output) {
    const double kilobytes = ToolFigure(output, "peak");
    return kilobytes < 0 ? -1 : kilobytes / 1024.0;
}

// The cold load's CPU time per event by song size, for the spread printed after the run.
std::map<long, double>& ColdPerEvent() {
    static std::map<long, double> perEvent;
    return perEvent;
}

// The first load in a process over song sizes, beside midicsv reading the same file. Counters:
// cold_ns_per_event, the CPU time per event of the load alone as the tool measured it;
// start_ms, the CPU time of the tool run without a file, the engine's start; of that,
// libraries_ms the tool's libraries loaded before the engine starts, and qt_core_ms the part of
// them that a program linking only Qt Core pays; load_peak_x, the peak memory the load adds over
// the bytes of the events it stores. After the run the spread of
// cold_ns_per_event from 135,000 events up is printed: how far the load is from linear.
void LoadSmfProcessSize(benchmark::State& state) {
    const long size = long(state.range(0));
    const std::string& path = SmfFile(size);
    const std::string tool = BesideMe("song_tool");
    const std::string output = path + ".out";
    const std::string floor = BesideMe("library_floor");
    double startCpu = 0;
    double librariesCpu = 0;
    double qtCoreCpu = 0;
    double loadMicroseconds = 0;
    double startPeak = 0;
    double loadPeak = 0;
    TimeBeside(
        state, "x_midicsv", "midicsv",
        [&] {
            const Run libraries = ProcessRun({tool, "--libraries"});
            const Run qtCore = ProcessRun({floor});
            const Run start = ProcessRun({tool}, output);
            startPeak = ToolPeakMegabytes(output);
            const Run load = ProcessRun({tool, path}, output);
            loadPeak = ToolPeakMegabytes(output);
            if (start.wall < 0 || libraries.wall < 0 || qtCore.wall < 0)
                return Run{};
            startCpu += start.cpu;
            librariesCpu += libraries.cpu;
            qtCoreCpu += qtCore.cpu;
            loadMicroseconds += ToolFigure(output, "load");
            return load;
        },
        [&] {
            return ProcessRun({"/usr/bin/midicsv", path});
        });
    std::filesystem::remove(output);
    const double runs = double(state.iterations());
    state.counters["cold_ns_per_event"] = loadMicroseconds / runs / double(size) * 1e3;
    state.counters["start_ms"] = startCpu / runs * 1e3;
    state.counters["libraries_ms"] = librariesCpu / runs * 1e3;
    state.counters["qt_core_ms"] = qtCoreCpu / runs * 1e3;
    ColdPerEvent()[size] = state.counters["cold_ns_per_event"];
    state.counters["load_peak_x"] =
        (loadPeak - startPeak) * 1024 * 1024 / (double(size) * double(sizeof(tagEVENT)));
}
BENCHMARK(LoadSmfProcessSize)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Arg(13500)
    ->Arg(135000)
    ->Arg(541000)
    ->Arg(1350000)
    ->Arg(2700000)
    ->Arg(5400000);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double fewest = 0;
    double most = 0;
    for (const auto& [events, perEvent] : ColdPerEvent()) {
        if (events < 135000)
            continue;
        fewest = fewest == 0 ? perEvent : std::min(fewest, perEvent);
        most = std::max(most, perEvent);
    }
    if (fewest > 0)
        std::printf("cold load from 135000 events up: %.1f to %.1f ns per event, spread %.0f%%\n",
                    fewest, most, (most / fewest - 1) * 100);
    const char* kept = std::getenv("SMF_BENCH_FILE");
    const char* folder = std::getenv("SMF_BENCH_FOLDER");
    for (const auto& [events, path] : Files()) {
        const bool keep = (kept != nullptr && path == kept) ||
                          (folder != nullptr && *folder != '\0' && events > 0);
        if (!path.empty() && !keep)
            std::filesystem::remove(path);
    }
    return 0;
}
