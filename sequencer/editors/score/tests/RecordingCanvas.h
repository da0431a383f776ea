/*
 * Implements the canvas by appending each call to a public list instead of painting, so a test can
 * hand it to drawing code and then read what was drawn. Each kind of call has its own list: order
 * is kept within a kind but not between, say, glyphs and lines. No method clears the lists, so
 * several drawings add up.
 */
#pragma once
// A score canvas that records what is drawn: glyph codes with their places and colours, lines,
// texts and arcs.

#include "editors/score/ScoreCanvas.h"

#include <QFontMetricsF>

#include <vector>

class RecordingCanvas : public ScoreCanvas {
public:
    struct GlyphCall {
        qreal x;
        qreal y;
        BYTE code;
        QColor color;
    };
    struct LineCall {
        qreal x1, y1, x2, y2;
    };
    struct TextCall {
        qreal x, y;
        QString text;
    };

    void Glyph(qreal x, qreal cellTop, BYTE code, QColor color) override {
        glyphs.push_back({x, cellTop, code, color});
    }
    void Line(qreal x1, qreal y1, qreal x2, qreal y2, QColor) override {
        lines.push_back({x1, y1, x2, y2});
    }
    void Text(qreal x, qreal y, const QString& text, QColor) override {
        texts.push_back({x, y, text});
    }
    void Arc(const QRectF& box, const QPointF&, const QPointF&) override { arcs.push_back(box); }

    // The codes drawn, in order, leaving out those in `skip`.
    std::vector<int> Codes(std::initializer_list<int> only = {}) const {
        // An empty `only` keeps every glyph; otherwise just the codes listed in it are returned,
        // repeats included.
        std::vector<int> codes;
        for (const GlyphCall& g : glyphs)
            if (only.size() == 0 || std::find(only.begin(), only.end(), g.code) != only.end())
                codes.push_back(g.code);
        return codes;
    }
    int Count(BYTE code) const {
        return int(std::count_if(glyphs.begin(), glyphs.end(),
                                 [&](const GlyphCall& g) { return g.code == code; }));
    }

    QFont textFont;
    std::vector<GlyphCall> glyphs;
    std::vector<LineCall> lines;
    std::vector<TextCall> texts;
    std::vector<QRectF> arcs;
};
