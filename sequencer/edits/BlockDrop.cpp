/*
 * Moves or copies the selected events by measures and by tracks as an undoable edit. DropBlock
 * first copies the selection, then records the tracks it will change, and only after that touches
 * the song. On a move the originals stay in place under a mark while the copies go into their
 * targets, and are deleted last by that mark. Their indexes would not do, because a target can
 * itself be a source, and making room there shifts or removes events. The order of copying,
 * recording, marking, placing and deleting therefore has to stay.
 */
#include "edits/BlockDrop.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Undo label of a block drop.
constexpr DWORD UNDO_BLOCK_DROP = 7;
// The flags byte of a moved event until the drop deletes it: deselected, mark 1 only.
constexpr BYTE kMovedFlags = 2;

using TrackEvents = std::array<std::vector<tagEVENT>, MAX_TRACKS>;

// Display commands keep their command number in the flags byte: no block ever carries them.
bool IsBlockEvent(const tagEVENT& e, BYTE flagsMask, BYTE flags) {
    // With a one-bit mask this tests that bit alone. With 0xFF the whole byte must match, so an
    // event that carries the moved mark among other bits does not count as moved.
    return e.type != EVT_DISPLAY && (e.flags & flagsMask) == flags;
}

// The selected events of every track, copied before anything changes.
TrackEvents CopySelection(CMusic* song) {
    TrackEvents copies;
    for (int i = 0; i < MAX_TRACKS; ++i) {
        CTrack* track = song->GetTrack(i);
        if (track == nullptr || track->GetNumEvents() == 0 || track->GetNumSelectEvents() <= 0)
            continue;
        const tagEVENT* events = track->GetEvents(1);
        for (long k = 0; k < track->GetNumEvents(); ++k) {
            if (IsBlockEvent(events[k], EVENT_SELECTED, EVENT_SELECTED))
                copies[std::size_t(i)].push_back(events[k]);
        }
    }
    return copies;
}

// Records every track the drop changes: the sources of a move and each target (an added track
// where there is none yet). False when a record could not be made; nothing is kept then.
bool RecordDrop(SongEditScope& edit, const TrackEvents& copies, const BlockDropParams& drop) {
    CMusic* song = edit.Song();
    std::array<bool, MAX_TRACKS> recorded{};
    std::vector<CMusicBackupData*> records;
    // Packs one track while it is still unchanged. A record that fails to pack is freed by its
    // unique_ptr; the others wait in records as raw pointers until the last loop hands each to
    // Keep or Drop.
    auto record = [&](int t, bool add) {
        auto made = std::unique_ptr<CMusicBackupData>(edit.NewRecord(UNDO_BLOCK_DROP));
        if (made == nullptr ||
            !(add ? made->PackAddTrack(BYTE(t)) : made->PackChangeTrack(song->GetTrack(t))))
            return false;
        records.push_back(made.release());
        recorded[std::size_t(t)] = true;
        return true;
    };
    bool ok = true;
    for (int i = 0; i < MAX_TRACKS && ok; ++i) {
        if (!drop.copy && !copies[std::size_t(i)].empty())
            ok = record(i, false);
    }
    // A target that is also a source already has its record. Moving tracks 2 and 3 by one row
    // records 2 and 3 above and adds just 4 here, while a copy records 3 and 4.
    for (int i = 0; i < MAX_TRACKS && ok; ++i) {
        const int t = i + drop.rowDelta;
        if (copies[std::size_t(i)].empty() || t < 0 || t >= MAX_TRACKS || recorded[std::size_t(t)])
            continue;
        ok = record(t, song->GetTrack(t) == nullptr);
    }
    // Decided after the last attempt, so the edit keeps either all the records or none.
    for (CMusicBackupData* made : records) {
        if (ok)
            edit.Keep(made);
        else
            SongEditScope::Drop(made);
    }
    // No records means that nothing was selected, or that a copy had no target within the track
    // range.
    return ok && !records.empty();
}

// Puts the copies into their target tracks, making room there as the mode says.
void PlaceCopies(CMusic* song, TrackEvents& copies, const BlockDropParams& drop) {
    // The last measure is inclusive: a block of measures 4 to 5 moved by -2 covers 2 and 3, and
    // toEnd is the start of measure 4, the first tick outside it.
    const int from = std::max(drop.firstMeasure + drop.measureDelta, 0);
    const int to = std::max(drop.lastMeasure + drop.measureDelta, 0);
    const long fromTick = song->MeasureToTick(DWORD(from));
    const long toEnd = song->MeasureToTick(DWORD(to + 1));
    const auto before = [](const tagEVENT& e, long tick) { return e.tick < tick; };
    for (int i = 0; i < MAX_TRACKS; ++i) {
        std::vector<tagEVENT>& events = copies[std::size_t(i)];
        const int t = i + drop.rowDelta;
        // This must skip the same rows as RecordDrop, or a track would change without a record.
        if (events.empty() || t < 0 || t >= MAX_TRACKS)
            continue;
        if (song->GetTrack(t) == nullptr)
            song->InsertTrack(t, 0, 0);
        CTrack* target = song->GetTrack(t);
        CTrack* source = song->GetTrack(i);
        if (target == nullptr || source == nullptr)
            continue;
        const tagEVENT* have = target->GetEvents(1);
        const long count = target->GetNumEvents();
        // The search relies on the events being in tick order. The result equals count when no
        // event lies at or after fromTick.
        const long first = long(std::lower_bound(have, have + count, fromTick, before) - have);
        if (drop.mode == BlockDropParams::REPLACE) {
            // The last event before toEnd; it is below first when the range holds no events.
            const long last = long(std::lower_bound(have, have + count, toEnd, before) - have) - 1;
            if (last >= first)
                target->DeleteMultiEvents(DWORD(first), DWORD(last));
        } else if (drop.mode == BlockDropParams::INSERT && first < count) {
            // Moved originals in this range slide along and keep their mark, so DeleteMoved still
            // finds them.
            target->SlideEvents(DWORD(first), DWORD(count - 1), toEnd - fromTick);
        }
        // Setting the whole byte keeps DeleteMoved from taking a placed copy for an original in
        // the same track.
        for (tagEVENT& e : events)
            e.flags = EVENT_SELECTED;
        target->MergeEvents(source, DWORD(events.size()), events.data(), 0);
    }
}

// Deletes the runs of moved events from the end, so the indexes before them hold, and
// recounts each track's selection.
void DeleteMoved(CMusic* song) {
    for (int i = 0; i < MAX_TRACKS; ++i) {
        CTrack* track = song->GetTrack(i);
        if (track == nullptr || track->GetNumEvents() == 0)
            continue;
        const tagEVENT* events = track->GetEvents(1);
        for (long k = track->GetNumEvents() - 1; k >= 0;) {
            if (!IsBlockEvent(events[k], 0xFF, kMovedFlags)) {
                --k;
                continue;
            }
            // With events 2 to 4 of six marked, k stops at 4 and start falls to 2; one call
            // deletes all three and the scan goes on at 1.
            long start = k;
            while (start > 0 && IsBlockEvent(events[start - 1], 0xFF, kMovedFlags))
                --start;
            track->DeleteMultiEvents(DWORD(start), DWORD(k));
            // Fetched again because the deletion may have changed the array.
            events = track->GetEvents(1);
            k = start - 1;
        }
        long selected = 0;
        for (long k = 0; k < track->GetNumEvents(); ++k)
            selected += IsBlockEvent(events[k], EVENT_SELECTED, EVENT_SELECTED) ? 1 : 0;
        track->SetNumSelectEvents(DWORD(selected), 0);
    }
}

} // namespace

bool DropBlock(CMusic* song, const BlockDropParams& drop) {
    if (drop.rowDelta == 0 && drop.measureDelta == 0)
        return false;
    SongEditScope edit(song);
    TrackEvents copies = CopySelection(song);
    if (!RecordDrop(edit, copies, drop))
        return false;
    if (drop.measureDelta != 0) {
        // One offset, taken from the anchor, applies to all events and keeps their spacing even
        // where measures differ in length. The target stops at measure 0: with measures of 480
        // ticks, anchor 1 moved by -3 gives -480, not -1440.
        const long delta =
            song->MeasureToTick(DWORD(std::max(drop.anchorMeasure + drop.measureDelta, 0))) -
            song->MeasureToTick(DWORD(drop.anchorMeasure));
        for (auto& events : copies) {
            // An event ahead of the anchor can still come out negative and is then held at tick 0.
            for (tagEVENT& e : events)
                e.tick = std::max(e.tick + std::int32_t(delta), std::int32_t(0));
        }
    }
    if (drop.copy) {
        // The originals lose their selection here, so after the drop the placed copies are what is
        // selected.
        song->DeselectAll(1);
    } else {
        for (int i = 0; i < MAX_TRACKS; ++i) {
            edit.EachEvent(song->GetTrack(i), [](tagEVENT& e, long) {
                if (!IsBlockEvent(e, EVENT_SELECTED, EVENT_SELECTED))
                    return false;
                e.flags = kMovedFlags;
                return true;
            });
        }
    }
    PlaceCopies(song, copies, drop);
    if (!drop.copy)
        DeleteMoved(song);
    return true;
}
