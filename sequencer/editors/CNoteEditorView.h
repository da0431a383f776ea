#pragma once
// The base of the graphic editors of an edit window (piano roll, score, controller graph): a
// widget and a pane of the edit window's time axis. It keeps the axis (margin, zoom, start tick,
// timebase) and converts ticks and x, repaints the time area when the start tick or the zoom
// changes, keeps the play cursor (drawn inverting, last in each paint), and runs the drag timer
// that scrolls the view while a drag holds the pointer outside it.
//
// An editor derives from CNoteEditorView<its pane interface>, draws in paintEvent ending with
// DrawPlayCursor, starts the drag timer when a left-button drag begins and stops it at the
// button-up, and answers IsDragActive and the auto-scroll hooks.
//
// GUI thread. The song belongs to the pane's document; GetMusic is null before the pane joined it.

#include "EditorAxis.h"

#include "document/COstraDoc.h"
#include "editwindow/EditPane.h"

#include "seqcore/CMusic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

template <class Pane>
class CNoteEditorView : public QWidget, public Pane {
public:
    // Period of the drag timer in milliseconds.
    static constexpr int kDragTimerPeriod = 100;

    explicit CNoteEditorView(QWidget* parent) : QWidget(parent) {
        m_dragTimer.setInterval(kDragTimerPeriod);
        QObject::connect(&m_dragTimer, &QTimer::timeout, this, [this] { DragTimerTick(); });
    }

    QWidget* Widget() override { return this; }

    CMusic* GetMusic() const {
        auto* document = dynamic_cast<COstraDoc*>(this->GetDocument());
        return document != nullptr ? document->GetMusic() : nullptr;
    }
    COstraDoc* GetOstraDoc() const { return dynamic_cast<COstraDoc*>(this->GetDocument()); }

    TimeAxis Axis() const {
        TimeAxis axis;
        axis.margin = m_margin;
        axis.zoom = short(this->m_zoom);
        axis.start = this->m_startTick;
        axis.timebase = m_timebase;
        axis.clientRight = ClientRight();
        return axis;
    }
    int TickToX(long tick) const { return Axis().TickToX(tick); }
    long XToTick(int x) const { return Axis().XToTick(x); }
    long GetLastVisibleTick() const { return Axis().GetLastVisibleTick(); }

    short GetMargin() const { return m_margin; }
    // The score lines the other editors up with its note area; they repaint when it moved.
    void SetMargin(short margin) {
        if (margin == m_margin)
            return;
        m_margin = margin;
        update();
    }
    long GetTimebase() const { return m_timebase; }

    void SetStartTick(long tick) override {
        if (tick == this->m_startTick)
            return;
        Pane::SetStartTick(tick);
        RepaintTimeArea();
    }
    void SetZoom(int zoom) override {
        Pane::SetZoom(zoom);
        RepaintTimeArea();
    }
    // The old line and the new one are painted again; paintEvent draws the line at the tick.
    void SetPlayCursor(long tick) override {
        const int oldX = m_cursorX;
        Pane::SetPlayCursor(tick);
        m_cursorX = TickToX(tick);
        if (oldX > m_margin)
            update(QRect(oldX, 0, 1, height()));
        if (m_cursorX > m_margin)
            update(QRect(m_cursorX, 0, 1, height()));
    }

    // The drag timer's tick: while a drag runs and the pointer lies outside, the view scrolls by
    // one row up or down and by one quarter note left or right.
    void DragTimerTick() {
        if (!IsDragActive())
            return;
        const QPoint p = m_pointer;
        if (p.y() < 0)
            AutoScrollRows(-1);
        else if (p.y() >= height())
            AutoScrollRows(1);
        if (p.x() < m_margin)
            AutoScrollTime(-1);
        else if (p.x() >= ClientRight())
            AutoScrollTime(1);
        OnAutoScrolled();
    }
    bool IsDragTimerActive() const { return m_dragTimer.isActive(); }

protected:
    void StartDragTimer() { m_dragTimer.start(); }
    void StopDragTimer() { m_dragTimer.stop(); }
    // The last pointer position a mouse event brought, in client coordinates.
    QPoint LastPointer() const { return m_pointer; }

    // The right edge of the drawing area (a view with a scroll bar of its own ends before it).
    virtual int ClientRight() const { return width(); }
    // Whether one of the editor's drags runs (the timer acts only then).
    virtual bool IsDragActive() const { return false; }
    // direction -1: the pointer is above the view, +1: below it.
    virtual void AutoScrollRows(int direction) { (void)direction; }
    // direction -1: left of the margin, +1: right of the client area.
    virtual void AutoScrollTime(int direction) { ScrollTimeBy(direction); }
    // The drag's feedback follows the new view position.
    virtual void OnAutoScrolled() {}

    // Moves the song position and every editor by one quarter note (not below tick 0).
    void ScrollTimeBy(int direction) {
        const long target = this->m_startTick + direction * m_timebase;
        MoveSongPosition(std::max(0L, target));
        if (direction < 0 && target <= 0)
            repaint();
    }
    // Through the edit window's time bar when there is one, else this view alone.
    void MoveSongPosition(long tick) {
        if (EditWindow* window = this->GetEditWindow())
            window->SetSongPosition(tick);
        else
            SetStartTick(tick);
    }

    // Copies the song's timebase (each refresh).
    void ReadTimebase() {
        if (CMusic* song = GetMusic())
            m_timebase = std::max<long>(1, song->GetTimebase());
    }

    // The play cursor: an inverting one-pixel line from top to the bottom, only right of the
    // margin.
    void DrawPlayCursor(QPainter& painter, int top = 0) {
        m_cursorX = TickToX(this->m_playCursor);
        if (m_cursorX <= m_margin)
            return;
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(m_cursorX, top, m_cursorX, height() - 1);
        painter.restore();
    }

    void RepaintTimeArea() {
        repaint(QRect(m_margin, 0, std::max(0, ClientRight() - m_margin), height()));
    }

    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            m_pointer = static_cast<QMouseEvent*>(e)->position().toPoint();
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }

    short m_margin = 40;
    long m_timebase = 120;

private:
    QTimer m_dragTimer;
    QPoint m_pointer;
    int m_cursorX = 0;
};
