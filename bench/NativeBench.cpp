// Saving and loading a native song file of 1,350,000 events (the song of MillionEventSong.h).
// The save prints its ratio against the Standard MIDI File save of the same song, measured in
// the same run (x_smf_save), for that song and for a dense one. Peak memory is reported beside
// the times.

#include "formats/CSMFWriter.h"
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

const std::string& NativeFile() {
    static const std::string path = [] {
        std::string file = BenchFile();
        if (!SaveOnce<CZe4Writer>(file, CZe4Writer::VERSION))
            file.clear();
        return file;
    }();
    return path;
}

// The native save beside the Standard MIDI File save of the same song: the benchmark's own
// song (0), which packs tenfold, and a dense one (1), which packs as a played song does.
void SaveNative(benchmark::State& state) {
    CMusic* song = NewBenchSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    if (state.range(0) == 1)
        FillDenseSong(song);
    else
        FillSong(song);
    const std::string native = BenchFile() + ".out";
    const std::string smf = BenchFile() + ".mid";
    auto save = [song](auto&& writer, const std::string& path, short version) {
        int saved = 0;
        const Run run = RunOf([&] { saved = writer.Save(song, path.c_str(), version); });
        return saved ? run : Run{};
    };
    TimeBeside(
        state, "x_smf_save", "smf_save",
        [&] { return save(CZe4Writer(), native, CZe4Writer::VERSION); },
        [&] { return save(CSMFWriter(), smf, 1); });
    state.counters["file_MB"] = double(std::filesystem::file_size(native)) / 1e6;
    state.counters["smf_file_MB"] = double(std::filesystem::file_size(smf)) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove(native);
    std::filesystem::remove(smf);
    GetEngine()->DeleteMusic(song->GetNumber());
}
BENCHMARK(SaveNative)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(0)->Arg(1);

void LoadNative(benchmark::State& state) {
    LoadLoop(state, NativeFile());
}
BENCHMARK(LoadNative)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!NativeFile().empty())
        std::filesystem::remove(NativeFile());
    return 0;
}
