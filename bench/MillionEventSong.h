#pragma once
// The song the file-format benchmarks save and load: 16 tracks of 62,500 events each (a
// million in all), four notes to every controller, a note every 48 ticks, with tempo changes;
// and the loops they share.

#include "BenchEngine.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

namespace benchsong {

constexpr int TRACKS = 16;
constexpr long EVENTS_PER_TRACK = 62500; // a million in all

// Peak resident memory of the process so far, in megabytes.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

inline void FillSong(CMusic* song) {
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

// Saves the song to `path` with a new Writer on every iteration, `version` as it asks.
template <class Writer>
void SaveLoop(benchmark::State& state, const std::string& path, short version) {
    CMusic* song = NewBenchSong();
    FillSong(song);
    for (auto _ : state) {
        Writer writer;
        if (!writer.Save(song, path.c_str(), version))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    std::filesystem::remove(path);
    GetEngine()->DeleteMusic(song->GetNumber());
}

// Loads `path` into a new song on every iteration; only the load is timed.
inline void LoadLoop(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("no file");
        return;
    }
    long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMusic* song = NewBenchSong();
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

} // namespace benchsong
