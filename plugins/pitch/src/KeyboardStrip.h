#pragma once
// The dialog's four-octave keyboard (notes 36 to 83) with marks on the recognised keys: white
// keys in a row across the area, black keys over the upper half, a small bar low on a marked
// white key (black) or in the middle of a marked black key (white).

#include <QRect>

class QPainter;

class KeyboardStrip {
public:
    static constexpr int kWhiteKeys = 28;
    static constexpr int kLowestNote = 36;
    static constexpr int kHighestNote = 83;

    explicit KeyboardStrip(QRect area);

    void DrawKeys(QPainter& dc) const;
    // Draws the mark of note; notes outside 36..83 have none.
    void MarkKey(QPainter& dc, int note) const;
    // The rectangle of a note's mark; empty outside 36..83.
    QRect MarkRect(int note) const;
    static bool IsBlackKey(int note);

private:
    QRect m_area;
    int m_keyWidth;
    int m_blackWidth;
    int m_x0;
};
