#pragma once
// Moves the frame and its detached panes as one group: a press with Ctrl on any of them starts
// the drag, the group's outlines follow the mouse, and the release moves the four windows by the
// distance dragged. A press and release without a move moves nothing.
// Thread: the user-interface thread.

#include <QPoint>
#include <QRect>

#include <array>
#include <memory>

class QRubberBand;
class QWidget;

class CPaneMover {
public:
    CPaneMover();
    ~CPaneMover();

    // The frame and its words, title and song-number panes.
    void Attach(QWidget* frame, QWidget* words, QWidget* title, QWidget* numbers);
    // The press at a point of the screen: the windows' places are taken.
    void BeginMove(const QPoint& screenPoint);
    void TrackMove(const QPoint& screenPoint);
    void EndMove();

    bool Pressed() const { return m_pressed; }
    bool Moving() const { return m_moving; }

    static QRect OffsetRectBy(const QRect& rect, const QPoint& from, const QPoint& to) {
        return rect.translated(to - from);
    }

private:
    void ShowOutlines();

    bool m_pressed = false;
    bool m_moving = false;
    // Words, title, song numbers, frame.
    std::array<QWidget*, 4> m_windows{};
    std::array<QRect, 4> m_rects{};
    std::array<std::unique_ptr<QRubberBand>, 4> m_outlines;
    QPoint m_last;
};
