// The play tick's cost with a dense song, and the lateness of the real timer thread beside a bare
// clock_nanosleep loop.

#include "EngineDefaults.h"
#include "Lateness.h"
#include "TimerThread.h"
#include "midiport32/PlayTimer.h"
#include "midiport32/midiport32.h"
#include "platform/MidiOutDevice.h"

#include <benchmark/benchmark.h>

#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// An engine block with one playing song of `tracks` tracks, built as the engine builds it.
struct BenchSong {
    // The song's slot in the engine block's song array; songList, the tracks and Rewind refer to
    // the song by it.
    static constexpr std::uint8_t SONG = 0;

    // Fills the engine block by hand, so the song counts as playing before any timer runs. Each
    // track gets its number and song but no events; SetEvents supplies those, and the caller links
    // the tracks, through Rewind or _32_AddPlayTrack.
    BenchSong(int trackCount, double ticksPerPeriod, std::uint32_t byteLimit) {
        block = InitEngineWithDefaults();
        block->byteLimit = byteLimit;
        block->songCount = 1;
        block->songList[0] = SONG;
        block->songsPlaying = 1;
        tagMUSIC& song = block->songs[SONG];
        song.status = MS_PLAY;
        song.timebase = 480;
        song.ticksPerPeriod = ticksPerPeriod;
        song.ticksPerClock = 20;
        // 2^30 ticks lies far beyond the 20,000 ticks of the longest song here, so a run does not
        // reach the song's end.
        song.endTick = 1 << 30;
        song.metronome.beatDevice = -2;
        song.metronome.accentDevice = -2;
        song.clockDevice = -2;
        // Room for MAX_TRACKS whatever trackCount is; only the first trackCount entries are set
        // up, and count keeps the later loops within them.
        tracks = static_cast<tagTRACK*>(_32_MemoryAlloc(sizeof(tagTRACK) * MAX_TRACKS));
        song.tracks = tracks;
        count = trackCount;
        for (int i = 0; i < trackCount; ++i) {
            tracks[i].number = std::int16_t(i);
            tracks[i].song = SONG;
            tracks[i].channel = 255;
        }
    }
    // Each track is unlinked from playing before its events are freed, and the track array goes
    // only after all of them.
    ~BenchSong() {
        for (int i = 0; i < count; ++i) {
            _32_DeletePlayTrack(&tracks[i]);
            _32_MemoryFree(tracks[i].events);
        }
        _32_MemoryFree(tracks);
        _32_Stop();
    }

    // Copies the events into engine memory, which the destructor frees. The list must not be
    // empty, because endTick comes from its last event: a last note at tick 19992 lasting 4 gives
    // 19996. Call it once per track, since the earlier pointer is overwritten without being freed.
    void SetEvents(int track, short device, const std::vector<tagEVENT>& events) {
        auto* memory =
            static_cast<tagEVENT*>(_32_MemoryAlloc(DWORD(sizeof(tagEVENT) * events.size())));
        std::memcpy(static_cast<void*>(memory), events.data(), sizeof(tagEVENT) * events.size());
        tracks[track].events = memory;
        tracks[track].count = std::int32_t(events.size());
        tracks[track].capacity = tracks[track].count;
        tracks[track].endTick = events.back().tick + events.back().duration;
        tracks[track].device = device;
    }

    // Back to tick 0 with every track linked again.
    void Rewind() {
        // All tracks are unlinked and put back to their first event, then the song's tick is
        // cleared, and only then are they linked again. No track is thus linked with a position
        // from the previous pass.
        for (int i = 0; i < count; ++i) {
            _32_DeletePlayTrack(&tracks[i]);
            tracks[i].playIndex = 0;
            tracks[i].ended = 0;
        }
        tagMUSIC& song = block->songs[SONG];
        song.tick = 0;
        song.tickAccumulator = 0;
        for (int i = 0; i < count; ++i) {
            _32_AddPlayTrack(&tracks[i]);
        }
    }

    EngineBlock* block = nullptr;
    tagTRACK* tracks = nullptr;
    int count = 0;
};

// Packs a note-on at velocity 100: status and channel in the low byte, key in the second, velocity
// in the third. Key 44 on channel 9 gives 0x642C99.
tagEVENT Note(std::int32_t tick, std::uint8_t key, std::int32_t duration, std::uint8_t channel) {
    tagEVENT event{};
    event.tick = tick;
    event.duration = duration;
    event.msg = 0x90u | channel | std::uint32_t(key) << 8 | 100u << 16;
    return event;
}

// One tick of a song whose 256 tracks each strike a note every 8 ticks (staggered, 4 ticks
// long) across four devices, with metronome and clock: about 32 note-ons and 32 note-offs a
// tick, all sent (no byte limit).
void BM_TickDenseSong(benchmark::State& state) {
    constexpr int TRACKS = 256;
    constexpr int LENGTH = 20000;
    platform::MidiOutDeviceList devices;
    for (int d = 0; d < 4; ++d) {
        devices.push_back(std::make_shared<TimingDevice>(0));
    }
    platform::SetMidiOutDevices(devices);
    StillClock clock;
    // The clock outlives the inner block, so the song is destroyed before the clock is taken away
    // and the system devices return.
    midiport32::SetPlayTimerClock(&clock);
    {
        BenchSong song(TRACKS, 1.0, 1u << 30);
        for (int i = 0; i < TRACKS; ++i) {
            std::vector<tagEVENT> events;
            // The start i % 8 spreads 256 tracks over 8 ticks, 32 to each. Track 9, for example,
            // plays key 45 on channel 9 of device 1 at ticks 1, 9, 17 and so on.
            for (int tick = i % 8; tick < LENGTH; tick += 8) {
                events.push_back(Note(tick, std::uint8_t(36 + i % 64), 4, std::uint8_t(i % 16)));
            }
            song.SetEvents(i, short(i % 4), events);
        }
        tagMUSIC& music = song.block->songs[BenchSong::SONG];
        music.sync = 2;
        music.clockDevice = 0;
        music.metronome.flags = 4 | 1;
        music.metronome.ticksPerBeat = 480;
        music.metronome.beatsPerMeasure = 4;
        music.metronome.beatInMeasure = 4;
        music.metronome.beatDevice = 1;
        music.metronome.accentDevice = 1;
        music.metronome.beatClick = Note(0, 44, 10, 9);
        music.metronome.accentClick = Note(0, 46, 20, 9);
        _32_OutDeviceOpen(0);
        _32_OutDeviceOpen(1);
        _32_Play();
        song.Rewind();
        std::vector<double> micros;
        // Reserved up front and never grown past this capacity, so no reallocation disturbs the
        // run; ticks beyond the first 1,048,576 are left out of the distribution.
        micros.reserve(1 << 20);
        for (auto _ : state) {
            // Rewinds at tick 19992, before the tracks run out of notes, so every measured tick
            // stays dense. The relinking is kept out of the benchmark's time.
            if (music.tick >= LENGTH - 8) {
                state.PauseTiming();
                song.Rewind();
                state.ResumeTiming();
            }
            const std::int64_t start = NowNs();
            // The tick routine is called straight from this thread, which measures its cost
            // without the wake-up delay of a timer.
            midiport32::PlayTimerTick();
            if (micros.size() < micros.capacity()) {
                micros.push_back(double(NowNs() - start) / 1000.0);
            }
        }
        ReportDistribution(state, "tick", micros);
    }
    midiport32::SetPlayTimerClock(nullptr);
    platform::UseSystemMidiOutDevices();
}
BENCHMARK(BM_TickDenseSong)->Unit(benchmark::kMicrosecond);

constexpr int PERIODS = 10000; // ten seconds at 1 ms
constexpr std::int64_t PERIOD_NS = 1'000'000;

// Runs `measured` (which starts a timer and returns its wake-up times once PERIODS have passed)
// while a bare clock_nanosleep loop runs beside it on the same machine, and reports both.
template <typename Measured>
void CompareWithBareLoop(benchmark::State& state, const std::string& name, Measured measured) {
    // Sized beforehand so that the loop only stores a time after each wake-up and does not
    // allocate.
    std::vector<std::int64_t> bare(PERIODS);
    std::thread loop([&bare] {
        // A timer slack of 1 ns keeps the kernel from delaying this thread's wake-ups to group
        // them with others.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        std::int64_t next = NowNs();
        for (int k = 0; k < PERIODS; ++k) {
            // Deadlines advance from the previous deadline, not from the wake-up, so one late
            // wake-up does not push back the following ones.
            next += PERIOD_NS;
            timespec until{time_t(next / 1'000'000'000), long(next % 1'000'000'000)};
            // clock_nanosleep returns its error instead of setting errno. After a signal the same
            // absolute deadline is simply waited for again.
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            }
            bare[std::size_t(k)] = NowNs();
        }
    });
    // measured() runs on this thread while the bare loop runs on its own, so both meet the same
    // load. The join must come before bare is read.
    const std::vector<double> timer = Lateness(measured());
    loop.join();
    const std::vector<double> plain = Lateness(bare);
    ReportDistribution(state, name, timer);
    ReportDistribution(state, "bare", plain);
    // The floor of 1e-3 keeps the division defined when the bare loop's lateness is zero.
    state.counters["median_ratio"] =
        Percentile(timer, 0.5) / std::max(Percentile(plain, 0.5), 1e-3);
    state.counters["p99_ratio"] = Percentile(timer, 0.99) / std::max(Percentile(plain, 0.99), 1e-3);
}

// Polls every 10 ms, so the waiting thread takes little processor time from the threads being
// measured.
template <typename Condition>
void WaitUntil(Condition condition) {
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::int64_t> g_wakes(PERIODS);
std::atomic<std::size_t> g_wakeCount{0};

// Called on each timer wake-up. The time is stored before the count is raised, so a reader that
// sees PERIODS knows all entries are written. Wake-ups after that change nothing, and the plain
// read and write of the count rely on a single calling thread.
void StampWake() {
    const std::size_t at = g_wakeCount;
    if (at < g_wakes.size()) {
        g_wakes[at] = NowNs();
        g_wakeCount = at + 1;
    }
}

// The play timer's thread itself: when its routine is called, behind each 1 ms deadline.
void BM_TimerThreadLateness(benchmark::State& state) {
    for (auto _ : state) {
        CompareWithBareLoop(state, "timer", [] {
            midiport32::TimerThread timer;
            g_wakeCount = 0;
            timer.Start(1, StampWake);
            WaitUntil([] { return g_wakeCount >= PERIODS; });
            // The timer is stopped before g_wakes is copied out as the result.
            timer.Kill();
            return g_wakes;
        });
    }
}
BENCHMARK(BM_TimerThreadLateness)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole way from the deadline to the device: the message that a song sends on every tick.
void BM_TickMessageLateness(benchmark::State& state) {
    auto device = std::make_shared<TimingDevice>(PERIODS);
    platform::SetMidiOutDevices({device});
    midiport32::SetPlayTimerClock(nullptr);
    for (auto _ : state) {
        BenchSong song(1, 1.0, 64);
        std::vector<tagEVENT> events;
        for (int tick = 0; tick < PERIODS; ++tick) {
            tagEVENT event{};
            event.tick = tick;
            // Controller 7 on channel 0 with a value that changes every tick: tick 130 gives value
            // 2, so 0x0207B0.
            event.msg = 0x0007B0u | std::uint32_t(tick % 128) << 16;
            events.push_back(event);
        }
        song.SetEvents(0, 0, events);
        _32_OutDeviceOpen(0);
        CompareWithBareLoop(state, "message", [&] {
            // Spins until the engine's busy flag is obtained, then holds it over starting and
            // linking, so that these are one step to other holders of the flag. It must be
            // released before the wait below, and it is taken again to unlink the track and stop.
            while (!TryTakeBusy(*song.block)) {
            }
            _32_Play();
            _32_AddPlayTrack(&song.tracks[0]);
            ReleaseBusy(*song.block);
            WaitUntil([&] { return device->Count() >= PERIODS; });
            while (!TryTakeBusy(*song.block)) {
            }
            _32_DeletePlayTrack(&song.tracks[0]);
            _32_Stop();
            ReleaseBusy(*song.block);
            return device->Times();
        });
    }
    platform::UseSystemMidiOutDevices();
}
// One iteration already holds 10,000 samples and lasts about ten seconds.
BENCHMARK(BM_TickMessageLateness)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
