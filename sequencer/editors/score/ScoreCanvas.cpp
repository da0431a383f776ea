/*
 * Carries out the score's drawing calls on a QPainter. Glyph and Text restore the painter's state,
 * while Line and Arc leave their pen set, so callers should not rely on the pen afterwards. The
 * painter and music font are held by reference and must outlive the canvas.
 */
#include "editors/score/ScoreCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The angle of a point on an ellipse, in degrees counterclockwise from three o'clock.
qreal AngleOf(const QRectF& box, const QPointF& p) {
    const QPointF c = box.center();
    // A radius of at least 1 avoids dividing by zero for a flat box.
    const qreal rx = std::max<qreal>(box.width() / 2, 1);
    const qreal ry = std::max<qreal>(box.height() / 2, 1);
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

} // namespace

void PainterCanvas::Glyph(qreal x, qreal cellTop, BYTE code, QColor color) {
    m_painter.save();
    m_painter.setPen(color);
    m_painter.setBrush(color);
    m_font.Draw(m_painter, QPointF(x, cellTop), code);
    m_painter.restore();
}

void PainterCanvas::Line(qreal x1, qreal y1, qreal x2, qreal y2, QColor color) {
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    m_painter.setPen(QPen(color, 0));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::Text(qreal x, qreal y, const QString& text, QColor color) {
    m_painter.save();
    m_painter.setFont(m_textFont);
    m_painter.setPen(color);
    // The metrics of the painter's device: a printer's resolution differs from the screen's.
    const QFontMetricsF metrics(m_textFont, m_painter.device());
    m_painter.drawText(QPointF(x, y + metrics.ascent()), text);
    m_painter.restore();
}

void PainterCanvas::Arc(const QRectF& box, const QPointF& from, const QPointF& to) {
    qreal start = AngleOf(box, from);
    qreal end = AngleOf(box, to);
    qreal span = end - start;
    // Forces a counterclockwise sweep: from 170 to -170 degrees, -340 becomes 20. Equal angles
    // give the full ellipse.
    while (span <= 0)
        span += 360;
    m_painter.setPen(QPen(Qt::black, 0));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawArc(box, int(std::lround(start * 16)), int(std::lround(span * 16)));
}
