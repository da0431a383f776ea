#pragma once
// The score pane of a song's edit window: the shown tracks as rows of staves (treble, bass or a
// grand staff split at a key) on the edit window's shared time axis. It builds each shown
// track's notation, lays its rows out, draws them through the staff renderer and maps points to
// ticks and pitches for the mouse. Printing is in ScorePrinter, the row geometry here.
//
// GUI thread. The view belongs to its edit window; the song to the document.

#include "editors/score/CNotation.h"
#include "editors/score/NoteSpelling.h"
#include "editors/score/ScoreRows.h"

#include "editors/CNoteEditorView.h"
#include "edits/NoteEdits.h"
#include "shell/EditPane.h"
#include "shell/MusicFont.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CLyricEdit;
class QPrinter;
class QScrollBar;
class COstraDoc;

// One laid-out row of the score.
// Per-track settings of the score (the view settings edit them as one table).
struct tagSTAFFTRACK {
    std::int32_t shown = 0;
    std::int32_t kind = STAFF_TREBLE;
    std::int32_t splitKey = 60;
    std::int32_t lyric = 0;
};

class CStaffView : public CNoteEditorView<StaffPane> {
public:
    // Undo labels of the score's edits.
    enum : DWORD {
        UNDO_INSERT_NOTE = 3,
        UNDO_CHANGE_NOTE = 4,
        UNDO_DELETE_NOTE = 5,
        UNDO_FURTHER_NOTES = 6,
        UNDO_MOVE_NOTE = 7,
        UNDO_DELETE_SELECTED = 8
    };
    // Messages: a staff's notation could not be allocated; the score would show no track.
    enum : UINT { IDS_NO_MEMORY_FOR_STAFF = 61219, IDS_NO_TRACK_SHOWN = 61220 };

    explicit CStaffView(QWidget* parent = nullptr);
    ~CStaffView() override;

    // Makes the score panes of edit windows from now on.
    static void Install();

    void Repaint() override;

    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    void SetStartTick(long tick) override;
    void SetZoom(int zoom) override;
    void CreateMusicFont() override;
    int FindStaffTrack(int track) override;
    void SyncTrackAndRow(int mode, int value) override;
    void SetVerticalScroll() override;
    // Print (57607) and print preview (57609) of the song's score; the lyric synchronisation
    // (32788) runs the strip's automatic timing.
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // The song the view shows (the document's, or one given directly).
    void SetMusic(CMusic* song);
    CMusic* Song() const { return m_song; }

    tagSTAFFTRACK TrackSettings(int track) const;
    void SetTrackSettings(int track, const tagSTAFFTRACK& settings);
    // Chooses the staff kind of every shown track from its notes below and above middle C.
    void ChooseStaffKinds();
    void RebuildNotation(int track, long startTick);
    // Lays the rows out down to limit (the pane's height when negative).
    void LayoutRows(int limit = -1);
    const std::vector<tagSTAFFROW>& Rows() const { return m_rows; }
    int WholeSystemHeight() override;
    // A pane never gets so low that it cuts its first row: both staves of a grand staff show.
    QSize minimumSizeHint() const override;
    int RowOfTrack(int track) const;
    // The track under y; staff receives 0 (upper) or 1 (lower), inNoteArea whether y is on a
    // staff.
    int RowFromY(int y, int& staff, bool& inNoteArea) const;
    long TickFromX(int x) const;
    int XFromTick(long tick) const;
    int PitchFromY(int track, int y, int key) const;
    int YFromPitch(int track, int pitch, int key) const;
    long SnapTick(long tick, int grid) const;
    long GetRightTick() const;
    // A tick as the row draws it: a note on a bar line stands the padding right of it.
    long PaddedTick(long tick) const;
    int NoteAreaX() const { return m_noteAreaX; }
    const CNotation& Notation() const { return m_notation; }
    const SpellingTable& Spelling() const { return m_spelling; }
    const std::vector<MeasureMapEntry>& MeasureMap() const { return m_map; }
    int CountShownTracks() const;
    // The lyric strip under the track it follows; null when the song has no lyric track.
    CLyricEdit* LyricStrip() const { return m_strip; }
    bool HasLyricStrip() const override { return m_strip != nullptr; }
    void SetLyricTracks(short lyricTrack, short noteTrack, long startTick) override;
    // The strip's row follows this track (-1: the current track).
    void SetStripTrack(int track) { m_stripAfter = short(track); }
    short StripTrack() const { return m_stripAfter; }

    // Draws the note of that event (and its tied pieces) in colour (0x00BBGGRR; 0 takes the mark
    // away); flags 1 first brings the track into view when its row is not laid out.
    void HighlightEvent(int track, int event, int colour, int flags) override;
    // The edit tool bar's position text: measure, beat, tick and, in the note area, the pitch.
    void ShowCursorPosition(long tick, int pitch, bool inNoteArea);
    // "measure : beat : tick name(pitch)" counted from 1, or without the note outside the notes.
    static QString CursorPositionText(CMusic* song, long tick, int pitch, bool inNoteArea);
    // Sounds pitch on track with the insert velocity, ending the note that sounded before.
    void SoundPitch(int track, int pitch);
    void SilencePitch();

    // Timebase-derived padding of the screen: a note on a bar line stands this far right of it.
    long Padding() const { return m_c / 6; }

    // The label at a staff's left: its track's name, or "Track n" for a track without one, so
    // that it does not read as a measure number.
    QString TrackLabel(int track) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The drag timer scrolls rows while a gesture holds the pointer outside the view.
    bool IsDragActive() const override { return m_gesture != Gesture::NONE; }
    void AutoScrollRows(int direction) override;
    void OnAutoScrolled() override;

private:
    // A score position under the pointer.
    struct ScorePoint {
        int track = -1;
        int staff = 0;
        bool inNoteArea = false;
        long tick = 0;
        long snapped = 0;
        int key = 0;
        int pitch = 60;
        long event = -1; // the note under the point
        int item = -1;
    };
    enum class Gesture { NONE, NEW_NOTE, COPY, MOVE, BAND, SELECTION };
    // The box of a selection drag: the ticks and keys it covers at the press, and how far it
    // moved since.
    struct SelectionBox {
        long first = 0;
        long last = 0;
        int low = 0;
        int high = 0;
        int width = 1;
        long dTick = 0;
        int dPitch = 0;
    };
    // A note lit by HighlightEvent.
    struct Highlight {
        int track = 0;
        int event = 0;
        QColor colour;
    };

    ScorePoint PointAt(QPoint point) const;
    bool CanEdit() const;
    int EditMode() const;
    int ChannelOf(int track) const;
    // A note the score inserts: at tick 0 or later, a tick long at least; none off the keyboard.
    static std::optional<NewNote> ScoreNote(long tick, long length, int pitch, int velocity,
                                            int channel, BYTE flags);
    void FinishNewNote(const ScorePoint& at);
    void FinishMove(const ScorePoint& at);
    void FinishCopy(const ScorePoint& at);
    void MoveNote(int track, long event, int toTrack, long tick, int pitch, DWORD label,
                  bool keepTick);
    void DeleteNote(int track, long event);
    // The selected notes of one track, or of every track (-1).
    void DeleteSelectedNotes(int only = -1);
    // A tick snapped to the tool bar's score grid.
    long Snap(long tick) const;
    void SelectInBand(const ScorePoint& from, const ScorePoint& to, bool additive);
    void EndGesture();
    void Notify(LPARAM hint);
    void DrawBand(QPainter& painter) const;
    void RightButtonDown(QPoint point);
    void UpdateCursor(const ScorePoint& at);

    // Selection drags (CStaffViewSelect.cpp).
    void StartSelectionDrag(const ScorePoint& at);
    // The lowest start, highest end - 1 and lowest and highest key of the track's selected notes,
    // the ticks snapped; false without a selected note.
    bool SelectionBounds(int track, SelectionBox& box) const;
    void MoveSelectionBox(const ScorePoint& at, QPoint point);
    void FinishSelectionDrag();
    QRect SelectionRect() const;
    void DrawHighlights(QPainter& painter);

    // Keys (CStaffViewKeys.cpp).
    void DeleteKey();
    void ScrollByKey(bool right);

    // No track is shown: the message, then the edit window closes.
    void CloseForNoTrack();
    void CreateLyricStrip(int track);
    void OnLyricChanged();
    void PlaceLyricStrip();

    // Whether y lies on the lyric strip's row.
    bool IsInLyricRow(int y) const;
    // Print and print preview (CStaffViewPrint.cpp); false for any other command.
    bool OnPrintCommand(UINT id, platform::CommandUI* ui);
    void PrintScore(QPrinter& printer);

    bool LargeEnough() const { return width() >= 5 && height() >= 5; }
    bool IsShownStaff(int track) const;
    int KeyAt(long tick) const;
    // Lays the staves of the rows out for the pane's width and sets the note area's edge as the
    // pane's margins and the strip's place from it.
    void LayOutStaves();
    void DrawRows(QPainter& painter);
    void DrawTrackNames(QPainter& painter);
    int ScoreGrid() const;
    bool FillIn() const;

    CMusic* m_song = nullptr;
    CNotation m_notation;
    SpellingTable m_spelling;
    std::unique_ptr<MusicFont> m_font;
    StaffMetrics m_metrics;
    QScrollBar* m_scroll = nullptr;
    std::vector<tagSTAFFROW> m_rows;
    int m_firstRowBottom = 0; // the height the first row needs
    ScoreRowsLayout m_layout;
    std::vector<MeasureMapEntry> m_map;
    long m_c = 120;
    int m_noteAreaX = 40;
    bool m_built = false;
    bool m_mapValid = false;
    bool m_showTrackNames = true;

    // The gesture of the left button.
    Gesture m_gesture = Gesture::NONE;
    ScorePoint m_pressed;
    bool m_chord = false;    // Shift at the press: a new note is a triad
    bool m_additive = false; // Shift or Ctrl at the press
    QPoint m_bandStart;
    QPoint m_bandEnd;
    BYTE m_insertVelocity = 100;
    bool m_pressedSelected = false; // the pressed note was selected
    ScorePoint m_last;              // where the pointer was at the last move of a gesture
    SelectionBox m_box;
    int m_soundTrack = -1;
    int m_soundPitch = -1;
    std::vector<Highlight> m_highlights;

    CLyricEdit* m_strip = nullptr;
    short m_stripAfter = -1;
};
