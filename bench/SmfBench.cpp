// Loading and saving a Standard MIDI File of a million events: 16 tracks of notes and
// controllers with tempo changes. SMF_BENCH_FILE names a path where the file is also kept,
// for smf_tools_time.sh to time other programs on the same file.

#include "formats/CSMFReader.h"
#include "formats/CSMFWriter.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int TRACKS = 16;
constexpr long EVENTS_PER_TRACK = 62500; // a million in all

// Peak resident memory of the process so far, in megabytes.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

CMusic* NewSong() {
    static const bool ready = GetEngine()->ConnectSubModule() && GetEngine()->Create(32);
    return ready ? GetEngine()->CreateMusic(-1) : nullptr;
}

// Four notes to every controller, a note every 60 ticks, on the track's own channel.
void FillSong(CMusic* song) {
    song->SetTimebase(480, 1);
    for (long tick = 0; tick < EVENTS_PER_TRACK * 48; tick += 48 * 4000)
        song->InsertTempo(tick, float(100 + tick / 480 % 60), 0);
    for (int n = 0; n < TRACKS; ++n) {
        song->InsertTrack(n, 0, 0);
        CTrack* track = song->GetTrack(n);
        track->SetNumEvents(EVENTS_PER_TRACK);
        tagEVENT* events = track->GetEvents(1);
        for (long i = 0; i < EVENTS_PER_TRACK; ++i) {
            tagEVENT e{};
            e.tick = std::int32_t(i * 48);
            e.type = EVT_CHANNEL;
            if (i % 5 == 4) {
                e.msg = DWORD(0xB0 | n) | 7 << 8 | DWORD(i % 128) << 16;
            } else {
                e.msg = DWORD(0x90 | n) | DWORD(36 + i % 48) << 8 | DWORD(40 + i % 80) << 16;
                e.duration = 100;
            }
            events[i] = e;
        }
        track->UpdateMaxLength();
        track->UpdateMaxDuration();
    }
}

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
        CMusic* song = NewSong();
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
    CMusic* song = NewSong();
    FillSong(song);
    const std::string path = BenchFile() + ".out";
    for (auto _ : state) {
        CSMFWriter writer;
        if (!writer.Save(song, path.c_str(), 1))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove(path);
    GetEngine()->DeleteMusic(song->GetNumber());
}
BENCHMARK(SaveMillionEvents)->Unit(benchmark::kMillisecond);

void LoadMillionEvents(benchmark::State& state) {
    const std::string& path = MillionEventFile();
    if (path.empty()) {
        state.SkipWithError("no file");
        return;
    }
    long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMusic* song = NewSong();
        state.ResumeTiming();
        if (song->Load(path.c_str()) != 1)
            state.SkipWithError("load failed");
        state.PauseTiming();
        events = song->GetTotalNumEvents();
        GetEngine()->DeleteMusic(song->GetNumber());
        state.ResumeTiming();
    }
    state.counters["events"] = double(events);
    state.counters["peak_MB"] = PeakMegabytes();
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
