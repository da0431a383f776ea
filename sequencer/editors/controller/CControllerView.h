#pragma once
// The controller graph: the lowest pane of an edit window. It shows one track's control changes
// of one channel and controller number, its pitch wheel or channel after-touch, the song's tempo
// map or the velocities of the track's notes as a graph over the window's shared time axis, and
// turns mouse strokes over it into events (CControllerViewEdit.cpp): drawn freehand or smoothed
// by a fitted polynomial, erased over a time range, or painted onto note velocities. Each stroke
// is one undo step; nothing is edited while the song plays.
//
// The graph is rendered into an image the size of the widget; while a stroke is under way its
// segments and the balloon tip are drawn straight into that image, and the image is rendered
// anew only once the stroke ends. The play cursor is drawn last, inverting what lies under it.
//
// GUI thread. The view belongs to its edit window; it reads its song through its document.

#include "ControlStartValues.h"
#include "ControllerScale.h"

#include "editors/CNoteEditorView.h"
#include "edits/ControllerStrokes.h"

#include "common/CBalloonTip.h"
#include "editwindow/EditPane.h"

#include <records/WinTypes.h>
#include <records/tagEVENT.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class CMusic;
class COstraDoc;
class ConfigSettings;
class QAbstractButton;
class QLineEdit;
class QScrollBar;

class CControllerView : public CNoteEditorView<ControllerPane> {
public:
    // Ids of the tool column: the stroke tools "F" and degrees 1 to 4, the sampling step.
    static constexpr int kTools = 5;
    // Undo labels of a drawn stroke, a velocity stroke and an erase drag.
    static constexpr DWORD UNDO_DRAW = 6;
    static constexpr DWORD UNDO_VELOCITY = 7;
    static constexpr DWORD UNDO_ERASE = 8;
    // The colour of velocity bars and of a velocity stroke's line.
    static constexpr QRgb kVelocityColor = qRgb(200, 200, 0);

    explicit CControllerView(QWidget* parent = nullptr);
    ~CControllerView() override;

    // Takes the margin the edit tool bar wrote, then repaints.
    void Repaint() override;

    // Help (32903) opens the graph's help page.
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;
    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    // Repaints the whole view, first taking a new start tick when one is given (>= 0).
    void Refresh(long startTick = -1);

    // The tick at x: never before the start tick.
    long TickAt(int x) const { return std::max(XToTick(x), m_startTick); }
    const ValueToYTable& GetValueToY() const { return m_valueToY; }
    // The checked stroke tool: 0 "F", 1 to 4 the polynomial degree.
    int CheckedTool() const;
    // The fitted curve's sampling step in pixels (at least 1).
    int SamplingStep() const;
    // The balloon tip shown while editing; the view settings rebuild it.
    CBalloonTip& Tip() { return m_tip; }

    // The view's copy of the ControllerView settings (0x00BBGGRR colours).
    std::array<DWORD, 128> m_controlColors{};
    std::array<int, 128> m_controlUse{};
    std::array<DWORD, 7> m_colors{};
    bool m_useBackgroundColor = false;
    bool m_useInfoTip = true;
    bool m_infoTipTransparent = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A stroke's pointer positions in client pixels, in the order recorded.
    struct StrokeState {
        std::vector<QPoint> points;
        bool drawing = false;
        bool erasing = false;
        long lowest = 0, highest = 0;
        long eraseFrom = 0, eraseTo = 0;
        QPoint last;
        bool rightOfScale = false;
        std::vector<BYTE> velocities; // per tick of the visible span; 255 not painted
        bool velocityStroke = false;
    };

    void ReadSettings();
    void CreateToolColumn();
    bool EditInProgress() const {
        return m_stroke.drawing || m_stroke.erasing || m_stroke.velocityStroke;
    }
    QColor BackgroundColor() const;
    QColor StrokeColor() const;

    // Drawing (CControllerViewDraw.cpp).
    void RenderGraph(QImage& image);
    void DrawCaption(QPainter& p, int height);
    void DrawGrid(QPainter& p, int height);
    void DrawScale(QPainter& p, int height);
    void DrawControlGraph(QPainter& p, int height);
    void DrawStepGraph(QPainter& p, int height, BYTE status, DWORD color);
    void DrawTempoGraph(QPainter& p, int height);
    void DrawVelocityGraph(QPainter& p, int height);
    // The shown track's events: all of them, their number, the first at or after the start tick,
    // and the indices from the last event before the start tick (or 0) to one past the last
    // event at or before the last visible tick.
    struct VisibleEvents {
        const tagEVENT* all = nullptr;
        long count = 0;
        long afterStart = 0;
        long first = 0;
        long end = 0;
    };
    std::optional<VisibleEvents> ShownEvents() const;

    // Editing (CControllerViewEdit.cpp).
    void WriteStatus(long tick, int value);
    void ShowTip(long tick, int value, QPoint at, int how);
    void DrawSegment(QPoint from, QPoint to);
    void PaintVelocities(QPoint to);
    void FinishStroke();
    void FinishErase();
    void FinishVelocityStroke();
    // The kind, track, channel and controller the strokes write.
    GraphKind Shown() const;
    // Makes the edit (under the wait cursor for the tempo map); when it made one, repaints and
    // tells the views.
    void AfterEdit(const std::function<bool()>& edit);

    ValueToYTable m_valueToY{};
    QString m_balloonFormat;
    std::array<QAbstractButton*, kTools> m_tools{};
    QLineEdit* m_stepEdit = nullptr;
    QScrollBar* m_stepSpin = nullptr;
    QImage m_canvas;
    bool m_captured = false;
    StrokeState m_stroke;
    CBalloonTip m_tip;
    // What the graph starts from at its left edge; dropped whenever the song changes.
    ControlStartValues m_startValues;
};

// Makes controller panes for every edit window from now on.
void InstallControllerView();
