#pragma once
// What the two panes of a track window share: their song document and song, and the
// corner double click that selects every track or, when all are selected, none.
//
// GUI thread.

#include "shell/EditPane.h"

#include <records/WinTypes.h>

class CMusic;
class COstraDoc;

class TrackWindowPane : public SongPane {
public:
    using SongPane::SongPane;

    CMusic* GetMusic() const { return m_song; }

protected:
    COstraDoc* Document() const;
    bool IsPlaying() const;
    // Updates every view of the document (this one too) with hint.
    void UpdateAllViews(LPARAM hint);
    // Whether some existing track is not selected.
    bool SomeTrackUnselected() const;

    CMusic* m_song = nullptr;
};
