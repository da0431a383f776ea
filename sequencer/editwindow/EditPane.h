#pragma once
// The panes of a song's child windows and what the shell and the edit tool bar call on them.
//
// Every pane is a view of the song document (platform::View) with a widget and a kind. The four
// panes of an edit window (event list, score, piano roll, controller) share one time axis: the
// window's time bar moves their left-edge tick, position notices move their play cursors, the
// edit tool bar's zoom sets their scale. The edit tool bar writes the fields below directly and
// then repaints the pane (Repaint); the editors read them when they draw. Until an editor of a
// kind exists, its pane is an empty view of that kind (EmptyPane.h), so the shell and the tool
// bar work the same with or without the editors.
//
// GUI thread. A pane belongs to its child window; the pointers the tool bar keeps are valid
// while that window lives.

#include "document/PasteProposal.h"

#include "platform/Document.h"

#include <records/WinTypes.h>

#include <array>
#include <functional>

class CEditToolBar;
class CMusic;
class CTrack;
class QWidget;

// The kinds of pane, also the labels of a child window's caption.
enum class PaneKind {
    TRACK_LIST,
    MEASURE_GRID,
    EVENT_LIST,
    STAFF,
    PIANO_ROLL,
    CONTROLLER,
    SYSEX,
};

class SongPane : public platform::View {
public:
    explicit SongPane(PaneKind kind) : m_kind(kind) {}

    PaneKind Kind() const { return m_kind; }
    // The pane's widget (the object itself for a pane that is a widget).
    virtual QWidget* Widget() = 0;
    // Repaints the whole pane after its fields were written.
    virtual void Repaint();
    // The paste position the pane proposes while it is active; none by default.
    virtual PasteProposal PasteStart() { return {}; }

private:
    PaneKind m_kind;
};

// The calls an edit window makes on the window that holds its panes; the edit tool bar uses them
// for its maximise buttons, its width zoom and after the current track changed.
class EditWindow {
public:
    virtual ~EditWindow() = default;
    virtual void MaximizeEventList() = 0;
    virtual void MaximizeStaff() = 0;
    virtual void MaximizePianoRoll() = 0;
    // Composes the caption again (the current track is part of it).
    virtual void UpdateTitle() = 0;
    // The scale (pixels per four quarter notes) of every time splitter of the window.
    virtual void SetTimeZoom(short zoom) = 0;
    // Moves the song position and the panes to tick, as the time bar does.
    virtual void SetSongPosition(long tick) = 0;
    // The time bar's range follows the end of song and its left margin the score's.
    virtual void UpdateTimeScrollRange() = 0;
    // Moves the time axis and the panes on it to tick when it lies outside the ticks they show.
    virtual void ShowTick(long tick) { (void)tick; }
};

// A pane on the edit window's time axis.
class EditPane : public SongPane {
public:
    using SongPane::SongPane;

    // The left-edge tick; the pane repaints when it changed.
    virtual void SetStartTick(long tick) { m_startTick = tick; }
    long GetStartTick() const { return m_startTick; }
    // Moves the pane's play-position line to tick.
    virtual void SetPlayCursor(long tick) { m_playCursor = tick; }
    long GetPlayCursor() const { return m_playCursor; }
    // Horizontal scale in pixels per four quarter notes; the pane repaints.
    virtual void SetZoom(int scale) { m_zoom = scale; }
    int GetZoom() const { return m_zoom; }

    // Given by the edit window as it makes the pane.
    void SetEditToolBar(CEditToolBar* bar) { m_editToolBar = bar; }
    CEditToolBar* GetEditToolBar() const { return m_editToolBar; }
    void SetEditWindow(EditWindow* window) { m_editWindow = window; }
    EditWindow* GetEditWindow() const { return m_editWindow; }

    // The current track's number, written by the edit tool bar's track combo before a repaint.
    int m_currentTrack = 0;
    // The song's track of that number, looked up at each use: a song that was replaced or lost
    // the track answers null, whatever the order in which the panes hear of it.
    CTrack* ShownTrack() const;

protected:
    long m_startTick = 0;
    long m_playCursor = 0;
    int m_zoom = 240;
    CEditToolBar* m_editToolBar = nullptr;
    EditWindow* m_editWindow = nullptr;
};

class EventListPane : public EditPane {
public:
    EventListPane() : EditPane(PaneKind::EVENT_LIST) {}
    // Scrolls the list to the first event at or after tick.
    virtual void ScrollToTick(long tick) { m_startTick = tick; }
    // Sets the vertical scroll position again to the list's top row (after the time bar moved).
    virtual void ResetVerticalScroll() {}
};

// Look of a note the event list asks the score to draw (HighlightEvent's mode).
inline constexpr int STAFF_HIGHLIGHT_FOCUS = 0xFF00;
inline constexpr int STAFF_HIGHLIGHT_SELECTED = 0xFF;
inline constexpr int STAFF_HIGHLIGHT_NONE = 0;

class StaffPane : public EditPane {
public:
    static constexpr int kTrackSettingsSize = 4096;
    static constexpr std::array<int, 6> kPointSizes{14, 20, 22, 24, 28, 36};

    StaffPane() : EditPane(PaneKind::STAFF) {}

    // Rebuilds the notation font at m_pointSize.
    virtual void CreateMusicFont() {}
    // The track itself when the score shows it and it is not a lyric track, else the nearest
    // such track after it, else before it, else the track itself.
    virtual int FindStaffTrack(int track) { return track; }
    // Mode 0: derives the vertical scroll row from the track value and lays the rows out again.
    virtual void SyncTrackAndRow(int mode, int value) { (void)mode, (void)value; }
    // Sets the vertical scroll bar to m_scrollRow.
    virtual void SetVerticalScroll() {}
    // The height that shows one whole system: every shown staff and the lyric strip.
    virtual int WholeSystemHeight() { return 0; }
    // Draws the note of that event with the look mode; flags 1 first makes its track current.
    virtual void HighlightEvent(int track, int event, int mode, int flags) {
        (void)track, (void)event, (void)mode, (void)flags;
    }
    // The lyric strip under the score: whether it is shown, and its tracks and left-edge tick
    // (lyric track -2: the song's own lyric track when it has lyrics; tick -1 keeps the tick).
    virtual bool HasLyricStrip() const { return false; }
    virtual void SetLyricTracks(short lyricTrack, short noteTrack, long startTick) {
        (void)lyricTrack, (void)noteTrack, (void)startTick;
    }

    int m_pointSize = kPointSizes[3];
    // Pixels left of the time axis; the edit window's time bar copies it.
    short m_leftMargin = 40;
    // The copy the score pushes to the controller pane.
    short m_controllerMargin = 40;
    int m_scrollRow = 1;
    // The score's lyric track (-2: none).
    short m_lyricTrack = -2;
    // Per track 16 bytes: shown, staff kind, split key, lyric flag; the view settings edit it.
    std::array<BYTE, kTrackSettingsSize> m_trackSettings{};
};

class PianoRollPane : public EditPane {
public:
    static constexpr short kMinKeyHeight = 6;
    static constexpr short kMaxKeyHeight = 16;

    PianoRollPane() : EditPane(PaneKind::PIANO_ROLL) {}

    // Mode 1 draws the note bar highlighted and remembers the event, 0 draws it plainly.
    virtual void HighlightEvent(int track, int event, int mode, BOOL selected) {
        (void)track, (void)event, (void)mode, (void)selected;
    }
    // The vertical scroll bar: range 0..127 - m_visibleRows, position 127 - m_topKey.
    virtual void SetKeyScroll() {}
    // Client height in pixels, for the number of visible rows.
    virtual int ClientHeight() { return 0; }
    // Scrolls the keys so that the current track's notes in view show, keeping the middle of
    // the keyboard when it already shows them.
    virtual void ShowNotesInView() {}

    short m_keyHeight = 8;
    int m_visibleRows = 0;
    int m_topKey = 127;
    // Set by the edit tool bar's radio buttons (1 and 0).
    int m_displayFlag = 1;
};

// What the controller pane shows.
enum ControllerKind {
    CK_CONTROL,
    CK_WHEEL,
    CK_CHANNEL_AFTER_TOUCH,
    CK_TEMPO,
    CK_VELOCITY,
};

class ControllerPane : public EditPane {
public:
    ControllerPane() : EditPane(PaneKind::CONTROLLER) {}

    int m_shownKind = CK_CONTROL;
    int m_controllerNumber = 0;
    int m_channel = 0;
    short m_leftMargin = 40;
};

// The four panes of an edit window, which the window gives its edit tool bar; null for a pane
// that could not be made.
struct EditPanes {
    StaffPane* staff = nullptr;
    EventListPane* eventList = nullptr;
    PianoRollPane* pianoRoll = nullptr;
    ControllerPane* controller = nullptr;
};

// Making panes by kind: the editors install their own maker at start; a kind without one gets
// an empty view. A maker answers null when the pane cannot be made.
using PaneMaker = std::function<SongPane*(QWidget* parent)>;
// Returns the maker installed before (empty: the empty view).
PaneMaker InstallPaneMaker(PaneKind kind, PaneMaker maker);
SongPane* MakePane(PaneKind kind, QWidget* parent);
