// Saving and loading a native song file of a million events (the song of MillionEventSong.h).
// Peak memory is reported beside the times.

#include "formats/CZe4Writer.h"

#include "MillionEventSong.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using namespace benchsong;

std::string BenchFile() {
    return (std::filesystem::temp_directory_path() /
            ("velotta-native-bench-" + std::to_string(getpid()) + ".ze4"))
        .string();
}

const std::string& MillionEventFile() {
    static const std::string path = [] {
        std::string file = BenchFile();
        CMusic* song = NewBenchSong();
        FillSong(song);
        CZe4Writer writer;
        if (!writer.Save(song, file.c_str(), CZe4Writer::VERSION))
            file.clear();
        GetEngine()->DeleteMusic(song->GetNumber());
        return file;
    }();
    return path;
}

void SaveNativeMillionEvents(benchmark::State& state) {
    SaveLoop<CZe4Writer>(state, BenchFile() + ".out", CZe4Writer::VERSION);
}
BENCHMARK(SaveNativeMillionEvents)->Unit(benchmark::kMillisecond);

void LoadNativeMillionEvents(benchmark::State& state) {
    LoadLoop(state, MillionEventFile());
}
BENCHMARK(LoadNativeMillionEvents)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!MillionEventFile().empty())
        std::filesystem::remove(MillionEventFile());
    return 0;
}
