// Replaying undo records: each case undoes its record's change in the song and can first pack
// the record that undoes the replay.

#include "seqcore/CMusicBackupData.h"

#include "seqcore/CIndependentTrack.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <cstring>
#include <string>

namespace {

// Frees the text or data slot that `live` owns unless `saved` names the same one.
void FreeOwnSlot(CTrack* track, const tagEVENT& live, const tagEVENT& saved) {
    // Slot numbers can be compared only within one table. Live text slot 3 and saved text slot 3
    // are the same slot, which stays because the saved event still refers to it; live text slot 3
    // and saved data slot 3 are different slots, so the text one is freed.
    const bool sameTable = (CTrack::OwnsTextSlot(live.type) && CTrack::OwnsTextSlot(saved.type)) ||
                           (live.type == EVT_UNKNOWN_DATA && saved.type == EVT_UNKNOWN_DATA);
    if (sameTable && live.msg == saved.msg)
        return;
    if (CTrack::OwnsTextSlot(live.type))
        track->DeleteTextBuffer(live.msg);
    else if (live.type == EVT_UNKNOWN_DATA)
        track->DeleteUnknowData(live.msg);
}

} // namespace

// Brings derived state up to date after events were written in place: the lyric, then the track's
// length and duration, then the song's length, which comes last so that it follows the track's new
// values. A number with no track counts as success, since there is nothing to finish.
int CMusicBackupData::FinishTrack(CMusic* music, BYTE number) {
    CTrack* track = music->GetTrack(short(number));
    if (track == nullptr)
        return 1;
    // The rebuild needs the change-line list, which a track copied without lines lacks; the
    // track's inserts make it the same way.
    if (track->HasLyric() && track->GetChangeLines() == nullptr && !track->AddNumChangeLines(1))
        return 0;
    const int lyric = track->ReconstructLyric(1);
    track->UpdateMaxLength();
    track->UpdateMaxDuration();
    // The song's length is updated even if the lyric rebuild failed; `lyric` is tested last so
    // that the failure is still reported.
    return music->UpdateMaxLength(0, 1) && lyric;
}

// Replays a single record. With no pending array, an event changed in place has its track finished
// before the call returns.
int CMusicBackupData::Unpack(CMusicBackupData* inverse) {
    return Replay(inverse, nullptr);
}

// The result tells what changed: the track number for track and event records, a BTC_ code for the
// other kinds, or BTC_FAILED. Each helper packs `inverse` before it touches the song, because old
// values must be taken while they are still live. `pending`, when given, is indexed by track
// number and is marked by events changed in place, whose tracks the caller must then finish.
int CMusicBackupData::Replay(CMusicBackupData* inverse, bool* pending) {
    if (m_music == nullptr)
        return BTC_FAILED;
    switch (m_kind) {
    case BK_TRACK:
    case BK_TRACK_SET:
        return ReplayTrack(inverse);
    case BK_EVENT:
        return ReplayEvent(inverse, pending);
    case BK_TEMPO:
        return ReplayTempo(inverse);
    case BK_METER:
        return ReplayMeter(inverse);
    case BK_KEY:
        return ReplayKey(inverse);
    case BK_MARKER:
        return ReplayMarker(inverse);
    case BK_SYSEX:
        return ReplaySysEx(inverse);
    case BK_TIMEBASE:
        return m_action == BA_CHANGE ? ReplayTimebase(inverse) : BTC_FAILED;
    case BK_TEMPO_MAP:
    case BK_METER_MAP:
    case BK_KEY_MAP:
        return m_action == BA_CHANGE ? ReplayMap(inverse) : BTC_FAILED;
    default:
        return BTC_FAILED;
    }
}

// ---- Tracks ----

int CMusicBackupData::ReplayTrack(CMusicBackupData* inverse) {
    const int number = m_track;
    CTrack* live = m_music->GetTrack(short(number));
    auto* saved = static_cast<CIndependentTrack*>(m_data);
    // A settings record covers a track that still exists, so it knows no add or delete; the
    // current settings are packed before the saved ones overwrite them.
    if (m_kind == BK_TRACK_SET) {
        if (m_action != BA_CHANGE || live == nullptr || saved == nullptr ||
            (inverse && !inverse->PackChangeTrackSet(live)))
            return BTC_FAILED;
        return live->CopyTrackSet(saved) ? number : BTC_FAILED;
    }
    switch (m_action) {
    case BA_ADD:
        // Undoing an add deletes the track, so the inverse has to take the whole live track first:
        // afterwards there is nothing left to copy.
        if (live == nullptr || (inverse && !inverse->PackDeleteTrack(live)))
            return BTC_FAILED;
        return m_music->DeleteTrack(BYTE(number), 1) ? number : BTC_FAILED;
    case BA_CHANGE:
        if (live == nullptr || saved == nullptr || (inverse && !inverse->PackChangeTrack(live)) ||
            !CopyWholeTrack(live, saved))
            return BTC_FAILED;
        return number;
    // The inverse of putting a track back is a plain delete, so it needs the number alone. The
    // insert creates a track at that number and the saved copy then fills it.
    case BA_DELETE:
        if (saved == nullptr || (inverse && !inverse->PackAddTrack(BYTE(number))) ||
            !m_music->InsertTrack(BYTE(number), 1, 0))
            return BTC_FAILED;
        // `live` was looked up before the insert and cannot be the new track, so it is fetched
        // again.
        live = m_music->GetTrack(short(number));
        if (live == nullptr || !CopyWholeTrack(live, saved))
            return BTC_FAILED;
        // Deleting the track took the song's marks away from it.
        if (saved->IsMelody() && m_music->GetMelodyTrack() == -2)
            m_music->SetMelodyTrack(short(number));
        // The minor lyric bit is tested first, so a saved track with both bits set can get back
        // the minor mark but not the main one. A mark is given back only while its getter returns
        // -2; a mark that another track holds by now stays there.
        if ((saved->GetCategory() & CATEGORY_MINOR_LYRIC) != 0) {
            if (m_music->GetMinorLyricTrack() == -2)
                m_music->SetMinorLyricTrack(short(number));
        } else if ((saved->GetCategory() & CATEGORY_LYRIC) != 0 && m_music->GetLyricTrack() == -2) {
            m_music->SetLyricTrack(short(number));
        }
        return number;
    default:
        return BTC_FAILED;
    }
}

// ---- Events ----

// Writes the saved text or data back into the slot `index` of the track (grown to hold it),
// with its kind.
int CMusicBackupData::RestoreSlot(CTrack* track, DWORD index) {
    // A record that saved no slot has nothing to write back, which counts as success.
    if (!m_slotSaved)
        return 1;
    const auto* saved = static_cast<const tagEVENT*>(m_data);
    if (CTrack::OwnsTextSlot(saved->type)) {
        // The table grows just far enough for the index: slot 5 in a table of 3 makes it 6 long. A
        // table that is already long enough is not resized.
        if (index >= track->GetNumTextBuffers() && !track->SetNumTextBuffers(index + 1))
            return 0;
        return track->SetTextBuffer(index, static_cast<const char*>(m_bytes)) &&
               track->SetTextBufferType(index, m_slotKind);
    }
    if (index >= track->GetNumUnknowDatas() && !track->SetNumUnknowDatas(index + 1))
        return 0;
    return track->SetUnknowData(index, m_bytes, m_size) &&
           track->SetUnknowDataType(index, m_slotKind);
}

int CMusicBackupData::ReplayEvent(CMusicBackupData* inverse, bool* pending) {
    CTrack* track = m_music->GetTrack(short(m_track));
    if (track == nullptr)
        return BTC_FAILED;
    const DWORD count = DWORD(track->GetNumEvents());
    const int number = m_track;

    // Undoing an add: the event must still exist at its index, and it is packed before the delete
    // takes it and its text away.
    if (m_action == BA_ADD) {
        if (m_index >= count || (inverse && !inverse->PackDeleteEvent(track, m_index)))
            return BTC_FAILED;
        // The track frees what the event owns and rebuilds its lyric.
        return track->DeleteEvent(m_index, 1) ? number : BTC_FAILED;
    }
    if (m_data == nullptr)
        return BTC_FAILED;
    // Works on a copy, because pointAtText rewrites `msg` and the record itself must keep its
    // saved value.
    tagEVENT saved = *static_cast<const tagEVENT*>(m_data);
    // A saved syllable points at its own text, appended to the lyric just before the event
    // goes back (a delete before it rebuilds the lyric without unused text).
    auto pointAtText = [this, track, &saved] {
        if (saved.type != EVT_LYRIC || m_bytes == nullptr)
            return true;
        // AddLyricText gets a writable copy, so the record's own bytes stay as they were saved.
        std::string text(static_cast<const char*>(m_bytes));
        const long offset = track->AddLyricText(text.data());
        if (offset < 0)
            return false;
        // A syllable's `msg` holds the text length in the high 16 bits and the offset in the low
        // ones: 3 characters at offset 20 give 3 * 65536 + 20 = 196628.
        saved.msg = DWORD(std::strlen(text.c_str())) << 16 | DWORD(offset);
        return true;
    };

    if (m_action == BA_DELETE) {
        // An index equal to the count is valid here, since it puts the event back at the end. Text
        // and slot are restored before the insert, so that the event refers to contents that
        // already exist when the track takes it in.
        if (m_index > count || (inverse && !inverse->PackAddEvent(track, m_index)) ||
            !pointAtText() || !RestoreSlot(track, saved.msg) ||
            !track->InsertEvent(m_index, saved.tick, saved.duration, saved.msg0, saved.msg,
                                saved.type, saved.flags, 1))
            return BTC_FAILED;
        return number;
    }
    if (m_action != BA_CHANGE)
        return BTC_FAILED;

    // For a moved event, `m_newIndex` is where it stands now and `m_index` where it came from. One
    // moved from 4 to 9 is looked up at 9, deleted there and inserted again at 4.
    const bool moved = m_newIndex != BACKUP_NOT_MOVED && m_newIndex != m_index;
    const DWORD at = moved ? m_newIndex : m_index;
    // Both indexes must be below the count. The delete leaves count - 1 events, so an old index of
    // count - 1 is then still valid as an append.
    if (at >= count || (moved && m_index >= count))
        return BTC_FAILED;
    tagEVENT live = *track->GetEvent(at, 1);
    // The inverse gets the two positions swapped: in the example it records an event that stands
    // at 9 and will end up at 4.
    if (inverse && !inverse->PackChangeEvent(track, at, &live, moved ? m_index : BACKUP_NOT_MOVED))
        return BTC_FAILED;
    // Delete and insert do their own follow-up work on the track, so this path neither marks
    // `pending` nor calls FinishTrack.
    if (moved) {
        if (!track->DeleteEvent(at, 1) || !pointAtText() || !RestoreSlot(track, saved.msg) ||
            !track->InsertEvent(m_index, saved.tick, saved.duration, saved.msg0, saved.msg,
                                saved.type, saved.flags, 1))
            return BTC_FAILED;
        return number;
    }
    // Done before the live event loses its slot or selection, so a failure to add the text leaves
    // the event itself unchanged.
    if (!pointAtText())
        return BTC_FAILED;
    FreeOwnSlot(track, live, saved);
    // The selection count follows the selected bit.
    if (live.flags & EVENT_SELECTED)
        track->Deselect(long(at));
    tagEVENT* event = track->GetEvent(at, 1);
    *event = saved;
    // The event goes in without its selected bit, so that Select below meets an unselected event
    // and counts it. In the same way Deselect ran above while the old bit was still set.
    event->flags = BYTE(saved.flags & ~EVENT_SELECTED);
    if (saved.flags & EVENT_SELECTED)
        track->Select(long(at));
    // Writes the saved flags once more, so the event ends with exactly those bits whatever Select
    // did to them.
    track->GetEvent(at, 1)->flags = saved.flags;
    if (!RestoreSlot(track, saved.msg))
        return BTC_FAILED;
    // In a chain the track is only marked, and ReplayChain finishes it once at the end: 100
    // changed events on one track cost one lyric rebuild instead of 100.
    if (pending != nullptr)
        pending[number] = true;
    else if (!FinishTrack(m_music, BYTE(number)))
        return BTC_FAILED;
    return number;
}

// ---- Map entries ----

int CMusicBackupData::ReplayTempo(CMusicBackupData* inverse) {
    const tagTEMPO* live = m_music->GetTempo(m_index);
    const auto* saved = static_cast<const tagTEMPO*>(m_data);
    switch (m_action) {
    case BA_ADD:
        if (live == nullptr || (inverse && !inverse->PackDeleteTempo(m_index)) ||
            !m_music->DeleteTempo(m_index, 1))
            return BTC_FAILED;
        break;
    // The insert takes just tick and bpm; copying the whole saved entry over it afterwards
    // restores the other fields as well.
    case BA_DELETE:
        // The twin event is made from the saved entry, not from a placeholder.
        if (saved == nullptr || (inverse && !inverse->PackAddTempo(m_index)) ||
            !m_music->InsertTempo(m_index, saved->tick, saved->bpm, 1))
            return BTC_FAILED;
        *m_music->GetTempo(m_index) = *saved;
        break;
    case BA_CHANGE:
        if (live == nullptr || saved == nullptr || (inverse && !inverse->PackChangeTempo(m_index)))
            return BTC_FAILED;
        // An entry with an unchanged tick is set in place. Otherwise it is deleted and inserted at
        // its saved tick under the same index; tempo records carry no second index. `live` must
        // not be used after that delete.
        if (live->tick == saved->tick) {
            if (!m_music->SetTempo(m_index, saved->bpm))
                return BTC_FAILED;
        } else if (!m_music->DeleteTempo(m_index, 1) ||
                   !m_music->InsertTempo(m_index, saved->tick, saved->bpm, 1)) {
            return BTC_FAILED;
        }
        *m_music->GetTempo(m_index) = *saved;
        break;
    default:
        return BTC_FAILED;
    }
    // Reached after each successful action, since adding, removing or changing a tempo shifts the
    // times that follow from it. If this update fails the replay reports failure, although the
    // entry has already changed.
    return m_music->UpdateTempoMSec(0) ? BTC_TEMPO : BTC_FAILED;
}

int CMusicBackupData::ReplayMeter(CMusicBackupData* inverse) {
    const tagMETERSIGNATURE* live = m_music->GetMeter(m_index);
    const auto* saved = static_cast<const tagMETERSIGNATURE*>(m_data);
    // Shared by the delete and change cases. It reads through `saved`, so both check that for null
    // before calling it.
    auto insert = [this, saved] {
        return m_music->InsertMeter(m_index, saved->tick, saved->denominator, saved->numerator,
                                    saved->clocksPerClick, saved->n32ndsPerQuarter, 1);
    };
    switch (m_action) {
    case BA_ADD:
        if (live == nullptr || (inverse && !inverse->PackDeleteMeter(m_index)) ||
            !m_music->DeleteMeter(m_index, 1))
            return BTC_FAILED;
        break;
    case BA_DELETE:
        if (saved == nullptr || (inverse && !inverse->PackAddMeter(m_index)) || !insert())
            return BTC_FAILED;
        *m_music->GetMeter(m_index) = *saved;
        break;
    case BA_CHANGE:
        if (live == nullptr || saved == nullptr || (inverse && !inverse->PackChangeMeter(m_index)))
            return BTC_FAILED;
        // Same split as for tempos: set in place if the tick is unchanged, otherwise delete and
        // insert again. For example, a meter moved from tick 1920 to 3840 is deleted and goes back
        // in at 1920.
        if (live->tick == saved->tick) {
            if (!m_music->SetMeter(m_index, saved->denominator, saved->numerator,
                                   saved->clocksPerClick, saved->n32ndsPerQuarter))
                return BTC_FAILED;
        } else if (!m_music->DeleteMeter(m_index, 1) || !insert()) {
            return BTC_FAILED;
        }
        *m_music->GetMeter(m_index) = *saved;
        break;
    default:
        return BTC_FAILED;
    }
    // Measures follow from the meters, so they are recomputed once the map is in its final state.
    return m_music->UpdateMeasure() ? BTC_METER : BTC_FAILED;
}

int CMusicBackupData::ReplayKey(CMusicBackupData* inverse) {
    tagKEYSIGNATURE* live = m_music->GetKey(m_index);
    const auto* saved = static_cast<const tagKEYSIGNATURE*>(m_data);
    switch (m_action) {
    case BA_ADD:
        if (live == nullptr || (inverse && !inverse->PackDeleteKey(m_index)) ||
            !m_music->DeleteKey(m_index, 1))
            return BTC_FAILED;
        return BTC_KEY;
    case BA_DELETE:
        if (saved == nullptr || (inverse && !inverse->PackAddKey(m_index)) ||
            !m_music->InsertKey(m_index, saved->tick, saved->sharpsFlats, saved->minor, 1))
            return BTC_FAILED;
        *m_music->GetKey(m_index) = *saved;
        return BTC_KEY;
    case BA_CHANGE:
        // A key is overwritten in place even when its tick differs, unlike tempos and meters,
        // which are deleted and inserted again for that.
        if (live == nullptr || saved == nullptr || (inverse && !inverse->PackChangeKey(m_index)))
            return BTC_FAILED;
        *live = *saved;
        // The direct write goes through no setter of the song, so the change has to be flagged
        // here.
        m_music->SetDataChange(1);
        return BTC_KEY;
    default:
        return BTC_FAILED;
    }
}

int CMusicBackupData::ReplayMarker(CMusicBackupData* inverse) {
    const auto* saved = static_cast<const tagMARKER*>(m_data);
    switch (m_action) {
    case BA_ADD: {
        tagMARKER* live = m_music->GetMarker(m_index);
        if (live == nullptr || (inverse && !inverse->PackDeleteMarker(m_index, live)) ||
            !m_music->DeleteMarker(m_index))
            return BTC_FAILED;
        return BTC_MARKER;
    }
    case BA_DELETE:
        if (saved == nullptr || (inverse && !inverse->PackAddMarker(m_index)) ||
            !m_music->InsertMarker(m_index, saved->tick, saved->text, saved->value))
            return BTC_FAILED;
        return BTC_MARKER;
    case BA_CHANGE: {
        // Markers move as events do: one moved from 2 to 5 is found at 5, deleted there and
        // inserted at 2.
        const bool moved = m_newIndex != BACKUP_NOT_MOVED && m_newIndex != m_index;
        const DWORD at = moved ? m_newIndex : m_index;
        tagMARKER* live = m_music->GetMarker(at);
        if (live == nullptr || saved == nullptr ||
            (inverse && !inverse->PackChangeMarker(at, live, moved ? m_index : BACKUP_NOT_MOVED)))
            return BTC_FAILED;
        if (!moved) {
            *live = *saved;
            // Only the in-place write needs the explicit flag; the other branch changes the song
            // through its own calls.
            m_music->SetDataChange(1);
        } else if (!m_music->DeleteMarker(at) ||
                   !m_music->InsertMarker(m_index, saved->tick, saved->text, saved->value)) {
            return BTC_FAILED;
        }
        return BTC_MARKER;
    }
    default:
        return BTC_FAILED;
    }
}

int CMusicBackupData::ReplaySysEx(CMusicBackupData* inverse) {
    // Entry numbers are 16 bits wide, so only the low half of the index counts.
    const WORD entry = WORD(m_index & 0xFFFF);
    if (m_action == BA_ADD) {
        if ((inverse && !inverse->PackDeleteSysEx(entry)) || !m_music->DeleteSysEx(entry))
            return BTC_FAILED;
        return BTC_SYSEX;
    }
    // The saved state lies in two blocks: data, device and auto flag in `m_sysEx`, name and port
    // in `m_bytes`. Both are needed to restore an entry, so a record lacking either fails before
    // the song is touched.
    const auto* editor = static_cast<const tagSYSEXSUBSET*>(m_bytes);
    if (m_sysEx == nullptr || editor == nullptr)
        return BTC_FAILED;
    // A deleted entry is first inserted blank and then filled by the setters below, which a
    // changed entry reaches directly.
    if (m_action == BA_DELETE) {
        if ((inverse && !inverse->PackAddSysEx(entry)) || !m_music->InsertSysEx(entry, 0))
            return BTC_FAILED;
    } else if (m_action != BA_CHANGE || (inverse && !inverse->PackChangeSysEx(entry))) {
        return BTC_FAILED;
    }
    if (!m_music->SetSysExData(entry, m_sysEx->data, m_sysEx->size) ||
        !m_music->SetSysExOutDevice(entry, m_sysEx->device) ||
        !m_music->SetSysExAuto(entry, int(m_sysEx->autoSend)) ||
        !m_music->SetSysExName(entry, editor->name) || !m_music->SetSysExPort(entry, editor->port))
        return BTC_FAILED;
    return BTC_SYSEX;
}

// ---- Timebase and whole maps ----

int CMusicBackupData::ReplayTimebase(CMusicBackupData* inverse) {
    // SetTimebase rescales From, Thru and the position with the events.
    if ((inverse && !inverse->PackChangeTimebase(m_music->GetTimebase())) ||
        !m_music->SetTimebase(WORD(m_index), 1))
        return BTC_FAILED;
    // The inverse was given the timebase in force before the call, while `m_index` carries the one
    // to return to.
    return BTC_TIMEBASE;
}

namespace {

// Replaces one whole map; the member pointers choose which. The entries are asked for after the
// resize, because resizing may move the array.
template <class T>
bool RestoreMap(CMusic* music, int (CMusic::*resize)(DWORD), T* (CMusic::*entries)() const,
                const void* saved, DWORD count) {
    if (!(music->*resize)(count))
        return false;
    // An empty map has nothing to copy, and its saved pointer may be null, which memcpy does not
    // allow even for zero bytes.
    if (count != 0)
        std::memcpy(static_cast<void*>((music->*entries)()), saved, count * sizeof(T));
    return true;
}

} // namespace

// Here `m_size` counts entries, not bytes. The raw copy bypasses the calls that insert single
// entries, so tempo and meter maps need their derived values and the meta track rebuilt
// afterwards, in that order.
int CMusicBackupData::ReplayMap(CMusicBackupData* inverse) {
    switch (m_kind) {
    case BK_TEMPO_MAP:
        if ((inverse && !inverse->PackChangeTempos()) ||
            !RestoreMap<tagTEMPO>(m_music, &CMusic::SetNumTempos, &CMusic::GetTempos, m_data,
                                  m_size) ||
            !m_music->UpdateTempoMSec(0) || !m_music->GenerateMetaTrack())
            return BTC_FAILED;
        return BTC_TEMPO_MAP;
    case BK_METER_MAP:
        if ((inverse && !inverse->PackChangeMeters()) ||
            !RestoreMap<tagMETERSIGNATURE>(m_music, &CMusic::SetNumMeters, &CMusic::GetMeters,
                                           m_data, m_size) ||
            !m_music->UpdateMeasure() || !m_music->GenerateMetaTrack())
            return BTC_FAILED;
        return BTC_METER_MAP;
    // Replay sends just three kinds here, so this is the key map. It has no derived values to
    // recompute, only the change flag to set.
    default:
        if ((inverse && !inverse->PackChangeKeys()) ||
            !RestoreMap<tagKEYSIGNATURE>(m_music, &CMusic::SetNumKeys, &CMusic::GetKeys, m_data,
                                         m_size))
            return BTC_FAILED;
        m_music->SetDataChange(1);
        return BTC_KEY_MAP;
    }
}
