#pragma once
// Where the score's drawing goes: music-font glyphs by code, pen lines, texts and tie arcs.
// The screen and the printer draw through a painter (PainterCanvas); tests record the calls.

#include "shell/MusicFont.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

class ScoreCanvas {
public:
    virtual ~ScoreCanvas() = default;
    // A glyph with its character cell's top left at (x, cellTop).
    virtual void Glyph(qreal x, qreal cellTop, BYTE code, QColor color) = 0;
    virtual void Line(qreal x1, qreal y1, qreal x2, qreal y2, QColor color) = 0;
    // A text in the canvas's text font with its top left at (x, y).
    virtual void Text(qreal x, qreal y, const QString& text, QColor color) = 0;
    // An elliptical arc of box from the point nearest `from` to the one nearest `to`,
    // counterclockwise.
    virtual void Arc(const QRectF& box, const QPointF& from, const QPointF& to) = 0;
};

class PainterCanvas : public ScoreCanvas {
public:
    PainterCanvas(QPainter& painter, const MusicFont& font, const QFont& textFont)
        : m_painter(painter), m_font(font), m_textFont(textFont) {}

    void Glyph(qreal x, qreal cellTop, BYTE code, QColor color) override;
    void Line(qreal x1, qreal y1, qreal x2, qreal y2, QColor color) override;
    void Text(qreal x, qreal y, const QString& text, QColor color) override;
    void Arc(const QRectF& box, const QPointF& from, const QPointF& to) override;

private:
    QPainter& m_painter;
    const MusicFont& m_font;
    QFont m_textFont;
};
