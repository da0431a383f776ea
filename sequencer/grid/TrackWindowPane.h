#pragma once
// What the two panes of a track window share: their song document and song, and the
// corner double click that selects every track or, when all are selected, none.
//
// GUI thread.

#include "shell/EditPane.h"

#include "seqcore/MusicCallback.h"

#include <records/WinTypes.h>

class CMusic;
class COstraDoc;

class TrackWindowPane : public SongPane {
public:
    using SongPane::SongPane;

    CMusic* GetMusic() const { return m_song; }

    // A notice of the song (position, status, range, active track), given by the child window;
    // one from another thread is posted to the pane's own.
    void SongNotice(DWORD mask, MCBPARAM p1);

protected:
    COstraDoc* Document() const;
    bool IsPlaying() const;
    // Updates every view of the document (this one too) with hint.
    void UpdateAllViews(LPARAM hint);
    // Whether some existing track is not selected.
    bool SomeTrackUnselected() const;

    // The notice on the pane's thread.
    virtual void OnSongNotice(DWORD mask, MCBPARAM p1) = 0;

    CMusic* m_song = nullptr;
};
