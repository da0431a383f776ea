// The play tick while a window edits the playing song: its cost, and the lateness of what it
// sends on the real timer, each beside the same song played without edits. Edits take the
// busy byte; the tick must not be made late by them.

#include "BenchEngine.h"
#include "Lateness.h"

#include "seqcore/CTrack.h"

#include "midiport32/PlayTimer.h"
#include "platform/MidiOutDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int PERIODS = 5000; // five seconds at 1 ms
// Only the timed track's controllers count.
bool IsController(std::uint32_t message) {
    return (message & 0xF0) == 0xB0;
}

std::shared_ptr<TimingDevice> g_device;

// A song at one tick per millisecond: track 0 sends a controller on every tick (the timed
// messages), tracks 1 and 2 hold notes for the editor to work on.
CMusic* PlayingSong() {
    static CMusic* song = nullptr;
    if (song) {
        return song;
    }
    g_device = std::make_shared<TimingDevice>(PERIODS, IsController);
    platform::SetMidiOutDevices({g_device});
    song = NewBenchSong();
    if (!song || !song->SetNumOutPorts(1) || !song->SetOutPortDevice(0, 0)) {
        return song = nullptr;
    }
    song->SetTempo(0, 500.0f); // 500 beats of 120 ticks a minute: one tick a millisecond
    for (BYTE t = 0; t < 3; ++t) {
        song->InsertTrack(t, 1, 0);
        song->GetTrack(t)->SetPort(0);
    }
    CTrack* timed = song->GetTrack(0);
    for (long tick = 0; tick < 4 * PERIODS; ++tick) {
        timed->InsertEvent(tick, 0, 0, 0x0007B0u | DWORD(tick % 128) << 16, EVT_CHANNEL, 0, nullptr,
                           0);
    }
    for (BYTE t = 1; t < 3; ++t) {
        for (long tick = 0; tick < 4 * PERIODS; tick += 30) {
            song->GetTrack(t)->InsertEvent(tick, 20, 0, 0x403C90u, EVT_CHANNEL, 0, nullptr, 0);
        }
    }
    song->UpdateMaxLength(1, 0);
    return song;
}

// What a window does to the playing song, again and again until told to stop: notes inserted
// and deleted near the position, a mute, a transpose, a track's channel.
void EditUntil(CMusic& song, const std::atomic<bool>& done, std::atomic<long>& edits) {
    CTrack* track = song.GetTrack(1);
    for (long step = 0; !done; ++step) {
        DWORD index = 0;
        track->InsertEvent(song.GetPosition() + 50, 10, 0, 0x404090u, EVT_CHANNEL, 0, &index, 0);
        track->DeleteEvent(index, 0);
        song.GetTrack(2)->SetMute(int(step % 2));
        song.GetTrack(2)->SetKey(char(step % 12));
        song.GetTrack(1)->SetChannel(BYTE(step % 16));
        ++edits;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Plays the song from its start on the real timer for PERIODS messages, with or without the
// editor beside it; the lateness of each.
std::vector<double> PlayAndTime(CMusic& song, bool edit, long& edits) {
    song.Stop(0, 0);
    g_device->Reset();
    std::atomic<bool> done{false};
    std::atomic<long> count{0};
    song.Play(0);
    std::thread editor;
    if (edit) {
        editor = std::thread([&] { EditUntil(song, done, count); });
    }
    while (g_device->Count() < std::size_t(PERIODS)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done = true;
    if (editor.joinable()) {
        editor.join();
    }
    song.Stop(0, 0);
    edits = count;
    return Lateness(g_device->Times());
}

// Real timer: lateness of the timed messages with the editor and without it.
void BM_PlayingLatenessWithEdits(benchmark::State& state) {
    CMusic* song = PlayingSong();
    if (!song) {
        state.SkipWithError("no engine");
        return;
    }
    midiport32::SetPlayTimerClock(nullptr);
    for (auto _ : state) {
        long edits = 0;
        long none = 0;
        const std::vector<double> quiet = PlayAndTime(*song, false, none);
        const std::vector<double> edited = PlayAndTime(*song, true, edits);
        state.counters["edits"] = double(edits);
        ReportDistribution(state, "edited", edited);
        ReportDistribution(state, "quiet", quiet);
        state.counters["ratio_p50"] =
            Percentile(edited, 0.5) / std::max(Percentile(quiet, 0.5), 1e-3);
        state.counters["ratio_p99"] =
            Percentile(edited, 0.99) / std::max(Percentile(quiet, 0.99), 1e-3);
    }
}
BENCHMARK(BM_PlayingLatenessWithEdits)->Iterations(1)->Unit(benchmark::kMillisecond);

// One tick's cost, run by hand, with the editor working beside it (argument 1) or not (0).
void BM_PlayingTickCost(benchmark::State& state) {
    CMusic* song = PlayingSong();
    if (!song) {
        state.SkipWithError("no engine");
        return;
    }
    static StillClock still;
    midiport32::SetPlayTimerClock(&still);
    song->Stop(0, 0);
    song->Play(0);
    std::atomic<bool> done{false};
    std::atomic<long> edits{0};
    std::thread editor;
    if (state.range(0)) {
        editor = std::thread([&] { EditUntil(*song, done, edits); });
    }
    long ticks = 0;
    for (auto _ : state) {
        midiport32::PlayTimerTick();
        if (++ticks % (3 * PERIODS) == 0) {
            state.PauseTiming();
            song->Stop(0, 0); // back to the start before the song runs out
            song->Play(0);
            state.ResumeTiming();
        }
    }
    done = true;
    if (editor.joinable()) {
        editor.join();
    }
    song->Stop(0, 0);
    state.counters["edits"] = double(edits);
    midiport32::SetPlayTimerClock(nullptr);
}
BENCHMARK(BM_PlayingTickCost)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
