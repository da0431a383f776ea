// Loading and saving a Standard MIDI File of a million events: 16 tracks of notes and
// controllers with tempo changes. SMF_BENCH_FILE names a path where the file is also kept,
// for smf_tools_time.sh to time other programs on the same file.

#include "formats/CSMFReader.h"
#include "formats/CSMFWriter.h"

#include "MillionEventSong.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace benchsong;

std::string BenchFile() {
    const char* kept = std::getenv("SMF_BENCH_FILE");
    if (kept != nullptr && *kept != '\0')
        return kept;
    return (std::filesystem::temp_directory_path() /
            ("velotta-smf-bench-" + std::to_string(getpid()) + ".mid"))
        .string();
}

// The file, written once for the program.
const std::string& MillionEventFile() {
    static const std::string path = [] {
        std::string file = BenchFile();
        CMusic* song = NewBenchSong();
        FillSong(song);
        CSMFWriter writer;
        if (!writer.Save(song, file.c_str(), 1))
            file.clear();
        GetEngine()->DeleteMusic(song->GetNumber());
        return file;
    }();
    return path;
}

void SaveMillionEvents(benchmark::State& state) {
    SaveLoop<CSMFWriter>(state, BenchFile() + ".out", 1);
}
BENCHMARK(SaveMillionEvents)->Unit(benchmark::kMillisecond);

void LoadMillionEvents(benchmark::State& state) {
    LoadLoop(state, MillionEventFile());
}
BENCHMARK(LoadMillionEvents)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::getenv("SMF_BENCH_FILE") == nullptr && !MillionEventFile().empty())
        std::filesystem::remove(MillionEventFile());
    return 0;
}
