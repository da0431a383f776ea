// The editing dialogs' bulk edits over a song of 1,000,000 selected events in 16 tracks: each
// edit with its undo step, as OK of its dialog runs it; and copy and cut of the whole selection
// to the clipboard, as the Edit menu runs them.

#include "MillionEventSong.h"

#include "dialogs/EventSelection.h"
#include "edits/RandomizeEdit.h"
#include "edits/ThinOutEdit.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long kEvents = 1000000;

// A song of kEvents events, every track and event selected, undo on.
CMusic* SelectedSong() {
    CMusic* song = benchsong::NewFilledSong(kEvents);
    if (song == nullptr)
        return nullptr;
    song->SetUndoLevel(1);
    for (int n = 0; n < benchsong::TRACKS; ++n) {
        CTrack* track = song->GetTrack(n);
        track->Select();
        track->SelectAll();
    }
    song->SetFromThru(0, song->GetTotalTS(), 0);
    return song;
}

void Done(benchmark::State& state, CMusic* song) {
    state.counters["events"] = double(song->GetTotalNumEvents());
    GetEngine()->DeleteMusic(song->GetNumber());
}

void SelectEventsByChannelAndKey(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    SelectEventsParams params;
    params.scope = SelectScope::ALL;
    params.channel = true;
    params.channels.regions = {{1, 8}};
    params.notes = params.noteKey = true;
    params.keys.regions = {{48, 72}};
    for (auto _ : state)
        SelectEvents(song, params);
    Done(state, song);
}
BENCHMARK(SelectEventsByChannelAndKey)->Unit(benchmark::kMillisecond);

void SelectEventsByBeat(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    BeatSelectParams params;
    params.scope = SelectScope::RANGE;
    params.beat = true;
    params.beats.regions = {{1, 1}, {3, 3}};
    params.others = true;
    for (auto _ : state)
        SelectBeats(song, params);
    Done(state, song);
}
BENCHMARK(SelectEventsByBeat)->Unit(benchmark::kMillisecond);

void SelectFromThruRange(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    const long thru = song->GetTotalTS();
    for (auto _ : state)
        SelectRange(song, thru / 4, thru / 2, false);
    Done(state, song);
}
BENCHMARK(SelectFromThruRange)->Unit(benchmark::kMillisecond);

void RandomizeSelectedNotes(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    RandomizeParams params;
    for (auto _ : state)
        Randomize(song, params);
    Done(state, song);
}
BENCHMARK(RandomizeSelectedNotes)->Unit(benchmark::kMillisecond);

void ThinOutControllersByCount(benchmark::State& state) {
    ThinOutParams params;
    params.controller = 7;
    params.count = 2;
    long removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMusic* song = SelectedSong();
        state.ResumeTiming();
        if (song == nullptr) {
            state.SkipWithError("no engine");
            return;
        }
        removed = ThinOut(song, params);
        state.PauseTiming();
        GetEngine()->DeleteMusic(song->GetNumber());
        state.ResumeTiming();
    }
    state.counters["removed"] = double(removed);
}
BENCHMARK(ThinOutControllersByCount)->Unit(benchmark::kMillisecond)->Iterations(5);

// Copy of every selected event to the clipboard song.
void CopySelectedEvents(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        if (!song->Copy(CMusic::CLIP_EVENTS))
            state.SkipWithError("copy failed");
    }
    Done(state, song);
}
BENCHMARK(CopySelectedEvents)->Unit(benchmark::kMillisecond);

// Cut of every selected event: the copy, the delete and its undo step. The undo between runs,
// which brings the events back, is not timed.
void CutSelectedEvents(benchmark::State& state) {
    CMusic* song = SelectedSong();
    if (song == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        const int cut = song->Cut(CMusic::CLIP_EVENTS, 1);
        state.PauseTiming();
        if (!cut || song->GetTotalNumEvents() != 0) {
            state.SkipWithError("cut failed");
            break;
        }
        if (song->Undo(nullptr) < 0 || song->GetTotalNumEvents() != kEvents) {
            state.SkipWithError("undo failed");
            break;
        }
        state.ResumeTiming();
    }
    Done(state, song);
}
BENCHMARK(CutSelectedEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
