#include "TrackWindowPane.h"

#include "shell/COstraDoc.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

COstraDoc* TrackWindowPane::Document() const {
    return dynamic_cast<COstraDoc*>(GetDocument());
}

bool TrackWindowPane::IsPlaying() const {
    return m_song != nullptr && m_song->IsPlay();
}

void TrackWindowPane::UpdateAllViews(LPARAM hint) {
    if (COstraDoc* doc = Document())
        doc->UpdateAllViews(nullptr, hint);
    else
        OnUpdate(nullptr, hint, nullptr);
}

bool TrackWindowPane::SomeTrackUnselected() const {
    for (int j = 0; j < 256; ++j) {
        CTrack* track = m_song->GetTrack(j);
        if (track != nullptr && !track->IsSelected())
            return true;
    }
    return false;
}
