// The play tool bar's tempo steps: the tempo entry in force at the play position, one BPM up or
// down or as the tempo entry dialog says.
#include "CPlayToolBar.h"

#include "common/WaitCursor.h"
#include "document/EditingDialogs.h"

#include "seqcore/BusyByte.h"
#include "seqcore/CMusic.h"

#include <optional>

BOOL CPlayToolBar::StepTempo(int step) {
    if (m_song == nullptr)
        return FALSE;
    const long position = m_song->GetPosition();
    std::optional<float> entered;
    if (step == 0) {
        // The dialog runs without the busy byte, so the play timer is never held up by it.
        EditingDialogs* dialogs = GetEditingDialogs();
        if (m_song->IsPlay() || dialogs == nullptr)
            return FALSE;
        const tagTEMPO* tempo = m_song->TickToTempo(position);
        if (tempo == nullptr)
            return FALSE;
        TempoEntryChoices now;
        m_song->TickToMeasBeatTick(tempo->tick, &now.measure, &now.beat, &now.tick);
        ++now.measure;
        ++now.beat;
        now.tempo = tempo->bpm;
        now.movable = false;
        const std::optional<TempoEntryChoices> chosen = dialogs->TempoEntry(this, now);
        entered = chosen ? chosen->tempo : now.tempo;
    }
    float bpm = 0;
    {
        // The play tick reads the tempo map; waiting for the byte yields to it.
        BusyHold hold;
        const DWORD index = m_song->TickToTempoIndex(position);
        const tagTEMPO* tempo = m_song->GetTempo(index);
        if (tempo == nullptr)
            return FALSE;
        bpm = entered ? *entered : SteppedTempo(tempo->bpm, step);
        if (!m_song->SetTempo(index, bpm))
            return FALSE;
    }
    ShowTempo(bpm);
    if (m_song->IsPlay())
        return TRUE; // the engine settles the tempo change on pause or stop
    WaitCursor wait;
    return m_song->UpdateTempoMSec(0);
}
