#pragma once
// Text with an outline as the panes draw it: four copies shifted by o up, down, left and right
// in the outline colour (when outlined), then the text itself, each clipped to its rectangle.

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
struct LogFont;
class QPainter;

void DrawOutlined(QPainter& painter, const QRect& rect, const QString& text, int o, bool outline,
                  const QColor& outlineColor, const QColor& fill,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

// The Title kind's way of fitting text into a pane: from the natural width, narrower by steps
// until the text is narrower than the pane (or no wider, with allowEqual). *centred tells
// whether it had to be narrowed (then it is drawn centred).
// font.height is the height to draw at.
QFont FitPaneFont(LogFont font, const QString& text, int clientWidth, bool allowEqual,
                  bool* centred);
