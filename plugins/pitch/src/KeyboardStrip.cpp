/*
 * Works out one pixel layout for the strip and draws keys and marks from it. The constructor fixes
 * the key widths and the left edge once; DrawKeys and MarkRect both count from those, so a mark
 * stays on its key. MarkKey takes its rectangle from MarkRect and skips an empty one.
 */
#include "KeyboardStrip.h"

#include <QPainter>

namespace {

// White key index within an octave, by pitch class.
constexpr int kWhiteIndex[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

} // namespace

// Whole-pixel keys leave a remainder, split between both sides: a width of 290 gives 10-pixel keys
// and starts them 5 pixels in.
KeyboardStrip::KeyboardStrip(QRect area)
    : m_area(area), m_keyWidth(area.width() / kWhiteKeys), m_blackWidth(m_keyWidth * 3 / 4),
      m_x0(area.left() + (area.width() - kWhiteKeys * m_keyWidth) / 2) {}

bool KeyboardStrip::IsBlackKey(int note) {
    const int p = note % 12;
    return p == 1 || p == 3 || p == 6 || p == 8 || p == 10;
}

void KeyboardStrip::DrawKeys(QPainter& dc) const {
    const int h = m_area.height();
    dc.fillRect(m_area, Qt::white);
    dc.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= kWhiteKeys; ++i) {
        const int x = m_x0 + i * m_keyWidth;
        dc.drawLine(x, m_area.top(), x, m_area.top() + h - 1);
    }
    for (int i = 0; i < kWhiteKeys; ++i) {
        // Keys 2 and 6 of each octave, E and B, have no black key on their right.
        if (i % 7 == 2 || i % 7 == 6)
            continue;
        dc.fillRect(m_x0 + i * m_keyWidth + m_blackWidth, m_area.top(), m_blackWidth, h / 2,
                    Qt::black);
    }
}

QRect KeyboardStrip::MarkRect(int note) const {
    if (note < kLowestNote || note > kHighestNote)
        return {};
    const int m = note - kLowestNote;
    // A black key takes the index of the white key to its left. Note 61 gives m = 25, two octaves
    // and index 0, so white key 14.
    const int x = m_x0 + (m / 12 * 7 + kWhiteIndex[m % 12]) * m_keyWidth;
    const int top = m_area.top();
    const int h = m_area.height();
    if (IsBlackKey(note))
        return {x + m_keyWidth - m_blackWidth / 2 + 2, top + h / 2 - 5, m_blackWidth - 2, 3};
    return {x + (m_keyWidth - m_blackWidth + 4) / 2, top + h - 6, m_blackWidth - 2, 3};
}

void KeyboardStrip::MarkKey(QPainter& dc, int note) const {
    const QRect rect = MarkRect(note);
    if (!rect.isEmpty())
        dc.fillRect(rect, IsBlackKey(note) ? Qt::white : Qt::black);
}
