/*
 * Edits the event list of a track and pairs a change with a CMusicBackupData record, so that undo
 * can reverse it. A SongEditScope on the song hands out the record, which is packed with the
 * affected event and then kept, or dropped when the track refused the edit. Ordinary deletions are
 * packed while the event is still in place; insertions and changes are packed afterwards, once the
 * resulting index is known. LiftNote splits an edit in two: it removes a note without a record,
 * and PutBackNote, DropLiftedNote or KeepLiftedNoteDeleted finishes the job from the LiftedNote it
 * returned.
 */
#include "edits/NoteEdits.h"

#include "edits/SongEditScope.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>

namespace {

// Undo labels of the selection's moves.
constexpr DWORD UNDO_COPY_SELECTION = 6;
constexpr DWORD UNDO_MOVE_SELECTION = 7;

// The event at index of the track, copied; nullopt when there is none.
std::optional<tagEVENT> EventAt(CTrack* track, DWORD index) {
    // A null track gives nullopt too, so callers pass the result of GetTrack unchecked and test
    // just the event.
    if (track == nullptr || long(index) >= track->GetNumEvents())
        return std::nullopt;
    // Returned by value: the copy stays usable after the event has been changed, moved or deleted.
    return *track->GetEvent(index, 1);
}

// Inserts a note and keeps the record of its insertion; false when either failed.
bool InsertKept(SongEditScope& edit, CTrack* track, const NewNote& note, DWORD label) {
    // The record is obtained before the insertion. When it is null the condition below stops short
    // of InsertEvent, and the track stays as it was.
    CMusicBackupData* record = edit.NewRecord(label);
    DWORD index = 0;
    if (record == nullptr || !track->InsertEvent(note.tick, note.length, 0, note.message,
                                                 EVT_CHANNEL, note.flags, &index, 1)) {
        SongEditScope::Drop(record);
        return false;
    }
    // InsertEvent has set index to the place where the note landed, which the record needs to find
    // it again.
    record->PackAddEvent(track, index);
    edit.Keep(record);
    return true;
}

} // namespace

// Packs status, key and velocity into the low three bytes: channel 2, key 60, velocity 100 gives
// 0x643C92. Out-of-range values wrap instead of being clamped, so key 128 becomes 0 and channel 16
// becomes 0.
DWORD NoteMessage(int channel, int key, int velocity) {
    return 0x90u | DWORD(channel & 15) | DWORD(key & 0x7F) << 8 | DWORD(velocity & 0x7F) << 16;
}

int InsertNotes(CMusic* song, int track, const std::vector<NewNote>& notes, DWORD label,
                DWORD furtherLabel) {
    CTrack* target = song->GetTrack(short(track));
    if (target == nullptr)
        return 0;
    SongEditScope edit(song);
    int inserted = 0;
    for (const NewNote& note : notes) {
        // The count of insertions so far picks the label, so the first note gets label and later
        // ones furtherLabel. Notes inserted before a failure stay, with their records.
        if (!InsertKept(edit, target, note, inserted == 0 ? label : furtherLabel))
            break;
        ++inserted;
    }
    return inserted;
}

std::optional<DWORD> ChangeNote(CMusic* song, int track, DWORD index, const NoteChange& change,
                                DWORD label) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    // Taken before the changes below, as the record needs the event's former state.
    const std::optional<tagEVENT> before = EventAt(target, index);
    CMusicBackupData* record = before ? edit.NewRecord(label) : nullptr;
    if (record == nullptr)
        return std::nullopt;
    // The content changes come before the move because they address the note by index, which
    // ChangeEventPosition may alter.
    if (change.velocity)
        target->ChangeEventData2(index, *change.velocity);
    if (change.message)
        target->ChangeEventMessage(index, change.message0, *change.message);
    if (change.length)
        target->ChangeEventDuration(index, *change.length);
    // Stays at BACKUP_NOT_MOVED when no tick is given, which tells the record that the place in
    // the track is unchanged. Otherwise it starts as the old index and receives the new one.
    DWORD moved = change.tick ? index : BACKUP_NOT_MOVED;
    if (change.tick)
        target->ChangeEventPosition(index, *change.tick, &moved);
    tagEVENT old = *before;
    // Gets both places: index from before the move and moved from after it.
    record->PackChangeEvent(target, index, &old, moved);
    edit.Keep(record);
    return moved == BACKUP_NOT_MOVED ? index : moved;
}

bool MoveNoteToTrack(CMusic* song, int track, DWORD index, int toTrack, long tick, DWORD message,
                     DWORD label) {
    CTrack* from = song->GetTrack(short(track));
    CTrack* to = song->GetTrack(short(toTrack));
    SongEditScope edit(song);
    std::optional<tagEVENT> old = EventAt(from, index);
    // The note, the destination track and the record are checked together before the source track
    // is touched.
    CMusicBackupData* removed = old && to != nullptr ? edit.NewRecord(label) : nullptr;
    if (removed == nullptr)
        return false;
    removed->PackDeleteEvent(from, index, &*old);
    if (!from->DeleteEvent(index, 1)) {
        SongEditScope::Drop(removed);
        return false;
    }
    edit.Keep(removed);
    // Length and flags come from the copy made before the deletion, since the event itself is gone
    // by now.
    InsertKept(edit, to, NewNote{tick, old->duration, message, old->flags}, label);
    return true;
}

bool DeleteNote(CMusic* song, int track, DWORD index, DWORD label) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    std::optional<tagEVENT> copy = EventAt(target, index);
    CMusicBackupData* record = copy ? edit.NewRecord(label) : nullptr;
    if (record == nullptr)
        return false;
    // Packed while the event is still at index; should the deletion then fail, the record is
    // dropped so that undo holds no step for it.
    record->PackDeleteEvent(target, index, &*copy);
    if (!target->DeleteEvent(index, 1)) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

bool DeleteSelectedNotes(CMusic* song, int only, DWORD label) {
    SongEditScope edit(song);
    // A negative only walks track numbers 0 to 255; otherwise the range is one track, for example
    // 3 to 3. Numbers without a track are skipped below.
    for (int t = only < 0 ? 0 : only; t < (only < 0 ? 256 : only + 1); ++t) {
        CTrack* track = song->GetTrack(short(t));
        if (track == nullptr || !track->IsEventSelected())
            continue;
        // The whole track is recorded before its events go. If that fails the loop ends with this
        // track untouched, while tracks handled earlier keep their deletions and records.
        if (!edit.KeepTrack(track, label))
            break;
        track->DeleteSelectEvents(0, 0);
    }
    // A record exists just for tracks that had selected events, so its absence means nothing was
    // deleted.
    if (!edit.HasRecords())
        return false;
    song->UpdateMaxLength(1, 0);
    return true;
}

std::optional<LiftedNote> LiftNote(CMusic* song, int track, DWORD index) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    const std::optional<tagEVENT> note = EventAt(target, index);
    if (!note)
        return std::nullopt;
    // The modified mark is read before DeleteEvent, so that it tells the state before the lift.
    LiftedNote lifted{*note, index, song->IsDataChange() != 0};
    target->DeleteEvent(index, 1);
    return lifted;
}

void PutBackNote(CMusic* song, int track, const LiftedNote& lifted) {
    CTrack* target = song->GetTrack(short(track));
    if (target == nullptr)
        return;
    SongEditScope edit(song);
    const tagEVENT& e = lifted.note;
    // Inserts at the saved index instead of searching by tick, which restores the former order
    // among events of the same tick. This relies on the track not having changed since the lift.
    target->InsertEvent(lifted.index, e.tick, e.duration, e.msg0, e.msg, e.type, e.flags, 1);
    // Comes after the insertion, so that the insertion cannot leave the song marked as modified
    // when it was not before.
    song->SetDataChange(lifted.songWasModified);
}

bool DropLiftedNote(CMusic* song, int track, const LiftedNote& lifted, long tick, DWORD message,
                    DWORD label) {
    CTrack* target = song->GetTrack(short(track));
    if (target == nullptr)
        return false;
    SongEditScope edit(song);
    const tagEVENT& e = lifted.note;
    DWORD index = 0;
    if (!target->InsertEvent(tick, e.duration, e.msg0, message, e.type, e.flags, &index, 1))
        return false;
    if (CMusicBackupData* record = edit.NewRecord(label)) {
        tagEVENT old = e;
        // Lift and drop are recorded as one change, from lifted.index before the lift to index
        // after the drop, much as ChangeNote records a move.
        record->PackChangeEvent(target, lifted.index, &old, index);
        edit.Keep(record);
    }
    return true;
}

void KeepLiftedNoteDeleted(CMusic* song, int track, const LiftedNote& lifted, DWORD label) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    CMusicBackupData* record = target != nullptr ? edit.NewRecord(label) : nullptr;
    if (record == nullptr)
        return;
    tagEVENT old = lifted.note;
    // LiftNote has already taken the event out of the track, so only the record is made here, from
    // the saved copy and index.
    record->PackDeleteEvent(target, lifted.index, &old);
    edit.Keep(record);
}

bool ShiftSelectedNotes(CMusic* song, CTrack* track, bool copy, long dTick, int dKey) {
    SongEditScope edit(song);
    if (!edit.KeepTrack(track, copy ? UNDO_COPY_SELECTION : UNDO_MOVE_SELECTION))
        return false;
    std::vector<tagEVENT> shifted;
    // Collects shifted copies first and merges them after the loop, so the track's event list does
    // not grow while it is being walked.
    edit.EachEvent(track, [&](tagEVENT& e, long) {
        if (!CTrack::IsNote(e) || !(e.flags & EVENT_SELECTED))
            return false;
        tagEVENT moved = e;
        // Ticks stop at 0 and keys at the ends of their range: tick 100 moved by -240 becomes 0,
        // key 120 raised by 12 becomes 127.
        moved.tick = std::int32_t(std::max(0L, long(e.tick) + dTick));
        const int key = std::clamp(MsgKey(e.msg) + dKey, 0, 127);
        moved.msg = WithData1(e.msg, key);
        shifted.push_back(moved);
        // The shifted copy was taken before this flag is set, so it does not carry the mark.
        if (!copy)
            e.flags |= 4; // marked for removal below
        return true;
    });
    // Runs before the merge, while the copies are still outside the track, so they keep their
    // selected flag as the originals lose it.
    if (copy)
        track->DeselectAll();
    else
        track->DeleteSelectEvents(2, 0);
    // Several notes may be clamped to tick 0; the stable sort keeps such notes in their former
    // order.
    std::stable_sort(shifted.begin(), shifted.end(),
                     [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
    if (!shifted.empty())
        track->MergeEvents(DWORD(shifted.size()), shifted.data(), 0, 1);
    return true;
}
