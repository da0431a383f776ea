/*
 * Draws a text balloon into an image and removes it by putting back the pixels it covered. Create
 * must succeed first: it fixes the measures and builds one mask for each tail corner. The Show
 * methods choose a corner and meet in ShowAt, which places the body and then draws, hides or moves
 * it. Draw keeps the covered pixels in m_background and ShowAt keeps their place in m_lastRect;
 * there is one of each, so the old balloon must be restored before the next is drawn.
 */
#include "CBalloonTip.h"

#include <QPainter>

#include <cmath>

namespace {

// A corner is a sum: 0 for right or 6 for left, plus 3 for lower or 6 for upper. The order here is
// the order of m_masks.
constexpr BYTE kMaskCorners[4] = {3, 9, 6, 12};
constexpr double kTailBase = 10;

// Red is in the lowest byte: 0x0000FF gives pure red.
QColor FromColorRef(DWORD color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The radius of the ellipse with half axes a and b toward the angle theta from the vertical.
double RadiusToward(double a, double b, double theta) {
    return a * b / std::sqrt(std::pow(std::cos(theta) * a, 2) + std::pow(std::sin(theta) * b, 2));
}

// The y is negated because image y grows downward, while arcTo counts its angles counterclockwise.
double DegreesOf(const QPointF& v) {
    return std::atan2(-v.y(), v.x()) * 180.0 / M_PI;
}

} // namespace

BOOL CBalloonTip::Create(int width, int height, BYTE mode, int shape, int option,
                         DWORD outlineColor, DWORD fillColor) {
    // Tested before any field changes, so a refused size leaves an earlier balloon usable. At 24
    // the half width is 11.5, which still exceeds kTailBase.
    if (width < 24 || height < 24)
        return FALSE;
    m_created = false;
    m_shape = shape;
    m_option = option;
    m_outline = FromColorRef(outlineColor);
    m_fill = FromColorRef(fillColor);
    m_mode = mode;
    m_width = width;
    m_height = height;
    m_cx = (width - 1) / 2.0;
    m_cy = (height - 1) / 2.0;
    m_buffer = QImage();
    m_lastRect = m_newRect = QRect();
    if (shape == 1) {
        // The text sits in the rectangle inscribed in the ellipse, 3 pixels in.
        const double a = m_cx, b = m_cy;
        // The angle toward the box's corner. For 101 by 101 both half axes are 50, theta is 45
        // degrees and r is 50, so each inset is int(14.64) + 3 = 17.
        const double theta = std::asin(m_cx / std::hypot(m_cx, m_cy));
        const double r = RadiusToward(a, b, theta);
        m_insetX = int(m_cx - r * std::sin(theta)) + 3;
        m_insetY = int(m_cy - r * std::cos(theta)) + 3;
        // The tail's two base points lie on the ellipse, toward points kTailBase above and
        // kTailBase left of the lower right corner. For 101 by 101 they are (39, 31) and (30, 39)
        // from the centre.
        const double t1 = std::asin(m_cx / std::hypot(m_cx, m_cy - kTailBase));
        const double r1 = RadiusToward(a, b, t1);
        m_base1 = QPointF(int(r1 * std::sin(t1)), int(r1 * std::cos(t1)));
        const double t2 = M_PI / 2 - std::asin(m_cy / std::hypot(m_cx - kTailBase, m_cy));
        const double r2 = RadiusToward(a, b, t2);
        m_base2 = QPointF(int(r2 * std::sin(t2)) - 1, int(r2 * std::cos(t2)));
        m_cornerW = m_cornerH = kTailBase;
    } else {
        // The corner radii are half of these, and the text starts just inside them: width 100
        // gives 25, a radius of 12.5 and an inset of 15.
        m_cornerW = width * 0.25;
        m_cornerH = height * 0.25;
        m_insetX = int(m_cornerW / 2) + 3;
        m_insetY = int(m_cornerH / 2) + 3;
    }
    m_background = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 4; ++i) {
        QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        const QPainterPath outline = Outline(kMaskCorners[i]);
        // Shape 1 with a nonzero option gets only its outline in the mask, so the picture shows
        // through the balloon.
        const bool fillBody = m_shape != 1 || m_option == 0;
        if (fillBody)
            painter.fillPath(outline, Qt::white);
        painter.setPen(Qt::white);
        painter.drawPath(outline);
        m_masks[i] = mask;
    }
    m_created = true;
    return TRUE;
}

// The balloon's outline for a corner, in body coordinates: the box is (0, 0) to (W - 2, H - 2),
// the tail's tip one pixel inside the body's corner.
QPainterPath CBalloonTip::Outline(BYTE corner) const {
    QPainterPath path;
    const QRectF box(0, 0, m_width - 2, m_height - 2);
    if (m_shape != 1) {
        path.addRoundedRect(box, m_cornerW / 2, m_cornerH / 2);
        return path;
    }
    // Corner 3: the tip at the lower right; the others mirror it.
    const QPointF centre(m_cx, m_cy);
    const QPointF tip(m_width - 2, m_height - 2);
    const QPointF base1 = centre + m_base1;
    const QPointF base2 = centre + m_base2;
    const double start = DegreesOf(base1 - centre);
    double sweep = DegreesOf(base2 - centre) - start;
    // The arc must take the long way round and leave the gap for the tail. With base points (39,
    // 31) and (30, 39) the difference is about -14 degrees, which becomes 346.
    if (sweep <= 0)
        sweep += 360;
    path.moveTo(base1);
    path.arcTo(box, start, sweep);
    path.lineTo(tip);
    path.closeSubpath();
    const bool mirrorX = corner == CORNER_LOWER_LEFT || corner == CORNER_UPPER_LEFT;
    const bool mirrorY = corner == CORNER_UPPER_RIGHT || corner == CORNER_UPPER_LEFT;
    QTransform mirror;
    // Points are scaled first and then moved, so x becomes W - 2 - x: at width 100 the tip goes
    // from 98 to 0.
    mirror.translate(mirrorX ? m_width - 2 : 0, mirrorY ? m_height - 2 : 0);
    mirror.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
    return mirror.map(path);
}

int CBalloonTip::MaskIndex(BYTE corner) const {
    for (int i = 0; i < 4; ++i) {
        if (kMaskCorners[i] == corner)
            return i;
    }
    return 0;
}

// The point (x, y) is the body's named corner. QRect includes both points, so the result is
// m_width by m_height.
QRect CBalloonTip::BodyAt(int x, int y, BYTE corner) const {
    const int w = m_width - 1, h = m_height - 1;
    switch (corner) {
    case CORNER_LOWER_RIGHT:
        return QRect(QPoint(x - w, y - h), QPoint(x, y));
    case CORNER_UPPER_RIGHT:
        return QRect(QPoint(x - w, y), QPoint(x, y + h));
    case CORNER_LOWER_LEFT:
        return QRect(QPoint(x, y - h), QPoint(x + w, y));
    default:
        return QRect(QPoint(x, y), QPoint(x + w, y + h));
    }
}

BYTE CBalloonTip::CornerInRect(int x, int y, const QRect& area) const {
    const QRect r = area.normalized();
    // The body lies left of and above the point unless it would cross that edge. In a 400 by 300
    // area at (0, 0), a 100 by 60 balloon at (50, 200) gets 6 + 3 = 9: tail at the lower left,
    // body up and to the right.
    if (m_width < r.width() && m_height < r.height())
        return BYTE((x < r.left() + m_width ? 6 : 0) + (y < r.top() + m_height ? 6 : 3));
    // Too small an area: the body leans toward its middle.
    return BYTE((x > r.width() / 2 ? 0 : 6) + (y > r.height() / 2 ? 3 : 6));
}

BOOL CBalloonTip::ShowInRect(QImage& target, int x, int y, const QString& text, const QRect& area,
                             int how, int toggle) {
    return ShowAt(target, x, y, text, CornerInRect(x, y, area), how, toggle);
}

BOOL CBalloonTip::ShowBySide(QImage& target, int x, int y, const QString& text, BOOL right,
                             BOOL lower, int how, int toggle) {
    const BYTE corner = BYTE((right ? 0 : 6) + (lower ? 3 : 6));
    return ShowAt(target, x, y, text, corner, how, toggle);
}

BOOL CBalloonTip::ShowAt(QImage& target, int x, int y, const QString& text, BYTE corner, int how,
                         int toggle) {
    if (!m_created)
        return FALSE;
    m_newRect = BodyAt(x, y, corner);
    BOOL ok = TRUE;
    // -1 draws without restoring anything, 1 hides, and 0 moves the balloon in the way m_mode
    // sets.
    switch (how) {
    case -1:
        ok = Draw(target, m_newRect.left(), m_newRect.top(), text, corner);
        break;
    case 1:
        ok = Hide(target);
        // m_newRect is cleared too, because it is copied to m_lastRect below; otherwise the next
        // call would restore a balloon already gone.
        m_lastRect = m_newRect = QRect();
        break;
    case 0:
        if (m_mode == 0) {
            ok = MoveBuffered(target, text, corner, toggle);
        } else if (m_mode == 1) {
            // Hide must come before Draw, which overwrites the saved pixels.
            if (!toggle)
                ok = Hide(target);
            ok = ok && Draw(target, m_newRect.left(), m_newRect.top(), text, corner);
        } else {
            return FALSE;
        }
        break;
    default:
        return FALSE;
    }
    m_lastCorner = corner;
    m_lastRect = m_newRect;
    return ok;
}

// Mode 0: the old place is restored and the new balloon drawn in one buffer over the union of
// both, which then goes to the target at once.
BOOL CBalloonTip::MoveBuffered(QImage& target, const QString& text, BYTE corner, int toggle) {
    if (m_buffer.isNull()) {
        // Old place (100, 100) and new place (120, 110) of a 100 by 60 balloon unite to 120 by 70,
        // then grow by one pixel each way; the new balloon is drawn at (20, 10) in the buffer.
        m_bufferRect = m_lastRect.isNull() ? m_newRect : m_lastRect.united(m_newRect);
        m_bufferRect.adjust(0, 0, 1, 1);
        m_buffer = target.copy(m_bufferRect);
    }
    const QPoint offset = m_bufferRect.topLeft();
    auto flush = [&] {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(offset, m_buffer);
        painter.end();
        m_buffer = QImage();
    };
    BOOL ok = TRUE;
    if (!toggle) {
        // Restoring first also lets Draw save a background without the old balloon in it.
        if (!m_lastRect.isNull())
            Restore(m_buffer, m_lastRect.topLeft() - offset);
        ok = Draw(m_buffer, m_newRect.left() - offset.x(), m_newRect.top() - offset.y(), text,
                  corner);
        flush();
    } else {
        // With toggle the move takes two calls: one restores the old place in the buffer only, the
        // next draws and flushes. The buffer's area is fixed by the first, so both need the same
        // position.
        if (m_shown) {
            ok = Draw(m_buffer, m_newRect.left() - offset.x(), m_newRect.top() - offset.y(), text,
                      corner);
            flush();
        } else if (!m_lastRect.isNull()) {
            Restore(m_buffer, m_lastRect.topLeft() - offset);
        }
        m_shown = !m_shown;
    }
    return ok;
}

void CBalloonTip::Restore(QImage& target, const QPoint& at) const {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The size matches the area Draw saves and clips to. Source mode replaces pixels instead of
    // blending them.
    painter.drawImage(at, m_background, QRect(0, 0, m_width - 1, m_height - 1));
}

BOOL CBalloonTip::Hide(QImage& target) {
    if (!m_created || target.isNull())
        return FALSE;
    if (!m_lastRect.isNull())
        Restore(target, m_lastRect.topLeft());
    return TRUE;
}

BOOL CBalloonTip::Draw(QImage& target, int x, int y, const QString& text, BYTE corner) {
    if (!m_created || target.isNull())
        return FALSE;
    const QRect area(x, y, m_width - 1, m_height - 1);
    // What lies under the balloon; parts outside the target stay transparent and are not put
    // back.
    m_background.fill(Qt::transparent);
    {
        QPainter save(&m_background);
        save.setCompositionMode(QPainter::CompositionMode_Source);
        save.drawImage(QPoint(0, 0), target, area);
    }
    QPainter painter(&target);
    // Nothing may be painted outside the saved area, or Restore would leave traces. The clip is
    // set before the translation because area is in target coordinates.
    painter.setClipRect(area);
    painter.translate(x, y);
    painter.drawImage(QPoint(0, 0), m_masks[MaskIndex(corner)]);
    painter.setPen(m_outline);
    if (m_shape != 1 && m_option == 1)
        painter.setBrush(m_fill);
    painter.drawPath(Outline(corner));
    painter.setBrush(Qt::NoBrush);
    const QRect textRect(QPoint(m_insetX, m_insetY),
                         QPoint(m_width - 1 - m_insetX, m_height - 1 - m_insetY));
    // The text takes the outline's colour from the pen, and long lines are not wrapped.
    painter.drawText(textRect, Qt::AlignCenter, text);
    return TRUE;
}
