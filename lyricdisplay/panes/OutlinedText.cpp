/*
 * Paints text in shifted copies to outline it, and finds a pane font by measuring the text in one
 * trial font after another.
 */
#include "panes/OutlinedText.h"

#include "style/LogFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void DrawOutlined(QPainter& painter, const QRect& rect, const QString& text, int o, bool outline,
                  const QColor& outlineColor, const QColor& fill, Qt::Alignment align) {
    auto draw = [&](int dx, int dy, const QColor& color) {
        const QRect shifted = rect.translated(dx, dy);
        // The clip moves with the copy, so the outline can reach o pixels beyond rect.
        painter.setClipRect(shifted);
        painter.setPen(color);
        painter.drawText(shifted, int(align) | Qt::TextSingleLine, text);
    };
    if (outline) {
        draw(0, -o, outlineColor);
        draw(0, o, outlineColor);
        draw(-o, 0, outlineColor);
        draw(o, 0, outlineColor);
    }
    draw(0, 0, fill);
    painter.setClipping(false);
}

QFont FitPaneFont(LogFont font, const QString& text, int clientWidth, bool allowEqual,
                  bool* centred) {
    constexpr int kSteps = 60;
    font.width = 0;
    *centred = false;
    const int length = std::max(1, int(text.size()));
    QFont made = MakeFont(font);
    for (int step = 1; step <= kSteps; ++step) {
        const int width = QFontMetrics(made).horizontalAdvance(text);
        if (width < clientWidth || (allowEqual && width == clientWidth))
            break;
        // Only step changes between tries: 300 pixels and 20 characters give 29, then 28. At zero
        // or below, half the height is used, because MakeFont would take such a width as natural.
        font.width = clientWidth / length * 2 - step;
        if (font.width <= 0)
            font.width = font.height / 2;
        *centred = true;
        made = MakeFont(font);
    }
    return made;
}
