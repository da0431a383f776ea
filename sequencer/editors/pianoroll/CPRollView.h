#pragma once
// The piano roll: the notes of the current track as bars on a grid of keys (rows) and ticks
// (the edit window's time axis), a keyboard strip at the left, optionally the other tracks'
// notes behind them, velocity sticks on the bars. The mouse inserts, moves, copies, resizes,
// deletes and selects notes and drags their sticks; the keys move a keyboard cursor that enters
// notes, and delete, mute and play. Every change is one undo step.
//
// Drawing (CPRollDraw.cpp) visits only the events from FindFirstVisibleEvent to the first one
// past the view; transient feedback (dragged bar, boxes, outline, cursors) is kept in members
// and painted last. Editing lives in CPRollEdit.cpp (mouse), CPRollKeys.cpp (keys) and
// CPRollSelect.cpp (selection by range and outline).
//
// GUI thread.

#include "editors/CNoteEditorView.h"
#include "edits/NoteEdits.h"

#include "common/CBalloonTip.h"

#include <Controls/ControlTypes.h>
#include <records/tagEVENT.h>

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>
#include <vector>

class CMusicBackupData;
class CTrack;
class QScrollBar;

// Lightens (amount > 0) or darkens (amount < 0) each component of a 0x00BBGGRR colour;
// amount is clamped to -255..255.
COLORREF ShadeColor(COLORREF color, int amount);

class CPRollView : public CNoteEditorView<PianoRollPane> {
public:
    // Bar styles.
    enum Style {
        BACKGROUND = 0,
        NORMAL = 1,
        HIGHLIGHTED = 2,
        SELECTED = 3,
        HIGHLIGHTED_SELECTED = 4
    };
    // Undo labels of the roll's edits.
    enum : DWORD {
        UNDO_INSERT = 3,
        UNDO_CHANGE = 4,
        UNDO_DELETE = 5,
        UNDO_FURTHER = 6,
        UNDO_MOVE = 7,
        UNDO_DELETE_SELECTED = 8
    };
    enum Drag { NONE, KEYBOARD, STICK, NEW_NOTE, MOVE, RESIZE, RUBBER_BAND, GROUP, FREE_LINE };
    static constexpr BYTE NO_KEY = 255;
    // The free-line outline flashes three times, each phase (shown, hidden) this long.
    static constexpr int kFlashPhase = 100;
    static constexpr int kFlashPhases = 6;

    explicit CPRollView(QWidget* parent);
    ~CPRollView() override;

    // The maker of the edit windows' piano roll panes.
    static void Install();
    // Print and print preview go to the edit window's score.
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // Rows and geometry.
    int KeyToY(int key) const { return (m_topKey - key) * m_keyHeight; }
    QRect NoteRect(const tagEVENT& event) const; // left, top, right, bottom as GDI's RECT
    void ComputeRows(int top);
    void SetTrackAndStart(int track, long start);
    int FindFirstVisibleEvent(int track) const;
    void ScrollKeysUp();
    void ScrollKeysDown();
    void UpdateNoteShades();
    // Ticks per grid step of the tool bar's snap resolution (T, T/2, T/4, T/8).
    long GridStep() const;
    long SnapTick(long tick) const;
    int HitTestNote(int key, long tick);
    int HitTestVelocityStick(int x, int y, long tick);
    void SelectNotesInRange(long t1, int k1, long t2, int k2);
    void PointToKeyTick(QPoint p, int* key, long* tick) const;

    // The pane interface.
    void HighlightEvent(int track, int event, int mode, BOOL flag) override;
    void SetKeyScroll() override;
    int ClientHeight() override { return height(); }
    void ShowNotesInView() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* extra) override;
    void OnInitialUpdate() override;

    // State the tests and the settings sheet read.
    Drag CurrentDrag() const { return m_drag; }
    bool IsLeftHalfHit() const { return m_hitLeftHalf; }
    int HighlightedEvent() const { return m_highlighted; }
    int CursorKey() const { return m_cursorKey; }
    long CursorTick() const { return m_cursorTick; }
    BYTE DefaultVelocity() const { return m_defaultVelocity; }
    QScrollBar* KeyScrollBar() const { return m_keyBar; }
    // The info tip's body while it is shown, else empty.
    QRect TipRect() const;
    const QString& TipText() const { return m_tipText; }
    // The outline of the last free-line selection while it flashes.
    bool IsFlashing() const { return m_flashTimer.isActive(); }

    std::array<COLORREF, 16> m_channelColor{};
    bool m_sticksForCurrent = true;
    bool m_sticksForBackground = false;
    bool m_infoTip = true;
    bool m_snap = true;
    // Set up before it first showed, the roll places its keys once it has its real height.
    bool m_centreOnShow = false;

protected:
    int ClientRight() const override;
    bool IsDragActive() const override { return m_drag != NONE; }
    void AutoScrollRows(int direction) override;
    void AutoScrollTime(int direction) override;
    void OnAutoScrolled() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Drawing (CPRollDraw.cpp).
    void DrawBackground(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawKeyboard(QPainter& p);
    void DrawNotes(QPainter& p);
    void DrawNote(QPainter& p, const tagEVENT& event, int style, bool background);
    void DrawNoteBar(QPainter& p, const QRect& box, int channel, int style);
    void DrawVelocityStick(QPainter& p, int channel, int velocity, const QRect& box, int style);
    void DrawXorBox(QPainter& p, int x1, int y1, int x2, int y2);
    void DrawFeedback(QPainter& p);
    void DrawKeyboardCursor(QPainter& p);
    void DrawNoteTip(QPainter& p);
    void DrawFlash(QPainter& p);
    long LastTickToDraw() const;
    // Right of the keyboard strip, left of the key scroll bar.
    QRect NoteArea() const;
    QPoint StickEnd(const QRect& box, int velocity) const;

    // Mouse gestures (CPRollEdit.cpp).
    void LeftDown(QMouseEvent* event);
    void NoteAreaDown(QMouseEvent* event, int key, long tick, long snapped);
    void EndDrag(int key, long tick, long snapped);
    void EndStick();
    void EndNewNote(int key, long tick, long snapped);
    void EndMove(int key, long tick);
    void EndResize(long tick);
    void EndGroup(int key, long tick);
    void EndFreeLine(int key, long tick);
    void MoveDrag(QPoint p, int key, long tick, long snapped);
    void GroupMoveOrCopy(bool copy, long dTick, int dKey);
    void EditNoteDialog(int index);
    // The tool bar's position text: a tick and key, or a labelled value while a stick or an end
    // is dragged.
    void ShowPosition(long tick, int key);
    void ShowValue(const char* label, long value);
    // The info tip at the pointer with the would-be start and key of the dragged bar: mode -1
    // shows it, 0 moves it, 1 hides it.
    void ShowNoteTip(QPoint at, long tick, int key, int mode);
    // Where the dragged bar's note would start for a pointer at tick.
    long DragStart(long tick, long snapped) const;
    // Starts the flash of a closed free-line outline.
    void FlashOutline();
    void SoundNote(int key, int velocity);
    void SilenceNote(int key);
    void Sound(int key);
    // Puts a lifted note back where it was (cancel, lost grab, play start).
    void PutBackLiftedNote();
    void CancelDrag();
    void DeleteOneNote(int index);
    void DeleteSelection();
    long PlaceTick(long tick) const; // snapped when snapping is on, never below 0
    long ResizeEnd(long tick) const;
    int ToolChannel() const;
    int EditTool() const;
    CTrack* Track() const;
    const tagEVENT* Events(long* count) const;

    // Keys (CPRollKeys.cpp).
    void CursorLeftRight(bool right, bool ctrl);
    void CursorUpDown(bool up, bool ctrl);
    void EndCursorNote();

    // Selection (CPRollSelect.cpp).
    void AddEdgeCrossings(int k1, long t1, int k2, long t2);
    void SelectNotesInOutline();

    QScrollBar* m_keyBar = nullptr;
    QFont m_labelFont; // the octave labels of the keyboard strip
    long m_minBarWidth = 7;
    BYTE m_soundingKey = NO_KEY;
    int m_highlighted = -1;
    int m_firstVisible = 0;
    int m_lastVisible = 0;
    BYTE m_defaultVelocity = 100;
    std::array<COLORREF, 16> m_dark{};
    std::array<COLORREF, 16> m_light{};
    std::array<int, 91> m_sin{};
    std::array<int, 91> m_cos{};

    // The drag of the left button.
    Drag m_drag = NONE;
    bool m_captured = false;
    bool m_copy = false;
    int m_hitNote = -1;
    bool m_hitLeftHalf = false;
    int m_hoverNote = -1;
    int m_hoverStick = -1;
    // Keyboard strip: first and current key.
    int m_firstKey = 0;
    int m_lastKey = 0;
    // Stick: note index, velocity, last pointer.
    int m_stickNote = -1;
    int m_stickVelocity = 0;
    QPoint m_stickLast;
    // New note, copy, move: the dragged bar and what it carries.
    // A moved note is out of the track until it is dropped or put back.
    std::optional<LiftedNote> m_lifted;
    QRect m_dragBar;
    QPoint m_dragLast;
    long m_dragLength = 0;
    int m_dragVelocity = 0;
    int m_dragChannel = 0;
    bool m_dragSelected = false;
    long m_tickOffset = 0;
    // Resize: the note and its end.
    long m_resizeEnd = 0;
    // Rubber band and group box: ticks and keys of two corners; the group's anchor.
    long m_boxT1 = 0, m_boxT2 = 0;
    int m_boxK1 = 0, m_boxK2 = 0;
    long m_anchorTick = 0;
    int m_anchorKey = 0;
    long m_downAnchorTick = 0;
    int m_downAnchorKey = 0;
    long m_boxLeftAtDown = 0;
    bool m_additive = false;
    bool m_hitWasSelected = false;
    // Free line: the outline's points and its crossings with the key rows.
    struct Crossing {
        long tick;
        int key;
    };
    std::vector<QPoint> m_points;
    std::vector<Crossing> m_crossings;
    int m_lineKey = 0;
    long m_lineTick = 0;
    int m_firstLineKey = 0;
    long m_firstLineTick = 0;

    // The info tip while a new-note, copy or move drag is in the note area.
    CBalloonTip m_tip;
    QString m_tipFormat;
    QString m_tipText;
    QPoint m_tipAt;
    bool m_tipShown = false;
    // The closed free-line outline flashing in its segments' colours: even phases show it.
    struct FlashSegment {
        QPoint from, to;
        QColor colour;
    };
    std::vector<FlashSegment> m_flash;
    int m_flashPhase = 0;
    QTimer m_flashTimer;

    // Keyboard cursor.
    bool m_cursorOn = true;
    int m_cursorKey = 60;
    long m_cursorTick = 0;
    long m_cursorAnchor = 0;
    bool m_noteHeld = false;
};
