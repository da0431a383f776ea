#include "edits/LyricEdits.h"

#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <climits>

namespace {

// Undo labels.
constexpr DWORD UNDO_ADD_LYRIC = 3;
constexpr DWORD UNDO_CHANGE_LYRIC = 4;
constexpr DWORD UNDO_DELETE_LYRIC = 5;
constexpr DWORD UNDO_AUTO_TIMING = 7;

// A display command owns a text slot of this kind, as commands read from files do.
constexpr BYTE TEXT_KIND_DISPLAY = 1;

CTrack* EventTrack(CMusic* song, int track, DWORD index) {
    CTrack* target = track >= 0 ? song->GetTrack(short(track)) : nullptr;
    return target != nullptr && long(index) < target->GetNumEvents() ? target : nullptr;
}

// The lyric track an edit that adds lyrics writes into (see EditLyricText); null when the song
// has no tracks or no free number. A new track is recorded first, so that undo removes it last.
CTrack* EnsureLyricTrack(SongEditScope& edit, short& lyricTrack) {
    CMusic* song = edit.Song();
    if (song->GetNumTracks() == 0)
        return nullptr;
    const short songLyrics = song->GetLyricTrack();
    if (songLyrics != -2 && song->GetTrack(songLyrics) != nullptr) {
        if (lyricTrack < 0 || song->GetTrack(lyricTrack) == nullptr)
            lyricTrack = songLyrics;
        return song->GetTrack(lyricTrack);
    }
    for (int n = 255; n >= 0; --n) {
        if (song->GetTrack(n) != nullptr)
            continue;
        if (!song->InsertTrack(BYTE(n), 0, 0))
            return nullptr;
        song->SetLyricTrack(short(n));
        lyricTrack = short(n);
        CMusicBackupData* made = edit.NewRecord(UNDO_ADD_LYRIC);
        if (made != nullptr && made->PackAddTrack(BYTE(n)))
            edit.Keep(made);
        else
            SongEditScope::Drop(made);
        return song->GetTrack(n);
    }
    return nullptr;
}

// Inserts one lyric mark at tick; a display command gets an empty text slot of its own, so that
// deleting it frees nothing that another event uses.
bool InsertMark(CTrack& track, long tick, BYTE type) {
    long slot = 0;
    if (type == EVT_DISPLAY && (slot = track.AddTextBuffer(nullptr, TEXT_KIND_DISPLAY)) < 0)
        return false;
    DWORD index = 0;
    if (track.InsertEvent(tick, 0, 0, DWORD(slot), type, 0, &index, 1))
        return true;
    if (type == EVT_DISPLAY)
        track.DeleteTextBuffer(DWORD(slot));
    return false;
}

// Keeps a record of track packed by pack; false (the record dropped) when packing failed.
template <class Pack>
bool KeepPacked(SongEditScope& edit, DWORD label, Pack pack) {
    CMusicBackupData* record = edit.NewRecord(label);
    if (record == nullptr || !pack(*record)) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

} // namespace

bool DragSyllable(CMusic* song, int track, DWORD index, SyllableDrag how, long delta) {
    SongEditScope edit(song);
    CTrack* target = EventTrack(song, track, index);
    if (target == nullptr)
        return false;
    tagEVENT old = *target->GetEvent(index, 1);
    DWORD moved = index;
    switch (how) {
    case SyllableDrag::MOVE:
        target->ChangeEventPosition(index, old.tick + delta, &moved);
        break;
    case SyllableDrag::LEFT_EDGE:
        target->ChangeEventDuration(index, old.duration - delta);
        target->ChangeEventPosition(index, old.tick + delta, &moved);
        break;
    case SyllableDrag::RIGHT_EDGE:
        target->ChangeEventDuration(index, old.duration + delta);
        moved = BACKUP_NOT_MOVED;
        break;
    case SyllableDrag::WITH_FOLLOWING:
        if (!edit.KeepTrack(target, UNDO_CHANGE_LYRIC))
            return false;
        target->DragEvent(long(index), -1, delta);
        break;
    }
    if (how != SyllableDrag::WITH_FOLLOWING &&
        !KeepPacked(edit, UNDO_CHANGE_LYRIC, [&](CMusicBackupData& record) {
            return record.PackChangeEvent(target, index, &old, moved);
        }))
        return false;
    target->ReconstructLyric(1);
    return true;
}

bool DeleteSyllable(CMusic* song, int track, DWORD index) {
    SongEditScope edit(song);
    CTrack* target = EventTrack(song, track, index);
    if (target == nullptr)
        return false;
    tagEVENT copy = *target->GetEvent(index, 1);
    CMusicBackupData* record = edit.NewRecord(UNDO_DELETE_LYRIC);
    if (record == nullptr || !record->PackDeleteEvent(target, index, &copy) ||
        !target->DeleteEvent(index, 1)) {
        SongEditScope::Drop(record);
        return false;
    }
    edit.Keep(record);
    return true;
}

bool FitSyllable(CMusic* song, int track, DWORD index, long start, long length) {
    SongEditScope edit(song);
    CTrack* target = EventTrack(song, track, index);
    if (target == nullptr)
        return false;
    tagEVENT old = *target->GetEvent(index, 1);
    DWORD moved = index;
    target->ChangeEventDuration(index, length);
    target->ChangeEventPosition(index, start, &moved);
    KeepPacked(edit, UNDO_CHANGE_LYRIC, [&](CMusicBackupData& record) {
        return record.PackChangeEvent(target, index, &old, moved);
    });
    target->ReconstructLyric(1);
    return true;
}

bool AutoTimeLyrics(CMusic* song, int track, int noteTrack, long from) {
    CTrack* target = song->GetTrack(short(track));
    SongEditScope edit(song);
    if (!edit.KeepTrack(target, UNDO_AUTO_TIMING))
        return false;
    target->AutoSyncLyric(BYTE(noteTrack), from, -1);
    return true;
}

bool EditLyricText(CMusic* song, short& lyricTrack, const LyricTextEdit& edit) {
    SongEditScope scope(song);
    CTrack* track = EnsureLyricTrack(scope, lyricTrack);
    if (track == nullptr)
        return false;
    std::string text = edit.text;
    const bool onSyllable = edit.syllable >= 0 && edit.syllable < track->GetNumEvents();
    const DWORD index = DWORD(edit.syllable);
    const DWORD label = onSyllable ? UNDO_CHANGE_LYRIC : UNDO_ADD_LYRIC;
    if (onSyllable) {
        const tagEVENT syllable = *track->GetEvent(index, 1);
        if (!KeepPacked(scope, label, [&](CMusicBackupData& record) {
                return edit.spread ? record.PackChangeTrack(track)
                                   : record.PackChangeEvent(track, index);
            }))
            return scope.HasRecords();
        if (edit.spread) {
            track->DeleteEvent(index, 1);
            track->ConvertTextToEvent(syllable.tick, syllable.tick + syllable.duration,
                                      text.data());
        } else {
            track->ChangeEventLyricText(index, text.data());
        }
    } else if (edit.spread) {
        if (!KeepPacked(scope, label,
                        [&](CMusicBackupData& record) { return record.PackChangeTrack(track); }))
            return scope.HasRecords();
        long previousEnd = 0, nextStart = LONG_MAX;
        track->TickToIndex(edit.tick, 5, &previousEnd, &nextStart);
        track->ConvertTextToEvent(edit.tick, nextStart, text.data());
    } else {
        DWORD added = 0;
        if (!track->InsertLyric(edit.tick, song->GetTimebase(), text.data(), &added, 1))
            return scope.HasRecords();
        // The syllable stays even when its undo record cannot be made.
        KeepPacked(scope, label,
                   [&](CMusicBackupData& record) { return record.PackAddEvent(track, added); });
    }
    return true;
}

bool InsertLyricMarks(CMusic* song, short& lyricTrack, long tick, const std::vector<BYTE>& marks) {
    SongEditScope edit(song);
    CTrack* track = EnsureLyricTrack(edit, lyricTrack);
    if (track == nullptr)
        return false;
    if (!KeepPacked(edit, UNDO_ADD_LYRIC,
                    [&](CMusicBackupData& record) { return record.PackChangeTrack(track); }))
        return edit.HasRecords();
    for (const BYTE type : marks)
        InsertMark(*track, tick, type);
    track->ReconstructLyric(1);
    return true;
}
