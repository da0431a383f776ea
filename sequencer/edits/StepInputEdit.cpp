/*
 * Entered notes become channel events, are sorted by tick and merged into one track, which is
 * created when the song lacks it. One record of the track is packed inside a SongEditScope and
 * handed back through TakeChain, so the caller, not the scope, decides what becomes of the undo
 * step. Views are notified only after the byte is released.
 */
#include "edits/StepInputEdit.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <memory>

namespace {

constexpr DWORD UNDO_STEP_INPUT = 45;

// Indices of the track's events with first <= tick <= last; empty when none.
std::pair<long, long> EventsBetween(CTrack* track, long first, long last) {
    const tagEVENT* events = track->GetEvents(1);
    const long count = events != nullptr ? track->GetNumEvents() : 0;
    // Both searches need the events sorted by tick. With ticks 0, 10, 10, 20 and the range 10 to
    // 10 they give indices 1 and 2; the range 15 to 15 gives 3 and 2, and a first above the last
    // means none.
    const tagEVENT* begin = std::lower_bound(
        events, events + count, first, [](const tagEVENT& e, long tick) { return e.tick < tick; });
    const tagEVENT* end = std::upper_bound(
        events, events + count, last, [](long tick, const tagEVENT& e) { return tick < e.tick; });
    return {long(begin - events), long(end - events) - 1};
}

} // namespace

CMusicBackupData* WriteStepNotes(CMusic* song, int trackNumber,
                                 const std::vector<StepNote>& notes) {
    // The upper bound matters because the number is later cast to a BYTE, where 256 would become
    // 0.
    if (song == nullptr || notes.empty() || trackNumber < 0 || trackNumber > 255)
        return nullptr;
    std::vector<tagEVENT> events;
    for (const StepNote& note : notes) {
        tagEVENT e{};
        e.tick = std::int32_t(note.tick);
        e.duration = std::int32_t(note.gate);
        e.type = EVT_CHANNEL;
        e.msg = note.message;
        events.push_back(e);
    }
    // The front and back ticks serve below as the range to replace, so the batch must be in order;
    // the stable sort keeps notes on one tick in the order they were entered.
    std::stable_sort(events.begin(), events.end(),
                     [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
    SongEditScope edit(song);
    // Owned here until Keep takes it, so each early return frees it and the scope then has nothing
    // to push.
    auto record = std::make_unique<CMusicBackupData>(song, UNDO_STEP_INPUT);
    song->DeselectAll(1);
    CTrack* track = song->GetTrack(short(trackNumber));
    bool changed = false;
    if (track != nullptr) {
        if (!record->PackChangeTrack(track))
            return nullptr;
        if (song->GetRecordMode(1)) {
            const auto [first, last] =
                EventsBetween(track, events.front().tick, events.back().tick);
            if (first <= last && track->DeleteMultiEvents(DWORD(first), DWORD(last)))
                changed = true;
        }
    } else {
        if (!song->InsertTrack(trackNumber, 0, 0))
            return nullptr;
        track = song->GetTrack(short(trackNumber));
        if (track == nullptr || !record->PackAddTrack(BYTE(trackNumber)))
            return nullptr;
        changed = true;
    }
    if (track->MergeEvents(DWORD(events.size()), events.data(), 0, 1))
        changed = true;
    if (!changed)
        return nullptr;
    edit.Keep(record.release());
    CMusicBackupData* chain = edit.TakeChain();
    song->UpdateFromThru(0, 1);
    song->CallDataUpdateProcedures(-4);
    song->CallDataUpdateProcedures(trackNumber);
    return chain;
}
