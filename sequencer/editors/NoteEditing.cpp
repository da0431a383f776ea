/*
 * Runs the note dialog on one note and writes the result back. The event is copied into the
 * dialog's members, counted from 1 where the user expects it, and after OK the members are turned
 * back into a message, a length and a tick for ChangeNote.
 */
#include "editors/NoteEditing.h"

#include "editors/CNoteEditDlg.h"
#include "editors/EditorAxis.h"
#include "edits/NoteEdits.h"

#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/MusicCallback.h"

#include <algorithm>

namespace {

// Undo labels of these edits.
constexpr DWORD UNDO_CHANGE_NOTE = 4;

int KeyOf(const tagEVENT& e) {
    return MsgKey(e.msg);
}

} // namespace

bool EditNoteWithDialog(COstraDoc* document, int trackNumber, DWORD index, QWidget* parent,
                        CEditToolBar* bar, BYTE& velocity) {
    // Each null carries on down the chain, so the single test of e covers a missing document,
    // song, track or event.
    CMusic* song = document != nullptr ? document->GetMusic() : nullptr;
    CTrack* track = song != nullptr ? song->GetTrack(short(trackNumber)) : nullptr;
    const tagEVENT* e = track != nullptr ? track->GetEvent(index, 1) : nullptr;
    if (e == nullptr || !CTrack::IsNote(*e))
        return false;
    CNoteEditDlg dialog(document->Strings(), parent);
    short measure = 0, beat = 0, inBeat = 0;
    // The event is read only before the dialog runs; afterwards the note is addressed by track
    // number and index.
    song->TickToMeasBeatTick(e->tick, &measure, &beat, &inBeat);
    dialog.m_measure = measure + 1;
    dialog.m_beat = beat + 1;
    dialog.m_tick = inBeat;
    dialog.m_key = KeyOf(*e);
    dialog.m_velocity = MsgVelocity(e->msg);
    dialog.m_length = e->duration;
    dialog.m_channel = MsgChannel(e->msg) + 1;
    if (dialog.DoModal() != IDOK)
        return false;
    NoteChange change;
    // Undoes the +1 made for display: channel 10 in the dialog is 9 in the message.
    change.message = NoteMessage(dialog.m_channel - 1, dialog.m_key, dialog.m_velocity);
    change.length = dialog.m_length;
    change.tick = song->MeasBeatTickToTick(short(dialog.m_measure - 1), short(dialog.m_beat - 1),
                                           short(dialog.m_tick));
    // On failure velocity, the tool bar and the views are all left as they were.
    if (!ChangeNote(song, trackNumber, index, change, UNDO_CHANGE_NOTE))
        return false;
    velocity = BYTE(std::clamp(dialog.m_velocity, 0, 127));
    if (bar != nullptr)
        bar->SetTrackChannel(trackNumber, std::clamp(dialog.m_channel - 1, 0, 15));
    // The chain is null because the undo label already went to ChangeNote; this call only tells
    // the views, with the track as hint.
    CommitEdit(song, nullptr, document, trackNumber);
    return true;
}
