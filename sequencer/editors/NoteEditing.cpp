#include "editors/NoteEditing.h"

#include "editors/CNoteEditDlg.h"
#include "editors/EditorAxis.h"
#include "edits/SongEditScope.h"

#include "shell/CEditToolBar.h"
#include "shell/COstraDoc.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/MusicCallback.h"

#include <algorithm>
#include <vector>

namespace {

// Undo labels of these edits.
constexpr DWORD UNDO_CHANGE_NOTE = 4;
constexpr DWORD UNDO_COPY_SELECTION = 6;
constexpr DWORD UNDO_MOVE_SELECTION = 7;

int KeyOf(const tagEVENT& e) {
    return int((e.msg >> 8) & 0x7F);
}

} // namespace

DWORD NoteMessage(int channel, int key, int velocity) {
    return 0x90u | DWORD(channel & 15) | DWORD(key & 0x7F) << 8 | DWORD(velocity & 0x7F) << 16;
}

bool EditNoteWithDialog(COstraDoc* document, int trackNumber, DWORD index, QWidget* parent,
                        CEditToolBar* bar, BYTE& velocity) {
    CMusic* song = document != nullptr ? document->GetMusic() : nullptr;
    CTrack* track = song != nullptr ? song->GetTrack(short(trackNumber)) : nullptr;
    tagEVENT* e = track != nullptr ? track->GetEvent(index, 1) : nullptr;
    if (e == nullptr || !CTrack::IsNote(*e))
        return false;
    CNoteEditDlg dialog(document->Strings(), parent);
    short measure = 0, beat = 0, inBeat = 0;
    song->TickToMeasBeatTick(e->tick, &measure, &beat, &inBeat);
    dialog.m_measure = measure + 1;
    dialog.m_beat = beat + 1;
    dialog.m_tick = inBeat;
    dialog.m_key = KeyOf(*e);
    dialog.m_velocity = int((e->msg >> 16) & 0x7F);
    dialog.m_length = e->duration;
    dialog.m_channel = int(e->msg & 0x0F) + 1;
    if (dialog.DoModal() != IDOK)
        return false;
    e = track->GetEvent(index, 1);
    CMusicBackupData* record = NewUndoRecord(song, UNDO_CHANGE_NOTE);
    if (e == nullptr || record == nullptr) {
        delete record;
        return false;
    }
    tagEVENT before = *e;
    track->ChangeEventMessage(index, 0,
                              NoteMessage(dialog.m_channel - 1, dialog.m_key, dialog.m_velocity));
    track->ChangeEventDuration(index, dialog.m_length);
    DWORD moved = index;
    track->ChangeEventPosition(index,
                               song->MeasBeatTickToTick(short(dialog.m_measure - 1),
                                                        short(dialog.m_beat - 1),
                                                        short(dialog.m_tick)),
                               &moved);
    velocity = BYTE(std::clamp(dialog.m_velocity, 0, 127));
    if (bar != nullptr)
        bar->SetTrackChannel(trackNumber, std::clamp(dialog.m_channel - 1, 0, 15));
    record->PackChangeEvent(track, index, &before, moved);
    CommitEdit(song, record, document, trackNumber);
    return true;
}

bool ShiftSelectedNotes(CMusic* song, CTrack* track, bool copy, long dTick, int dKey) {
    SongEditScope edit(song);
    if (!edit.KeepTrack(track, copy ? UNDO_COPY_SELECTION : UNDO_MOVE_SELECTION))
        return false;
    std::vector<tagEVENT> shifted;
    edit.EachEvent(track, [&](tagEVENT& e, long) {
        if (!CTrack::IsNote(e) || !(e.flags & EVENT_SELECTED))
            return false;
        tagEVENT moved = e;
        moved.tick = std::int32_t(std::max(0L, long(e.tick) + dTick));
        moved.msg = (e.msg & ~0xFF00u) | DWORD(std::clamp(KeyOf(e) + dKey, 0, 127)) << 8;
        shifted.push_back(moved);
        if (!copy)
            e.flags |= 4; // marked for removal below
        return true;
    });
    if (copy)
        track->DeselectAll();
    else
        track->DeleteSelectEvents(2, 0);
    std::stable_sort(shifted.begin(), shifted.end(),
                     [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
    if (!shifted.empty())
        track->MergeEvents(DWORD(shifted.size()), shifted.data(), 0, 1);
    return true;
}
