#pragma once
// What the two panes of a track window share: their song document and song, the corner double
// click that selects every track or, when all are selected, none, their context menus and the
// commands both carry.
//
// GUI thread.

#include "editwindow/EditPane.h"

#include "seqcore/MusicCallback.h"

#include <records/WinTypes.h>

#include <memory>

class CMusic;
class COstraDoc;
class QMenu;

class TrackWindowPane : public SongPane {
public:
    using SongPane::SongPane;

    CMusic* GetMusic() const { return m_song; }

    // A notice of the song (position, status, range, active track), given by the child window;
    // one from another thread is posted to the pane's own.
    void SongNotice(DWORD mask, MCBPARAM p1);

    // The first popup of menu resource menuId, each command's state from the pane's update
    // handlers and each command run by the pane; null when the bundle has no such menu.
    std::unique_ptr<QMenu> BuildContextMenu(UINT menuId);

protected:
    COstraDoc* Document() const;
    bool IsPlaying() const;
    // Updates every view of the document (this one too) with hint.
    void UpdateAllViews(LPARAM hint);
    // Whether some existing track is not selected.
    bool SomeTrackUnselected() const;
    // The commands both panes carry: the song window's edit, event list, piano roll, score and
    // controller windows, help at helpContext, and printing, which a track window refuses.
    bool OnPaneCommand(UINT id, platform::CommandUI* ui, DWORD helpContext);

    // The notice on the pane's thread.
    virtual void OnSongNotice(DWORD mask, MCBPARAM p1) = 0;

    CMusic* m_song = nullptr;
};
