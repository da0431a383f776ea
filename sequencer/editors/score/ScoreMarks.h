#pragma once
// What the score's layout places on a staff: glyphs of the music font, lines, texts and tie
// arcs, each with the part of the notation it stands for. The layout fills a list of marks; the
// drawing pass paints a list onto a canvas in its order, so that later marks lie over earlier
// ones. A selectable note's highlight head is painted only while its event is selected.

#include "editors/score/ScoreCanvas.h"

#include <records/WinTypes.h>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

struct tagEVENT;

struct ScoreMark {
    enum class Kind : BYTE { GLYPH, LINE, TEXT, ARC };
    // The part of the notation a mark stands for.
    enum class Role : BYTE {
        STAFF_LINE,
        CLEF,
        KEY_SIGN,
        METER,
        BAR_LINE,
        MEASURE_NUMBER,
        HEAD,
        REST,
        ACCIDENTAL,
        LEDGER,
        DOT,
        SELECTED_HEAD, // painted only while the event `event` is selected
        TIE,
        STEM,
        BEAM,
        TRIPLET, // the 3 or 6 over a group and a triplet's bracket
    };

    Kind kind = Kind::GLYPH;
    Role role = Role::HEAD;
    QPointF at;   // a glyph's cell top left, a line's start, a text's top left
    QPointF to;   // a line's end; an arc's end point
    QPointF from; // an arc's start point
    QRectF box;   // an arc's ellipse; the box a text covers
    BYTE code = 0;
    QColor color = Qt::black;
    QString text;
    long event = -1;
};

using ScoreMarks = std::vector<ScoreMark>;

// Paints marks onto canvas in their order. A selected head shows when its event in events
// (count of them) is selected.
void PaintMarks(const ScoreMarks& marks, ScoreCanvas& canvas, const tagEVENT* events = nullptr,
                long count = 0);
