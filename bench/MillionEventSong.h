#pragma once
// The song the file-format benchmarks save and load: 16 tracks of notes and controllers (four
// notes to every controller, a note every 48 ticks), 1,350,000 events in all unless a benchmark
// asks for another size, with a tempo change at every measure; and the loops they share.

#include "BenchEngine.h"
#include "Beside.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace benchsong {

constexpr int TRACKS = 16;
constexpr long SONG_EVENTS = 1350000;
constexpr long TIMEBASE = 480;
constexpr long MEASURE = TIMEBASE * 4; // the song keeps its 4/4 meter

// Peak resident memory of the process so far, in megabytes.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Tempo changes at every measure and TRACKS tracks of `events` in all, event i of track n as
// make(n, i) gives it (in tick order), each track filled through its merge in one pass.
template <class Make>
void FillTracks(CMusic* song, long events, Make make) {
    const long perTrack = events / TRACKS;
    song->SetTimebase(WORD(TIMEBASE), 1);
    for (long tick = 0; tick < perTrack * 48; tick += MEASURE)
        song->InsertTempo(tick, float(90 + tick / MEASURE % 60), 0);
    std::vector<tagEVENT> made(static_cast<std::size_t>(perTrack));
    for (int n = 0; n < TRACKS; ++n) {
        song->InsertTrack(n, 0, 0);
        for (long i = 0; i < perTrack; ++i)
            made[std::size_t(i)] = make(n, i);
        song->GetTrack(n)->MergeEvents(DWORD(perTrack), made.data(), 0, 0);
    }
    song->UpdateTempoMSec(0);
}

inline void FillSong(CMusic* song, long events = SONG_EVENTS) {
    FillTracks(song, events, [](int n, long i) {
        tagEVENT e{};
        e.tick = std::int32_t(i * 48);
        e.type = EVT_CHANNEL;
        if (i % 5 == 4) {
            e.msg = DWORD(0xB0 | n) | 7 << 8 | DWORD(i % 128) << 16;
        } else {
            e.msg = DWORD(0x90 | n) | DWORD(36 + i % 48) << 8 | DWORD(40 + i % 80) << 16;
            e.duration = 100;
        }
        return e;
    });
}

// The same layout with values that vary as a played song's do: notes at uneven steps, of
// uneven keys, velocities and lengths, and controllers of several numbers. Its event data packs
// about as poorly as a real song's, where FillSong's packs tenfold.
inline void FillDenseSong(CMusic* song, long events = SONG_EVENTS) {
    std::minstd_rand random(46);
    std::int32_t tick = 0;
    FillTracks(song, events, [&](int n, long i) {
        if (i == 0)
            tick = 0;
        const DWORD r = DWORD(random());
        tick += std::int32_t(r % 96);
        tagEVENT e{};
        e.tick = tick;
        e.type = EVT_CHANNEL;
        const DWORD data2 = DWORD(1 + (r >> 8) % 127) << 16;
        if (i % 5 == 4) {
            e.msg = DWORD(0xB0 | n) | DWORD(1 + (r >> 16) % 11) << 8 | data2;
        } else {
            e.msg = DWORD(0x90 | n) | DWORD(24 + (r >> 16) % 80) << 8 | data2;
            e.duration = std::int32_t(1 + (r >> 4) % 960);
        }
        return e;
    });
}

// A new song filled with `events`, or null without an engine.
inline CMusic* NewFilledSong(long events = SONG_EVENTS) {
    CMusic* song = NewBenchSong();
    if (song != nullptr)
        FillSong(song, events);
    return song;
}

// The song saved once to `path` by a Writer; false when that fails.
template <class Writer>
bool SaveOnce(const std::string& path, short version, long events = SONG_EVENTS) {
    CMusic* song = NewFilledSong(events);
    if (song == nullptr)
        return false;
    Writer writer;
    const bool saved = writer.Save(song, path.c_str(), version);
    GetEngine()->DeleteMusic(song->GetNumber());
    return saved;
}

// Saves the song to `path` with a new Writer on every iteration, `version` as it asks.
template <class Writer>
void SaveLoop(benchmark::State& state, const std::string& path, short version) {
    CMusic* song = NewFilledSong();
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

// Loads `path` into a new song, the load alone timed; *events receives the number of events
// loaded. A failed run when the load fails.
inline Run TimedLoad(const std::string& path, long* events) {
    CMusic* song = NewBenchSong();
    long loaded = -1;
    Run run = RunOf([&] { loaded = song->Load(path.c_str()); });
    *events = loaded == 1 ? song->GetTotalNumEvents() : -1;
    GetEngine()->DeleteMusic(song->GetNumber());
    return loaded == 1 ? run : Run{};
}

// Loads `path` into a new song on every iteration; only the load is timed, in wall time or,
// with `cpu`, in CPU time, which a busy machine stretches much less.
inline void LoadLoop(benchmark::State& state, const std::string& path, bool cpu = false) {
    if (path.empty()) {
        state.SkipWithError("no file");
        return;
    }
    long events = 0;
    for (auto _ : state) {
        const Run run = TimedLoad(path, &events);
        if (run.wall < 0) {
            state.SkipWithError("load failed");
            return;
        }
        state.SetIterationTime(cpu ? run.cpu : run.wall);
    }
    state.counters["events"] = double(events);
    state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace benchsong
