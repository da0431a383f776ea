#pragma once
// One edit of a song, made safe while the song plays: every change a view, dialog or tool bar
// makes to a song's events runs inside one of these scopes.
//
// The scope takes the engine's busy byte for its whole edit, as the engine's own mutators do
// (re-entrantly; a song whose engine has no block holds nothing), so the play tick never reads
// an event array half changed; it skips and counts its ticks meanwhile. Events change in place
// only through EachEvent and EditEvent, which the byte guards, or through the track's mutators.
// The records the edit packs make one undo step. Finish releases the byte first, then pushes
// the step and sends the song's data-update notice; what the engine's procedures were told
// under the byte reaches them on the release, before the step is pushed.
//
// GUI thread. Keep the edit itself short: the song stops sounding while the byte is held.

#include "seqcore/BusyByte.h"

#include <records/WinTypes.h>
#include <records/tagEVENT.h>

#include <optional>

class CMusic;
class CMusicBackupData;
class CTrack;

class SongEditScope {
public:
    explicit SongEditScope(CMusic* song);
    // Finishes the edit when Finish or TakeChain was not called.
    ~SongEditScope();
    SongEditScope(const SongEditScope&) = delete;
    SongEditScope& operator=(const SongEditScope&) = delete;

    CMusic* Song() const { return m_song; }

    // A new record labelled `code` for the caller to pack; Keep adds it to the step, Drop
    // forgets it. Null when memory runs out.
    CMusicBackupData* NewRecord(DWORD code);
    // A record that undoes nothing but holds the old state for a preview (no label).
    CMusicBackupData* NewPreviewRecord();
    // Adds a packed record to the step (newest first); null is ignored.
    void Keep(CMusicBackupData* record);
    static void Drop(CMusicBackupData* record);
    // The whole track packed in a new record of the step; false when it could not be made.
    bool KeepTrack(CTrack* track, DWORD code);
    bool HasRecords() const { return m_chain != nullptr; }

    // Calls edit(event, index) on every event of the track, in order, changing it in place;
    // answers whether edit answered true for any. The caller then brings the track up to date
    // through its mutators (SortEvents, ComputeMSec, UpdateMaxLength, ...).
    template <class Edit>
    bool EachEvent(CTrack* track, Edit edit);

    // Calls edit(event) on the event at index, changing it in place; false when there is none.
    template <class Edit>
    bool EditEvent(CTrack* track, DWORD index, Edit edit);

    // The data-update notice that Finish sends after the step, with this hint.
    void Notify(long hint) { m_hint = hint; }

    // Releases the byte, pushes the kept records as one undo step (none without records) and
    // sends the notice asked for. False when the song refused the step.
    bool Finish();
    // Releases the byte and hands the records over instead of pushing them (a preview the
    // caller takes back with CMusic::UndoAction); null when none was kept.
    CMusicBackupData* TakeChain();

private:
    tagEVENT* WritableEvents(CTrack* track, long& count);

    CMusic* m_song;
    std::optional<BusyHold> m_hold;
    CMusicBackupData* m_chain = nullptr;
    std::optional<long> m_hint;
    bool m_finished = false;
};

template <class Edit>
bool SongEditScope::EachEvent(CTrack* track, Edit edit) {
    long count = 0;
    tagEVENT* events = WritableEvents(track, count);
    bool any = false;
    for (long i = 0; i < count; ++i) {
        if (edit(events[i], i))
            any = true;
    }
    return any;
}

template <class Edit>
bool SongEditScope::EditEvent(CTrack* track, DWORD index, Edit edit) {
    long count = 0;
    tagEVENT* events = WritableEvents(track, count);
    if (long(index) >= count)
        return false;
    edit(events[index]);
    return true;
}
