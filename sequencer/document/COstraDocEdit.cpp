// The song document's edit commands: undo and redo, the range and selection commands, and the
// lyric commands.
#include "COstraDoc.h"

#include "rOstraIds.h"

#include "EditingDialogs.h"
#include "common/WaitCursor.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include "seqcore/CTrack.h"
#include <QMainWindow>

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Position of the plain text entry in the lyric import filter; it must follow any reordering of
// that filter string.
constexpr int kPlainTextFilter = 7;
constexpr DWORD kDeleteUndoCode = 44;

// Packs the kinds into the low four bits, so events with meter give 1 + 4 = 5.
DWORD KindFlags(const RangeChoices& c) {
    return (c.events ? 1u : 0u) | (c.tempo ? 2u : 0u) | (c.meter ? 4u : 0u) | (c.key ? 8u : 0u);
}

// Adds the two range options above the kind bits: events with the gap closed give 0x11. Paste uses
// 0x40 and 0x80, so the groups do not overlap.
DWORD RangeFlags(const RangeChoices& c) {
    return KindFlags(c) | (c.closeGap ? 0x10u : 0u) | (c.wholeMeasures ? 0x20u : 0u);
}

// The lyric track and, when there is one, the minor lyric track; none without a lyric track.
std::vector<CTrack*> LyricTracks(CMusic* song) {
    // A negative number means the song has no lyric track, and GetTrack is not called with it.
    CTrack* lyric = song->GetLyricTrack() >= 0 ? song->GetTrack(song->GetLyricTrack()) : nullptr;
    if (lyric == nullptr)
        return {};
    std::vector<CTrack*> tracks{lyric};
    const short minor = song->GetMinorLyricTrack();
    if (CTrack* track = minor >= 0 ? song->GetTrack(minor) : nullptr)
        tracks.push_back(track);
    return tracks;
}

} // namespace

// The song's range is updated before listeners and views are told, so that they read the new one.
// A hint other than HINT_ALL skips the position listeners, as the selection commands do.
void COstraDoc::AfterEdit(int wholeMeasures, LPARAM hint) {
    m_song->UpdateFromThru(wholeMeasures, 1);
    if (hint == HINT_ALL)
        m_song->CallPositionChangeProcedures();
    UpdateAllViews(nullptr, hint);
}

// touched has 256 entries, one per track, nonzero where the engine changed that track. With some
// marked, only those tracks are redrawn, each with its own number as the hint. With none marked
// the change is taken to concern the whole song, and everything is refreshed; undo then also sends
// HINT_NEW_SONG, redo does not.
void COstraDoc::RefreshAfterUndo(const int* touched, bool redo) {
    m_song->UpdateFromThru(0, 1);
    bool any = false;
    for (int track = 0; track < 256; ++track) {
        if (touched[track]) {
            any = true;
            UpdateAllViews(nullptr, track);
        }
    }
    if (!any) {
        UpdateAllViews(nullptr, HINT_ALL);
        if (!redo)
            UpdateAllViews(nullptr, HINT_NEW_SONG);
        m_song->CallPositionChangeProcedures();
    }
}

void COstraDoc::OnEditUndo(UINT) {
    if (m_song->GetUndoStackTop() <= 0)
        return;
    // Must start as zeros and hold 256 entries, because RefreshAfterUndo reads all of them.
    int touched[256] = {};
    int result;
    {
        WaitCursor wait;
        result = m_song->Undo(touched);
    }
    // Undo reports failure with -1, whereas Redo below does it with 0.
    if (result == -1)
        return;
    RefreshAfterUndo(touched, false);
}

void COstraDoc::OnEditRedo(UINT) {
    if (m_song->GetRedoData() == nullptr)
        return;
    int touched[256] = {};
    if (m_song->Redo(touched) == 0)
        return;
    RefreshAfterUndo(touched, true);
}

void COstraDoc::OnClearUndo(UINT) {
    m_song->ClearUndoMemory();
}

void COstraDoc::OnEditCut(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    // Cut and Delete share this dialog; the last argument is 0 here and 1 in OnEditClear.
    const auto choices = dialogs->CutRange(m_frame, m_song, 0);
    if (!choices)
        return;
    int done;
    {
        WaitCursor wait;
        done = m_song->Cut(RangeFlags(*choices), 1);
    }
    if (done)
        AfterEdit(0, HINT_ALL);
}

void COstraDoc::OnEditClear(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    const auto choices = dialogs->CutRange(m_frame, m_song, 1);
    if (!choices)
        return;
    int done;
    {
        WaitCursor wait;
        done = m_song->DeleteSelectEvents(RangeFlags(*choices), 1, kDeleteUndoCode);
    }
    if (done)
        AfterEdit(0, HINT_ALL);
}

void COstraDoc::OnEditCopy(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    const auto choices = dialogs->CopyRange(m_frame, m_song);
    if (!choices)
        return;
    WaitCursor wait;
    // Copy takes the kinds alone, without the gap and measure options, and needs no AfterEdit.
    m_song->Copy(KindFlags(*choices));
}

void COstraDoc::OnEditPaste(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    // Without a pane callback the dialog starts from a default proposal.
    const PasteProposal start = m_pasteStart ? m_pasteStart() : PasteProposal{};
    const auto choices = dialogs->Paste(m_frame, m_song, start);
    if (!choices)
        return;
    // An empty result means the dialog was cancelled and ends quietly; a filled one that is not
    // valid gets a message instead.
    if (!choices->valid) {
        Message(str::InvalidPaste, MB_ICONWARNING);
        return;
    }
    // Replace and insert each add one bit and any other mode adds none: events and tempo inserted
    // give 1 + 2 + 0x80 = 0x83.
    DWORD flags = KindFlags(choices->kinds);
    if (choices->mode == PasteChoices::REPLACE)
        flags |= 0x40;
    else if (choices->mode == PasteChoices::INSERT)
        flags |= 0x80;
    int done;
    {
        WaitCursor wait;
        done = m_song->Paste(choices->track, choices->position, choices->repeat, choices->shift,
                             flags, 1);
    }
    if (done)
        AfterEdit(0, HINT_ALL);
}

void COstraDoc::OnSelectAll(UINT) {
    m_song->SelectAll();
    AfterEdit(0, HINT_SELECTION);
}

void COstraDoc::OnDeselectAll(UINT) {
    m_song->DeselectAll(1);
    AfterEdit(0, HINT_SELECTION);
}

void COstraDoc::OnReverseSelection(UINT) {
    m_song->ReverseAll(1);
    AfterEdit(0, HINT_SELECTION);
}

void COstraDoc::OnSelectEvents(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    if (dialogs->SelectEvents(m_frame, m_song))
        AfterEdit(0, HINT_SELECTION);
}

void COstraDoc::OnSelectBeats(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    // The one caller that passes 1 for whole measures to UpdateFromThru.
    if (dialogs->SelectBeats(m_frame, m_song))
        AfterEdit(1, HINT_SELECTION);
}

void COstraDoc::OnFromThru(UINT) {
    EditingDialogs* dialogs = GetEditingDialogs();
    if (dialogs == nullptr)
        return;
    dialogs->FromThru(m_frame, m_song);
}

void COstraDoc::OnExportLyric(UINT) {
    // Local, so each export starts at the first filter, unlike import, which remembers its choice
    // in m_lyricFilter.
    int filter = 1;
    QString path;
    if (!ChooseFile(true, str::LyricExportFilter, filter, {}, QStringLiteral("zi3"), m_frame,
                    &path))
        return;
    // Covers a dialog that returns the typed name without adding the default extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".zi3");
    const QByteArray file = QFile::encodeName(path);
    bool failed;
    {
        WaitCursor wait;
        // The two exporters signal failure differently, 0 for text and -1 for the other, so each
        // result is turned into failed on its own.
        if (filter == 3)
            failed = m_song->ExportLyricTrackAsText(file.constData()) == 0;
        else
            failed = m_song->ExportLyricTrackAsIChg(file.constData(), filter == 2 ? 1 : 0) == -1;
    }
    if (failed)
        Message(str::CannotWrite, MB_ICONERROR, path);
}

void COstraDoc::OnImportLyric(UINT) {
    QString path;
    if (!ChooseFile(false, str::LyricImportFilter, m_lyricFilter, {}, {}, m_frame, &path))
        return;
    // Stop is called only while playing; if it fails, the import is dropped before the song is
    // changed.
    if (m_song->IsPlay() && !m_song->Stop(1, 1))
        return;
    long result;
    {
        WaitCursor wait;
        result = m_song->ImportLyricFromFile(QFile::encodeName(path).constData(),
                                             m_song->GetLyricTrack(),
                                             m_lyricFilter == kPlainTextFilter ? 1 : 0);
    }
    // -3 and -4 occur only for lyrics and have their own messages; what remains apart from 1 is
    // explained like a failed song load.
    if (result == -3)
        Message(str::NoFreeTrack, MB_ICONWARNING);
    else if (result == -4)
        Message(str::NotKaraoke, MB_ICONWARNING);
    else if (result != 1)
        ReportReadFailure(result, path);
    UpdateAllViews(nullptr, HINT_ALL);
}

void COstraDoc::OnAutoImageChanges(UINT) {
    const std::vector<CTrack*> tracks = LyricTracks(m_song);
    if (tracks.empty())
        return;
    const int answer = Message(str::DeleteImageChanges, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    // Yes clears the existing changes on every lyric track before anything is inserted, No keeps
    // them and inserts all the same, and Cancel has already left.
    if (answer == IDYES) {
        for (CTrack* track : tracks)
            track->DeleteAllImageChanges();
    }
    for (CTrack* track : tracks) {
        track->AutoInsertImageChanges(100, 10000, 1, 3);
        track->AutoInsertImageChanges(2000);
    }
    UpdateAllViews(nullptr, HINT_ALL);
}

void COstraDoc::OnAutoArrangeLines(UINT) {
    const std::vector<CTrack*> tracks = LyricTracks(m_song);
    if (tracks.empty())
        return;
    for (CTrack* track : tracks)
        track->AutoArrangeCLPL();
    UpdateAllViews(nullptr, HINT_ALL);
}
