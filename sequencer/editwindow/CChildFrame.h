#pragma once
// A child window of a song window, in one of three kinds: the track window (track list beside
// the measure grid; one per song, it closes only with its song window), an edit window (event
// list beside a column of score, piano roll and controller panes on one time axis; any number),
// and the system-exclusive window. The kind and the pane layout follow from the template that
// opens it. It composes its caption from its active pane and fans the song's notices out to its
// panes.
//
// GUI thread.

#include "CTimeSplitterWnd.h"
#include "EditPane.h"

#include "platform/CommandRouter.h"
#include "seqcore/MusicCallback.h"

#include <QMdiSubWindow>
#include <QString>

#include <array>
#include <vector>

class CEditToolBar;
class CMusic;
class CMusicFrame;
class COstraDoc;

// The templates a child window is opened from.
enum class ChildTemplate {
    TRACK_WINDOW,
    EDIT_WINDOW,
    EVENT_LIST_WINDOW,
    PIANO_ROLL_WINDOW,
    STAFF_WINDOW,
    CONTROLLER_WINDOW,
    SYSEX_WINDOW,
};

class CChildFrame : public QMdiSubWindow, public EditWindow, public platform::CommandTarget {
public:
    enum Kind {
        TRACK = 1,
        EDIT = 2,
        SYSEX = 8,
        SYSEX_UNDER_CONSTRUCTION = 108,
    };
    // The pairs of pane proportions.
    enum Proportion { P_EVENT_LIST, P_STAFF, P_PIANO_ROLL, P_CONTROLLER, P_UNUSED, P_COUNT };

    // Builds the window and its panes inside frame's MDI area, for frame's document.
    CChildFrame(CMusicFrame* frame, ChildTemplate from);
    ~CChildFrame() override;

    int GetKind() const { return m_kind; }
    ChildTemplate Template() const { return m_template; }
    CMusic* GetMusic() const { return m_song; }

    // Stores the song and registers for its position, status, range, active track and length.
    void RegisterMusic(CMusic* song);
    // The track window's size and track list width once the song window's area has its size,
    // unless "Config.ini" holds them.
    void FitToArea();
    // The song's changes, for the window given as user.
    static BOOL MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2,
                              MCBPARAM p3);

    // The active pane (the view commands go to first); null before the panes exist.
    SongPane* GetActivePane() const { return m_activePane; }
    void SetActivePane(SongPane* pane);
    SongPane* Pane(PaneKind kind) const;
    const EditPanes& GetEditPanes() const { return m_editPanes; }
    CEditToolBar* GetEditToolBar() const { return m_editToolBar; }
    CTimeSplitterWnd& TrackSplitter() { return m_trackSplitter; }
    CTimeSplitterWnd& OuterSplitter() { return m_outerSplitter; }
    CTimeSplitterWnd& InnerSplitter() { return m_innerSplitter; }
    float GetProportion(Proportion pane, bool height) const {
        return m_proportions[std::size_t(pane) * 2 + (height ? 1 : 0)];
    }

    // EditWindow.
    void MaximizeEventList() override;
    void MaximizeStaff() override;
    void MaximizePianoRoll() override;
    void UpdateTitle() override;
    void SetTimeZoom(short zoom) override;
    void SetSongPosition(long tick) override;
    void UpdateTimeScrollRange() override;
    void ShowTick(long tick) override;

    // The event list, score, piano roll and controller take tick as their left edge.
    void ScrollPanesTo(long tick);
    // The event list's vertical scroll goes back to its top row.
    void ResetEventListScroll();
    // Applies the proportions to the splitters again.
    void ApplyProportions();

    // Commands go to the active pane first, then to the window itself (which has none).
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateTrackWindow();
    void CreateEditWindow();
    void CreateSysExWindow();
    void SetProportions(ChildTemplate from);
    void Maximize(Proportion pane, SongPane* active);
    void JoinPane(SongPane* pane);
    // The score, piano roll and controller, after the event list when asked.
    std::vector<EditPane*> EditPaneList(bool withEventList) const;
    void OnPosition(long tick);
    void OnStatus(MCBPARAM status);
    void SaveTrackFrame();
    QString Caption(UINT id) const;

    CMusicFrame* m_frame;
    ChildTemplate m_template;
    int m_callbackKey = -2;
    std::array<float, P_COUNT * 2> m_proportions{};
    int m_kind = EDIT;
    CTimeSplitterWnd m_trackSplitter;
    CTimeSplitterWnd m_outerSplitter;
    CTimeSplitterWnd m_innerSplitter;
    QString m_caption;
    CMusic* m_song = nullptr;
    COstraDoc* m_document = nullptr;
    CEditToolBar* m_editToolBar = nullptr;
    EditPanes m_editPanes;
    SongPane* m_trackList = nullptr;
    SongPane* m_measureGrid = nullptr;
    SongPane* m_sysEx = nullptr;
    SongPane* m_activePane = nullptr;
    bool m_shown = false;
    bool m_sizeSaved = false;      // the track window's size came from "Config.ini"
    bool m_listWidthSaved = false; // and so did its track list's width
};
