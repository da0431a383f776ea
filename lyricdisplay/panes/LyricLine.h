#pragma once
// One of the words pane's two lines: its bytes of the lyric text, where it came from, and the
// font, place and widths it was laid out with.

#include "style/LogFont.h"

#include <QString>

#include <string>
#include <string_view>

struct LyricLine {
    static constexpr std::size_t kMaxBytes = 127;

    std::string text;   // at most kMaxBytes, never cut inside a character
    int fontWidth = 0;  // fitted average character width, 0 = natural
    int fontHeight = 0; // the line height
    int centredX = 0;   // 0 when the text is wider than the space for it
    int x = 0;
    int y = 0;
    int textWidth = 0;
    int textHeight = 0;  // as last drawn
    int startOffset = 0; // in the lyric text
    int spaceWidth = 0;
    int lineNumber = -1;

    // Takes bytes of the lyric text, cut to kMaxBytes.
    void SetText(std::string_view bytes);
    // What is drawn: the decoded text, a single space when there is none.
    QString Shown() const;
    // The font of base at this line's height and fitted width.
    QFont FontOf(const LogFont& base) const;
    // Narrows the font of base step by step until the text fits available pixels (at most 11
    // tries); keeps the last width tried and returns the last measured text width.
    int FitFont(const LogFont& base, int available);
};
