// The song document's transport, called by the song window's commands and the play tool bar.
#include "COstraDoc.h"

#include "toolbars/CPlayToolBar.h"

#include "EditingDialogs.h"
#include "common/IdleRefresh.h"
#include "common/WaitCursor.h"

#include "seqcore/CMusic.h"

#include <QMainWindow>

int COstraDoc::TogglePlay() {
    // While playing, the same command pauses, so the result is that of the pause.
    if (m_song->IsPlay()) {
        WaitCursor wait;
        return m_allMode ? m_song->PauseAll(1) : m_song->Pause(1, 1);
    }
    int played;
    if (m_allMode) {
        played = m_song->PlayAll();
    } else {
        // Outside all mode, a song that follows external sync goes through the waiting dialog
        // first. If that is declined or no dialogs are available, the result is 1 and playback is
        // not started.
        if (m_song->GetSyncType() & SYNC_FOLLOW) {
            EditingDialogs* dialogs = GetEditingDialogs();
            if (dialogs == nullptr || !dialogs->SyncWait(m_frame, m_song))
                return 1;
        }
        played = m_song->Play(1);
    }
    // The refresh is started only once something really plays.
    if (played)
        IdleRefresh::Start();
    return played;
}

int COstraDoc::Stop() {
    WaitCursor wait;
    return m_allMode ? m_song->StopAll(1) : m_song->Stop(1, 1);
}

// Mode 0 records live and acts as a toggle, pausing when recording is already on. Mode 1 opens
// step input, and any other mode returns 0.
int COstraDoc::Record() {
    switch (m_recordMode) {
    case 0:
        if (m_song->IsRecord())
            return m_allMode ? m_song->PauseAll(1) : m_song->Pause(1, 1);
        if (!m_song->Record(1))
            return 0;
        IdleRefresh::Start();
        return 1;
    case 1:
        // Playback is paused before the step input dialog opens.
        if (m_song->IsPlay())
            m_allMode ? m_song->PauseAll(1) : m_song->Pause(1, 1);
        if (EditingDialogs* dialogs = GetEditingDialogs())
            dialogs->StepInput(m_frame, m_song);
        return 1;
    default:
        return 0;
    }
}

int COstraDoc::ToggleAll() {
    m_allMode = !m_allMode;
    // Keeps the tool bar button in step with the mode; without a frame or a bar only the mode
    // changes.
    if (CPlayToolBar* bar = m_frame != nullptr ? m_frame->findChild<CPlayToolBar*>() : nullptr)
        bar->SetAllFace(m_allMode);
    return 1;
}

int COstraDoc::SetRecordRegion() {
    EditingDialogs* dialogs = GetEditingDialogs();
    // The region cannot be changed during playback; the call then returns 1 with nothing altered.
    if (m_song->IsPlay() || dialogs == nullptr)
        return 1;
    RecordRegionChoices now;
    now.recordMode = m_recordMode;
    now.replace = m_song->GetRecordMode(1) != 0;
    now.punch = m_song->GetRecordMode(2) != 0;
    m_song->TickToMeasBeatTick(m_song->GetRecordStartRegion(), &now.startMeasure, &now.startBeat,
                               &now.startTick);
    m_song->TickToMeasBeatTick(m_song->GetRecordEndRegion(), &now.endMeasure, &now.endBeat,
                               &now.endTick);
    // The engine counts measures and beats from 0 and the dialog from 1, while ticks count from 0
    // in both: 0, 0, 0 is shown as 1, 1, 0. The conversion after the dialog subtracts the 1 again,
    // and both places must change together.
    ++now.startMeasure, ++now.startBeat, ++now.endMeasure, ++now.endBeat;
    const auto chosen = dialogs->RecordRegion(m_frame, m_song, now);
    if (!chosen)
        return 1;
    m_song->SetRecordMode(1, chosen->replace);
    m_song->SetRecordMode(2, chosen->punch);
    m_song->SetRecordStartRegion(m_song->MeasBeatTickToTick(
        short(chosen->startMeasure - 1), short(chosen->startBeat - 1), chosen->startTick));
    m_song->SetRecordEndRegion(m_song->MeasBeatTickToTick(
        short(chosen->endMeasure - 1), short(chosen->endBeat - 1), chosen->endTick));
    // The record mode lives in the document, where Record reads it, while the replace and punch
    // switches are stored in the song.
    m_recordMode = chosen->recordMode;
    return 1;
}

int COstraDoc::NextMeasure() {
    return m_allMode ? m_song->MoveNextMeasureAll() : m_song->MoveNextMeasure();
}

int COstraDoc::PrevMeasure() {
    return m_allMode ? m_song->MovePrevMeasureAll() : m_song->MovePrevMeasure();
}
