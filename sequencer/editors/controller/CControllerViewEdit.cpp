// Mouse editing of the controller graph: strokes that replace the shown kind's events under
// them, erase drags in the delete mode, velocity strokes over notes. Each is one undo step.
#include "CControllerView.h"

#include "ControllerStroke.h"

#include "editors/EditorAxis.h"
#include "edits/ControllerStrokes.h"

#include "common/WaitCursor.h"
#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <Controls/ControlTypes.h>

#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <optional>

namespace {

constexpr QRgb kEraseColor = qRgb(240, 240, 240);
constexpr UINT kCursorDraw = 140;
constexpr UINT kCursorErase = 142;
constexpr UINT kCursorPlaying = 189;

} // namespace

void CControllerView::WriteStatus(long tick, int value) {
    if (m_editToolBar != nullptr)
        m_editToolBar->SetPositionText(PositionText(GetMusic(), tick, "", value));
}

// Measures and beats count from 0 in the song and from 1 in the text: measure 0, beat 2, tick 48
// and value 100 read 1:3:48 (100) in the built-in format. A format in m_balloonFormat must take
// these four integers in this order. The callers pass how as -1 on the press, 0 while moving and 1
// on release.
void CControllerView::ShowTip(long tick, int value, QPoint at, int how) {
    if (m_canvas.isNull())
        return;
    short measure = 0, beat = 0, inBeat = 0;
    GetMusic()->TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    const QByteArray format =
        (m_balloonFormat.isEmpty() ? QStringLiteral("%d:%d:%d (%d)") : m_balloonFormat).toLatin1();
    const QString text =
        QString::asprintf(format.constData(), measure + 1, beat + 1, inBeat, value);
    // Taken before the tip moves, so that the update covers both the place it leaves and the one
    // it goes to.
    const QRect before = m_tip.LastRect();
    m_tip.ShowInRect(m_canvas, at.x(), at.y(), text, rect(), how, 0);
    update(before.united(m_tip.LastRect()));
}

void CControllerView::DrawSegment(QPoint from, QPoint to) {
    const QPen pen(StrokeColor(), 3);
    {
        QPainter p(&m_canvas);
        p.setPen(pen);
        p.drawLine(from, to);
    }
    // The balloon puts back what it saved when it moves: the stroke goes there too.
    if (!m_tip.LastRect().isEmpty() && !m_tip.Background().isNull()) {
        QPainter p(&m_tip.Background());
        p.setPen(pen);
        // Turns client pixels into pixels of the saved background: with its origin at (40, 10),
        // the point (45, 12) falls on (5, 2).
        p.translate(-m_tip.BackgroundOrigin());
        p.drawLine(from, to);
    }
    update(QRect(from, to).normalized().adjusted(-3, -3, 3, 3));
}

// Fills the ticks between the last pointer position and this one along a straight line, since a
// fast pointer skips ticks. From 40 at tick 100 to 60 at tick 110 the slope is 2, so tick 105 gets
// 50. A move that stays on one tick paints nothing, and a later pass over a tick replaces its
// value.
void CControllerView::PaintVelocities(QPoint to) {
    const TimeAxis axis = Axis();
    const long t0 = TickAt(m_stroke.last.x());
    const long t1 = TickAt(to.x());
    if (t0 != t1) {
        const int h = height();
        const int u0 = ValueFromY(CK_VELOCITY, m_stroke.last.y(), h);
        const int u1 = ValueFromY(CK_VELOCITY, to.y(), h);
        const double slope = double(u1 - u0) / double(t1 - t0);
        const int direction = t0 < t1 ? 1 : -1;
        const long end = t0 < t1 ? t1 + 1 : t1;
        QPainter p(&m_canvas);
        for (long t = t0; t != end; t += direction) {
            const long offset = t - m_startTick;
            if (offset < 0 || offset >= long(m_stroke.velocities.size()))
                continue;
            // Held to 0 to 127, which keeps 255 free as the mark of a tick not painted.
            const int value = std::clamp(int(std::trunc(u0 + double(t - t0) * slope)), 0, 127);
            m_stroke.velocities[std::size_t(offset)] = BYTE(value);
            const int x = axis.TickToX(t);
            const int y = m_valueToY[std::size_t(value)];
            p.setPen(QColor(kVelocityColor));
            p.drawLine(x, h, x, y);
            // Clears the column above the new value, so that a lower value on a second pass leaves
            // no rest of the higher bar.
            p.setPen(BackgroundColor());
            p.drawLine(x, y - 1, x, 0);
        }
        const int x0 = axis.TickToX(t0), x1 = axis.TickToX(t1);
        update(QRect(std::min(x0, x1) - 1, 0, std::abs(x1 - x0) + 3, h));
    }
    m_stroke.last = to;
}

void CControllerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Set before the checks, so that the release which ends this press is handled here even when
    // no stroke begins.
    m_captured = true;
    if (!CanEdit(GetMusic()))
        return;
    const QPoint at = event->position().toPoint();
    m_stroke.rightOfScale = at.x() > m_leftMargin;
    const long tick = TickAt(at.x());
    const int value = ValueFromY(m_shownKind, at.y(), height());
    if (!m_stroke.rightOfScale)
        return;
    WriteStatus(tick, value);
    const int mode =
        m_editToolBar != nullptr ? m_editToolBar->GetEditMode() : int(CEditToolBar::MODE_SELECTION);
    // The stroke draws into the image as it stands, and paintEvent does not render it again during
    // the stroke, so it must have the widget's size before a flag is set.
    if (m_canvas.size() != size())
        RenderGraph(m_canvas);
    if (m_shownKind == CK_VELOCITY) {
        // The delete mode has nothing of this kind to erase: a velocity stroke runs in any mode.
        const long length = std::max(GetLastVisibleTick() - m_startTick, 0L);
        // One entry per tick from the start tick on: with 480 at the left edge and 1440 last
        // visible there are 960 entries, for ticks 480 to 1439.
        m_stroke.velocities.assign(std::size_t(length), 255);
        m_stroke.velocityStroke = true;
        m_stroke.last = at;
        return;
    }
    if (mode == CEditToolBar::MODE_DELETE) {
        m_stroke.erasing = true;
        // Both ends start at the pressed tick; moves only widen the range, so going back over it
        // does not shrink what is erased.
        m_stroke.eraseFrom = m_stroke.eraseTo = tick;
        m_stroke.last = at;
        return;
    }
    if (m_useInfoTip)
        ShowTip(tick, value, at, -1);
    m_stroke.drawing = true;
    m_stroke.last = at;
    m_stroke.points.assign(1, at);
    m_stroke.lowest = m_stroke.highest = tick;
}

void CControllerView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool right = at.x() > m_leftMargin;
    if (COstraDoc* document = GetOstraDoc()) {
        const UINT id =
            GetMusic() != nullptr && GetMusic()->IsPlay() ? kCursorPlaying
            : m_editToolBar != nullptr && m_editToolBar->GetEditMode() == CEditToolBar::MODE_DELETE
                ? kCursorErase
                : kCursorDraw;
        // The playing cursor also shows over the scale, where the other two give way to the
        // default.
        if (right || id == kCursorPlaying) {
            if (auto cursor = document->Strings().LoadCursor(id))
                setCursor(*cursor);
        } else {
            unsetCursor();
        }
    }
    if (!CanEdit(GetMusic()))
        return;
    m_stroke.rightOfScale = right;
    const long tick = Axis().XToTick(at.x());
    const int value = ValueFromY(m_shownKind, at.y(), height());
    if (right)
        WriteStatus(tick, value);
    if (m_stroke.drawing && right) {
        m_stroke.points.push_back(at);
        m_stroke.lowest = std::min(m_stroke.lowest, tick);
        m_stroke.highest = std::max(m_stroke.highest, tick);
        DrawSegment(m_stroke.last, at);
        m_stroke.last = at;
        if (m_useInfoTip)
            ShowTip(tick, value, at, 0);
    } else if (m_stroke.erasing) {
        m_stroke.eraseFrom = std::min(m_stroke.eraseFrom, tick);
        m_stroke.eraseTo = std::max(m_stroke.eraseTo, tick);
        // The grey strip is kept right of the margin: with a margin of 40, a move from x 60 to x
        // 20 fills 41 to 60. With both ends over the scale there is nothing to fill.
        const int left = std::max(std::min(m_stroke.last.x(), at.x()), m_leftMargin + 1);
        const int rightEdge = std::max(m_stroke.last.x(), at.x());
        if (rightEdge >= left) {
            const QRect strip(left, 0, rightEdge - left + 1, height());
            QPainter(&m_canvas).fillRect(strip, QColor(kEraseColor));
            update(strip);
        }
        m_stroke.last = at;
    } else if (m_stroke.velocityStroke && right) {
        PaintVelocities(at);
    }
}

void CControllerView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_captured)
        return QWidget::mouseReleaseEvent(event);
    m_captured = false;
    if (!CanEdit(GetMusic())) {
        // The song started playing or lost its tracks mid-stroke: drop the stroke.
        m_stroke = StrokeState{};
        update();
        return;
    }
    const QPoint at = event->position().toPoint();
    const long tick = Axis().XToTick(at.x());
    if (at.x() > m_leftMargin)
        WriteStatus(tick, ValueFromY(m_shownKind, at.y(), height()));
    if (m_stroke.drawing) {
        if (m_useInfoTip)
            ShowTip(tick, 0, at, 1);
        m_stroke.points.push_back(at);
        m_stroke.lowest = std::min(m_stroke.lowest, tick);
        m_stroke.highest = std::max(m_stroke.highest, tick);
        FinishStroke();
    }
    if (m_stroke.erasing)
        FinishErase();
    if (m_stroke.velocityStroke)
        FinishVelocityStroke();
    // The finishers read the stroke, so it is dropped only after them. With its flags gone the
    // next paint renders the image anew.
    m_stroke = StrokeState{};
}

GraphKind CControllerView::Shown() const {
    return GraphKind{m_currentTrack, m_shownKind, m_channel, m_controllerNumber};
}

// Smooths in pixels and only then turns each point into a tick and a value, with TickAt holding
// points left of the margin to the start tick. The range passed on comes from the recorded pointer
// ticks, not from the fitted curve.
void CControllerView::FinishStroke() {
    const int h = height();
    std::vector<StrokePoint> points;
    for (const QPoint& point : SmoothStroke(m_stroke.points, CheckedTool(), SamplingStep(), h))
        points.push_back(StrokePoint{TickAt(point.x()), ValueFromY(m_shownKind, point.y(), h)});
    AfterEdit([&] {
        return DrawStroke(GetMusic(), Shown(), m_stroke.lowest, m_stroke.highest,
                          GetLastVisibleTick(), points, UNDO_DRAW);
    });
}

void CControllerView::FinishErase() {
    AfterEdit([&] {
        return EraseStroke(GetMusic(), Shown(), m_stroke.eraseFrom, m_stroke.eraseTo,
                           GetLastVisibleTick(), UNDO_ERASE);
    });
}

void CControllerView::FinishVelocityStroke() {
    AfterEdit([&] {
        // The velocities are counted from m_startTick, so it has to be the same as when the stroke
        // painted them. The :: picks the free function, which the member of the same name hides.
        return ::PaintVelocities(GetMusic(), m_currentTrack, m_startTick, GetLastVisibleTick(),
                                 m_stroke.velocities, UNDO_VELOCITY);
    });
}

// An edit that reports false leaves the pane and the other views alone. The inner block ends the
// wait cursor before the repaint and the commit.
void CControllerView::AfterEdit(const std::function<bool()>& edit) {
    bool made = false;
    {
        std::optional<WaitCursor> wait;
        if (m_shownKind == CK_TEMPO)
            wait.emplace(); // the tempo map's times are worked out again
        made = edit();
    }
    if (!made)
        return;
    repaint();
    CommitEdit(GetMusic(), nullptr, GetOstraDoc(), m_currentTrack);
}
